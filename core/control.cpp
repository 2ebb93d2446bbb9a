/*
 * Evaluates the branching and looping forms from their unevaluated lists. A tail form returns
 * sym_true after storing in *x an expression still to be evaluated, or nil after storing a
 * finished value there, so the last expression of a chosen branch is left to the caller rather
 * than evaluated here. Only the test, the case key and the earlier body expressions are evaluated
 * on the way. repeat and do take just their arguments and return their result directly.
 */
#include "core/control.h"

#include "core/envmarks.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/forms.h"
#include "core/memory.h"
#include "core/symbols.h"

namespace {

// The tail-form answers: continue with an expression, or stop with a value.
Value control_tail(Value* x, Value expression) {
  *x = expression;
  return interp.sym_true;
}

Value control_value(Value* x, Value value) {
  *x = value;
  return nil;
}

// Evaluates all but the last expression; the last is left in tail position.
Value control_sequence(Value* x, Value body, Value env) {
  // For a body (a b c), a and b are evaluated for effect and c is handed on through *x.
  Value l = body;
  for (; is_pair(l) && is_pair(cdr(l)); l = cdr(l)) eval(car(l), env);
  return control_tail(x, forms_car(l));
}

// A cond or case that selected nothing.
Value control_fall_through(Value* x) {
  error_warn(symbol_intern("cond"), msg::kNoDefaultClause, nil);
  return control_value(x, nil);
}

// Without the nil check, a nil clause head would count as else while sym_else is still nil.
bool control_is_else(Value k) { return !is_nil(interp.sym_else) && k == interp.sym_else; }

// Inside a list, else and sym_true are ordinary members compared with the key; only as a bare
// clause head do they match every key.
bool control_case_matches(Value k, Value key) {
  if (is_pair(k)) {
    for (Value l = k; is_pair(l); l = cdr(l))
      if (car(l) == key) return true;
    return false;
  }
  return k == key || control_is_else(k) || k == interp.sym_true;
}

// if and ifn: the test picks the third or the fourth element of the form.
Value control_branch(Value* x, Value* env, bool when_true_then) {
  Value args = forms_cdr(*x);
  bool t = !is_nil(eval(forms_car(args), *env));
  Value branches = forms_cdr(args);
  // For ifn with a true test, t is true and the flag false, so the fourth element is chosen.
  Value chosen = (t == when_true_then) ? forms_car(branches) : forms_car(forms_cdr(branches));
  return control_tail(x, chosen);
}

Value control_guard(Value* x, Value* env, bool run_when_true) {
  Value args = forms_cdr(*x);
  bool t = !is_nil(eval(forms_car(args), *env));
  if (t != run_when_true) return control_tail(x, nil);
  return control_sequence(x, forms_cdr(args), *env);
}

}  // namespace

void control_init() {}

Value control_if(Value* x, Value* env) { return control_branch(x, env, true); }
Value control_ifn(Value* x, Value* env) { return control_branch(x, env, false); }
Value control_when(Value* x, Value* env) { return control_guard(x, env, true); }
Value control_unless(Value* x, Value* env) { return control_guard(x, env, false); }

Value control_cond(Value* x, Value* env) {
  for (Value l = forms_cdr(*x); is_pair(l); l = cdr(l)) {
    Value clause = car(l);
    Value test = forms_car(clause);
    Value v = nil;
    if (!control_is_else(test)) {
      v = eval(test, *env);
      if (is_nil(v)) continue;
    }
    Value body = forms_cdr(clause);
    // A clause with no body yields its test's value, already computed, so the test is not run
    // twice; a bare else yields nil.
    if (!is_pair(body)) return control_value(x, v);
    return control_sequence(x, body, *env);
  }
  return control_fall_through(x);
}

Value control_case(Value* x, Value* env) {
  Value args = forms_cdr(*x);
  Value key = eval(forms_car(args), *env);
  for (Value l = forms_cdr(args); is_pair(l); l = cdr(l)) {
    Value clause = car(l);
    if (control_case_matches(forms_car(clause), key)) return control_sequence(x, forms_cdr(clause), *env);
  }
  return control_fall_through(x);
}

Value control_while(Value* x, Value* env) {
  Value args = forms_cdr(*x);
  Value test = forms_car(args);
  Value body = forms_cdr(args);
  while (!is_nil(eval(test, *env))) forms_eval_body(body, *env);
  return control_value(x, nil);
}

Value control_repeat(Value args, Value env) {
  Value count = eval(forms_car(args), env);
  if (!is_small(count)) error_signal("repeat", kErrNotInteger, count);
  Value body = forms_cdr(args);
  // A zero or negative count runs nothing and still returns sym_true.
  for (int i = small(count); i > 0; --i) forms_eval_body(body, env);
  return interp.sym_true;
}

Value control_do(Value args, Value env) {
  Value bindings = forms_car(args);
  Value exit = forms_car(forms_cdr(args));
  Value body = forms_cdr(forms_cdr(args));
  Value names = nil, values = nil;
  // Initial values are evaluated in the outer environment, so no binding sees another. Both lists
  // grow together, giving env_frame the equal lengths it needs.
  for (Value l = bindings; is_pair(l); l = cdr(l)) {
    Value binding = car(l);
    Value v = eval(forms_car(forms_cdr(binding)), env);
    names = env_cons_name(forms_car(binding), names);
    values = env_cons_value(v, values);
  }
  // One environment serves every turn; steps store into it.
  Value inner = env_push(env_frame(names, values), env);
  while (is_nil(eval(forms_car(exit), inner))) {
    forms_eval_body(body, inner);
    // Every step sees the values from before the step.
    Value stepped = nil;
    for (Value l = bindings; is_pair(l); l = cdr(l)) {
      Value binding = car(l);
      Value step = forms_car(forms_cdr(forms_cdr(binding)));
      // Without a step, the variable itself is evaluated and keeps its value.
      Value v = eval(is_nil(step) ? forms_car(binding) : step, inner);
      stepped = cons(v, stepped);
    }
    Value ordered = nil;
    // Consing reversed the values: for i and j, stepped is (j i), and this restores (i j) to pair
    // with bindings.
    for (Value l = stepped; is_pair(l); l = cdr(l)) ordered = cons(car(l), ordered);
    for (Value l = bindings; is_pair(l) && is_pair(ordered); l = cdr(l), ordered = cdr(ordered))
      set_symbol_value(forms_car(car(l)), car(ordered), inner);
  }
  return forms_eval_body(forms_cdr(exit), inner);
}
