// The machine's data and return stacks, the argument frames on the data
// stack, and its registers: the environment, the current procedure, the
// instruction index and the frame.
#pragma once

#include <cstdint>

#include "core/memory.h"
#include "core/state.h"

// The stack errors, all under "interpret" with nil.
[[noreturn]] void machine_data_empty();
[[noreturn]] void machine_data_full();
[[noreturn]] void machine_return_empty();
[[noreturn]] void machine_return_full();

// The data stack. Slot 0 is never used: the collector scans 1 .. top.
inline void data_push(Value v) {
  if (interp.data_top >= kDataStackSlots - 1) machine_data_full();
  interp.data_stack[++interp.data_top] = v;
}

inline Value data_pop() {
  if (interp.data_top <= 0) machine_data_empty();
  return interp.data_stack[interp.data_top--];
}

// The index of the top entry, which must exist.
inline int32_t data_top_index() {
  if (interp.data_top <= 0) machine_data_empty();
  return interp.data_top;
}

// The return stack, of 32-bit slots; slot 0 is never used either.
void return_push(uint32_t v);
uint32_t return_pop();

// The count of the argument frame on top of the data stack; a broken frame
// is "pile de donnee vide".
inline int stack_frame_count() {
  Value c = interp.data_stack[interp.data_top];
  if (interp.data_top < 1 || !is_small(c) || small(c) < 0 || small(c) > interp.data_top - 1)
    machine_data_empty();
  return small(c);
}

// The stack index of entry k of the top frame, from 1 at its bottom: it lies
// c - k + 1 slots below the count c.
inline int32_t stack_frame_index(int k) {
  int c = stack_frame_count();
  if (k < 1 || k > c) machine_data_empty();
  return interp.data_top - (c - k + 1);
}

inline Value stack_arg(int k) { return interp.data_stack[stack_frame_index(k)]; }
inline void stack_set_arg(int k, Value v) { interp.data_stack[stack_frame_index(k)] = v; }

// Takes entry k out of the top frame, closing the gap; the new count.
int stack_remove_arg(int k);

// Pops n values into a list, the first pushed first.
Value data_pop_list(int n);

// Pops a kind-8 call's count and arguments into a list, in argument order.
Value data_pop_args();

// The four registers as a record on the return stack, pushed in the order
// procedure, environment, instruction, frame, and popped in reverse. Every
// call into compiled code saves one, and returning from it pops it.
inline void machine_save_registers() {
  if (interp.return_top + 4 > kReturnStackSlots) machine_return_full();
  uint32_t* r = interp.return_stack + interp.return_top;
  r[1] = interp.vm_proc.bits;
  r[2] = interp.vm_env.bits;
  r[3] = static_cast<uint32_t>(interp.vm_ip);
  r[4] = static_cast<uint32_t>(interp.vm_frame);
  interp.return_top += 4;
}

inline void machine_restore_registers() {
  if (interp.return_top < 4) machine_return_empty();
  const uint32_t* r = interp.return_stack + interp.return_top - 4;
  interp.vm_frame = static_cast<int32_t>(r[4]);
  interp.vm_ip = static_cast<int32_t>(r[3]);
  interp.vm_env = Value{r[2]};
  interp.vm_proc = Value{r[1]};
  interp.return_top -= 4;
}

// The registers and both stack tops as they were when the mark was made,
// for a non-local exit that drops whatever the abandoned activations had
// pushed. It lives on the native stack, where the collector's scan sees
// the values it holds.
class MachineMark {
 public:
  MachineMark()
      : env_(interp.vm_env),
        proc_(interp.vm_proc),
        ip_(interp.vm_ip),
        frame_(interp.vm_frame),
        data_top_(interp.data_top),
        return_top_(interp.return_top) {}

  void restore() const {
    interp.data_top = data_top_;
    interp.return_top = return_top_;
    interp.vm_env = env_;
    interp.vm_proc = proc_;
    interp.vm_ip = ip_;
    interp.vm_frame = frame_;
  }

 private:
  Value env_;
  Value proc_;  // the machine's current parameter list, between runs
  int32_t ip_;
  int32_t frame_;
  int32_t data_top_;
  int32_t return_top_;
};

// Empties both stacks and clears the frame, environment, current procedure
// and instruction registers.
void vm_reset();

// Registers the environment and current-procedure registers as roots.
void vm_roots_init();
