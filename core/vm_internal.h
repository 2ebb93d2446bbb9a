// What the machine's run loop and its opcode handlers share: the running
// activation, the fetch primitives of the hot path, and the calls.
#pragma once

#include <cstdint>

#include "core/errors.h"
#include "core/machine.h"
#include "core/memory.h"
#include "core/safe_point.h"
#include "core/state.h"
#include "core/vm.h"
#include "core/zone.h"

// The machine's own fixed texts (not entries of the message table).
inline constexpr const char* kVmUndefinedInstruction = "instruction indefinie";
inline constexpr const char* kVmEnvirError = "erreur ENVIR";

// One activation of vm_run: the parameter list of the procedure being
// entered, which the next entry instruction binds. It lives on the native
// stack, where the collector's scan sees it.
struct VmRun {
  Value params = nil;
  // Only a branch can make the machine run for ever (a call grows the
  // return stack): the branches count the steps to the safe point.
  SafePointCounter steps;
};

using VmHandler = void (*)(VmRun& run, uint32_t word);

// Each opcode's name (for the trace) and handler, in opcode order.
struct VmOp {
  const char* name;
  VmHandler handler;
};
extern const VmOp kVmOps[kVmOpcodeCount];

[[noreturn]] void vm_undefined(uint32_t word);

// The next slot of the running code object. Its body may have moved since
// the last fetch, so it is found again from the cell every time.
inline uint32_t vm_fetch() {
  const uint32_t* b = body(interp.vm_proc);
  int32_t ip = interp.vm_ip;
  if (ip < 0 || ip >= header_count(b[0])) vm_undefined(nil.bits);
  interp.vm_ip = ip + 1;
  return b[2 + ip];
}
inline Value vm_fetch_value() { return Value{vm_fetch()}; }
inline uint16_t vm_fetch_count() { return static_cast<uint16_t>(vm_fetch()); }

// A branch counts from its operand slot, which the fetch has just passed.
inline void vm_branch(VmRun& run, uint32_t operand) {
  run.steps.step();
  interp.vm_ip += static_cast<int16_t>(operand) - 1;
}

// FRAME + k, which must name an entry of the stack.
inline int32_t vm_frame_slot(uint32_t k) {
  int32_t at = interp.vm_frame + static_cast<int32_t>(k);
  if (at < 1 || at > interp.data_top) machine_data_empty();
  return at;
}

// Calls f with the frame a1 ... an n on top of the data stack; name is what
// an error about a missing code object shows.
void vm_call(VmRun& run, Value f, Value name);

// The entry of a procedure: pops the count, binds the frame to the
// parameter list and sets FRAME. When the list is simple the count must be
// expected (the list's own length when expected is negative), else the
// error shows count_error_value; bind reports under bind_name.
void vm_enter(Value params, int expected, Value bind_name, Value count_error_value);

// The "==> " line of a procedure entry, at trace level 1 and above.
void vm_trace_entry(Value n, Value name);

// The symbols the machine reports under and falls back on.
Value vm_sym_interpret();
Value vm_sym_lambda();
