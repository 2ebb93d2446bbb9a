// Stepping: the switch that makes eval write its ">> " and "<< " lines.
#include "core/step.h"

#include "core/eval.h"
#include "core/memory.h"

Value step_builtin_step() {
  interp.step_trace = 1;
  return interp.sym_true;
}

Value step_builtin_unstep() {
  interp.step_trace = 0;
  return nil;
}

// The expression runs globally, whatever the form's environment. The switch
// is put back only on a normal return: after an error the trace stays on.
Value step_builtin_eval(Value args, Value) {
  uint8_t previous = interp.step_trace;
  interp.step_trace = 1;
  Value v = eval(is_pair(args) ? car(args) : nil, nil);
  interp.step_trace = previous;
  return v;
}
