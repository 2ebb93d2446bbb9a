// The core special forms: assignment, definition, closures, sequencing,
// local bindings, quotation, the current environment, *catch and *throw,
// and symbolconc.
#pragma once

#include <cstdint>

#include "core/native.h"
#include "core/machine.h"
#include "core/memory.h"
#include "core/value.h"

// One active *catch, living in the native activation of its form. The
// thrown value is kept here, on the native stack, where the collector sees
// it; the machine's mark and the event-callback flag are what the throw
// puts back.
struct CatchFrame {
  Value tag = nil;
  Value value = nil;
  MachineMark machine;
  int16_t in_event_callback = 0;
  CatchFrame* previous = nullptr;
};

// What *throw raises: only the *catch of its frame takes it, and the abort's
// exception is another type, so errors never stop at a *catch.
struct CatchThrow {
  CatchFrame* frame;
};

// The list accessors of the forms: nil reads as nil, any other non-list is
// refused as car and cdr refuse it. In line: every form reads itself
// through them.
[[noreturn]] void forms_not_list(const char* who, Value l);
inline Value forms_car(Value l) {
  if (is_pair(l)) return car(l);
  if (!is_nil(l)) forms_not_list("car", l);
  return nil;
}
inline Value forms_cdr(Value l) {
  if (is_pair(l)) return cdr(l);
  if (!is_nil(l)) forms_not_list("cdr", l);
  return nil;
}

// A parameter list for compiled code: a symbol or a proper list; anything
// else is "liste d'arguments incorrecte" under eval.
Value forms_lambda_list_check(Value params);

// Evaluates the expressions in order by ordinary calls; the last value.
Value forms_eval_body(Value body, Value env);

// Registers the abort step that empties the catch chain.
void forms_init();

// (define (f . p) b ...) and curried heads rewritten to (define f (lambda ...)).
Value define_curry(Value args);

// The forms, each named after its Zub form: those of (args, env) answer the
// value; those of (x, env) answer nil with the value in x, or else leave in
// x and env the expression to go on with.
Value forms_set(Value args, Value env);
Value forms_define(Value args, Value env);
Value forms_lambda(Value args, Value env);
Value forms_mlambda(Value args, Value env);
Value forms_llambda(Value args, Value env);
Value forms_begin(Value* x, Value* env);
Value forms_or(Value* x, Value* env);
Value forms_and(Value* x, Value* env);
Value forms_let(Value args, Value env);
Value forms_letrec(Value args, Value env);
Value forms_let_star(Value args, Value env);
Value forms_quote(Value args, Value env);
Value forms_the_environment(Value args, Value env);
Value forms_catch(Value args, Value env);
Value forms_throw(Value tag, Value value);
Value forms_symbolconc(NativeSelf self);
