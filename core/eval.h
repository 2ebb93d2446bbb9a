// The evaluator, environments, the data and return stacks and the calling
// conventions of every kind of procedure.
#pragma once

#include "core/errors.h"
#include "core/value.h"

Value eval(Value x, Value env);
Value apply(Value f, Value args);

// Calls the function of the argument frame on top of the data stack:
// f a1 ... an (n + 1). The frame is consumed.
Value funcall();

// Pushes f, the arguments and the count, then funcall.
Value funcall0(Value f);
Value funcall1(Value f, Value a);
Value funcall2(Value f, Value a, Value b);
Value funcall3(Value f, Value a, Value b, Value c);

void data_push(Value v);
Value data_pop();
void return_push(uint32_t v);
uint32_t return_pop();

// Entry k of the argument frame on top of the data stack, from 1 at its bottom.
Value stack_arg(int k);
void stack_set_arg(int k, Value v);
int stack_remove_arg(int k);

// The count of the argument frame on top of the data stack; a broken frame
// is "pile de donnee vide".
int stack_frame_count();

// Pops a kind-8 call's count and arguments into a list, in argument order.
Value data_pop_args();

Value env_lookup(Value sym, Value env);  // the binding cell, or nil
Value set_symbol_value(Value sym, Value v, Value env);
Value bind(Value params, Value args, Value name);
Value env_extend(Value args, Value params, Value env, Value name);
Value evlis(Value list, Value env);
void push_evaluated_args_after(Value first, Value list, Value env);

// Registers the evaluator's abort step (machine reset); once per interpreter.
void eval_init();

// The bytecode machine's entry, set by the machine when it exists: runs a
// code object with the arguments and count already on the data stack.
using VmRunFn = Value (*)(Value code, Value env);
void eval_set_vm_run(VmRunFn run);

// The native stack guard of every native recursion over Zub data: reports
// "pile pleine lors de l'evaluation de" with what was being worked on.
void eval_stack_check(Value what);

// Builtins: eval, apply, funcall, env-lookup, set-symbol-value!.
Value eval_builtin_eval(Value x, Value env);
Value eval_builtin_apply(Value f, Value args);
Value eval_builtin_funcall(Value self);
Value eval_builtin_env_lookup(Value sym, Value env);
Value eval_builtin_set_symbol_value(Value sym, Value v, Value env);
