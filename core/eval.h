// The evaluator, environments and the calling conventions of every kind of
// procedure. Arguments travel on the machine's stacks (core/machine.h).
#pragma once

#include "core/envmarks.h"
#include "core/errors.h"
#include "core/native.h"
#include "core/native_stack.h"
#include "core/machine.h"
#include "core/symbols.h"
#include "core/value.h"

// The value of x in env; nil is the global environment.
Value eval(Value x, Value env);
// Calls f with the values of the list args, by f's calling convention.
Value apply(Value f, Value args);

// Calls the function of the argument frame on top of the data stack:
// f a1 ... an (n + 1). The frame is consumed.
Value funcall();

// Pushes f, the arguments and the count, then funcall.
Value funcall0(Value f);
Value funcall1(Value f, Value a);
Value funcall2(Value f, Value a, Value b);
Value funcall3(Value f, Value a, Value b, Value c);

Value env_lookup(Value sym, Value env);  // the binding cell, or nil
// set!: the binding in env when there is one, else the symbol's global
// value; under a non-empty env an unbound symbol is an error.
Value set_symbol_value(Value sym, Value v, Value env);
// The frame (names . values) of a parameter list, destructuring nested
// lists; name is what a count error is reported under.
Value bind(Value params, Value args, Value name);
// env with bind's frame in front.
Value env_extend(Value args, Value params, Value env, Value name);
// The values of the expressions of list, in order.
Value evlis(Value list, Value env);
// Pushes first, the values of the expressions of list and their count.
void push_evaluated_args_after(Value first, Value list, Value env);

// Registers the evaluator's abort step (machine reset); once per interpreter.
void eval_init();


// The native stack guard of every native recursion over Zub data: reports
// "pile pleine lors de l'evaluation de" with what was being worked on.
void eval_stack_check(Value what);

// ---- what every eval call does, inline for the callers that evaluate a
// symbol or a constant without the call -------------------------------------

// The event pump that runs on every 31st call, and the stack guard's slow half.
void eval_pump_now();
void eval_stack_low(Value what);

// What eval does before it looks at x: the pump count and the stack guard.
inline void eval_enter(Value x) {
  if (--interp.eval_pump_left == 0) eval_pump_now();
  if (native_stack_low()) eval_stack_low(x);
}

// eval once eval_enter has run: the steps, with the trace lines.
Value eval_steps(Value x, Value env);

[[noreturn]] void eval_unbound(Value sym);

// The value of the symbol x in env. In a sound environment only a name of
// some frame is walked for, and without the checks of env_lookup.
inline Value eval_variable(Value x, Value env) {
  if (!is_nil(env)) {
    Value binding = nil;
    if (!env_sound(env)) binding = env_lookup(x, env);
    else if (cell(x).flags & kCellName) binding = env_find_sound(x, env);
    if (!is_nil(binding)) return car(binding);
  }
  Value v = symbol_value(x);
  if (v == interp.unbound_marker) eval_unbound(x);
  return v;
}

// eval (x, env), with no call for a symbol or a constant.
inline Value eval_arg(Value x, Value env) {
  if (is_pair(x)) return eval(x, env);
  eval_enter(x);
  if (interp.step_trace) return eval_steps(x, env);
  return is_symbol(x) ? eval_variable(x, env) : x;
}

// Builtins: eval, apply, funcall, env-lookup, set-symbol-value!.
Value eval_builtin_eval(Value x, Value env);
Value eval_builtin_apply(Value f, Value args);
Value eval_builtin_funcall(NativeSelf self);
Value eval_builtin_env_lookup(Value sym, Value env);
Value eval_builtin_set_symbol_value(Value sym, Value v, Value env);
