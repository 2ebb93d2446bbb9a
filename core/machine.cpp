/*
 * Implements the checked return stack, the reshaping of argument frames and the reset of the
 * machine. Frames lie on the data stack with their count on top, and the functions here rely on
 * the header's frame checks before they move or pop entries.
 */
#include "core/machine.h"

#include "core/errors.h"
#include "core/gc.h"

void machine_data_empty() { error_signal("interpret", kErrDataStackEmpty, nil); }
void machine_data_full() { error_signal("interpret", kErrDataStackFull, nil); }
void machine_return_empty() { error_signal("interpret", kErrReturnStackEmpty, nil); }
void machine_return_full() { error_signal("interpret", kErrReturnStackFull, nil); }

void return_push(uint32_t v) {
  if (interp.return_top >= kReturnStackSlots) machine_return_full();
  interp.return_stack[++interp.return_top] = v;
}

uint32_t return_pop() {
  if (interp.return_top <= 0) machine_return_empty();
  return interp.return_stack[interp.return_top--];
}

int stack_remove_arg(int k) {
  int32_t at = stack_frame_index(k);
  int c = small(interp.data_stack[interp.data_top]);
  // With a, b, c and the count 3, removing entry 2 moves c down over b; the count 2 then goes into
  // c's old slot.
  for (int32_t i = at; i < interp.data_top - 1; ++i) interp.data_stack[i] = interp.data_stack[i + 1];
  interp.data_top -= 1;
  interp.data_stack[interp.data_top] = make_small(c - 1);
  return c - 1;
}

Value data_pop_list(int n) {
  Value l = nil;
  // The last value pushed is popped first and ends up last: 1, 2, 3 give (1 2 3).
  for (int i = 0; i < n; ++i) l = cons(data_pop(), l);
  return l;
}

Value data_pop_args() {
  int n = stack_frame_count();
  data_pop();
  return data_pop_list(n);
}

void vm_reset() {
  interp.data_top = 0;
  interp.return_top = 0;
  // A reset may come before the stack has been allocated.
  if (interp.data_stack) interp.data_stack[0] = nil;
  interp.vm_env = nil;
  interp.vm_proc = nil;
  interp.vm_ip = 0;
  interp.vm_frame = 0;
}

void vm_roots_init() {
  gc_root_add(&interp.vm_env);
  gc_root_add(&interp.vm_proc);
}
