/*
 * Carries out the core special forms on unevaluated argument lists, read through forms_car and
 * forms_cdr. Forms taking (args, env) return a finished value, while begin, or and and leave their
 * last expression in *x for the caller to evaluate, so it costs no native call here. An
 * environment is a list of frames, each a pair of parallel name and value lists, which the let
 * forms push and define extends. *catch and *throw meet through interp.catch_chain, and forms_init
 * must have registered the step that empties that chain on an abort.
 */
#include "core/forms.h"

#include <cstring>

#include "core/classes.h"
#include "core/envmarks.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/gc.h"
#include "core/procs.h"
#include "core/safe_point.h"
#include "core/strings.h"
#include "core/symbols.h"

void forms_not_list(const char* who, Value l) { error_signal(who, kErrNotList, l); }

Value forms_eval_body(Value body, Value env) {
  Value v = nil;
  for (Value l = body; is_pair(l); l = cdr(l)) v = eval(car(l), env);
  return v;
}

namespace {

Value forms_list2(Value a, Value b) { return cons(a, cons(b, nil)); }

// Several body expressions are one (begin ...).
Value forms_body(Value exprs) {
  if (!is_pair(exprs)) return nil;
  if (is_nil(cdr(exprs))) return car(exprs);
  return cons(interp.sym.begin, exprs);
}

// Closure code is one pair, parameters in the car and a single body expression in the cdr: ((a b)
// x y) becomes ((a b) . (begin x y)).
Value forms_code(Value args) { return cons(forms_car(args), forms_body(forms_cdr(args))); }

// Whether define may give v its name: only a body that has a name slot of
// its own (raw bytes and element vectors have none).
bool forms_nameable(Value v) {
  // The slot count is tested here because the last line reads slot 0.
  if (!is_cell(v) || !cell_type_has_body(cell_type(v)) || body_slot_count(v) < 1) return false;
  Value cls = class_of(v);
  if (gc_is_byte_vector_class(cls)) return false;
  for (Value c : {interp.class_ByteVector, interp.class_String, interp.class_Vector, interp.class_Array})
    if (isa(v, c)) return false;
  // A name already present stays, so defining a second name for a closure does not rename it.
  return is_nil(slot(v, 0));
}

// The chained frames live in native activations that an abort abandons, so the chain must not keep
// pointing at them.
void forms_abort_step() { interp.catch_chain = nullptr; }

}  // namespace

Value forms_lambda_list_check(Value params) {
  Value p = params;
  SafePointCounter steps;
  for (; is_pair(p); steps.step()) p = cdr(p);
  // The walk stops at the first non-pair. A symbol passes when it is the whole list, as in rest,
  // but (a . rest) is refused.
  if (!is_nil(p) && !(p == params && is_symbol(p))) error_signal("eval", kErrBadArgList, params);
  return params;
}

void forms_init() {
  abort_step_add(kAbortStepCatchChain, forms_abort_step);
  symbol_intern("define");
  symbol_intern("symbolconc");
  symbol_intern("lthrow");
}

Value forms_set(Value args, Value env) {
  Value v = eval(forms_car(forms_cdr(args)), env);
  return set_symbol_value(forms_car(args), v, env);
}

// Each pass peels one layer off the head and wraps the body in a lambda: (((f a) b) x) becomes ((f
// a) (lambda (b) x)), then (f (lambda (a) (lambda (b) x))).
Value define_curry(Value args) {
  Value a = args;
  for (;;) {
    Value head = forms_car(a);
    if (is_symbol(head)) return a;
    // The car of nil reads as nil, so without this test an empty head would be wrapped again
    // forever.
    if (is_nil(head)) error_signal("define", kErrNotSymbol, nil);
    Value name = forms_car(head);
    Value lambda = cons(interp.sym.lambda, cons(forms_cdr(head), forms_cdr(a)));
    a = forms_list2(name, lambda);
  }
}

Value forms_define(Value args, Value env) {
  Value a = define_curry(args);
  Value n = forms_car(a);
  if (!is_symbol(n)) error_signal("define", kErrNotSymbol, n);
  Value v = eval(forms_car(forms_cdr(a)), env);
  if (forms_nameable(v)) slot_set(v, 0, n);
  // Looked up after the value is evaluated, so a binding which that evaluation itself created is
  // reused instead of duplicated.
  Value binding = env_lookup(n, env);
  if (!is_nil(binding)) {
    set_car(binding, v);
    // Redefinition answers the value; a new definition answers the symbol.
    return v;
  }
  if (is_nil(env)) {
    set_symbol_value(n, v, nil);
    return n;
  }
  // The frame itself grows, so that every closure sharing it sees the name.
  Value frame = car(env);
  // Name and value both go to the front, keeping the two lists of the frame in step.
  Value names = cons(n, car(frame));
  set_car(frame, names);
  Value values = cons(v, cdr(frame));
  set_cdr(frame, values);
  return n;
}

Value forms_lambda(Value args, Value env) { return closure_new_lambda(env, forms_code(args)); }
Value forms_mlambda(Value args, Value env) { return closure_new_mlambda(env, forms_code(args)); }

Value forms_llambda(Value args, Value env) {
  forms_lambda_list_check(forms_car(args));
  return closure_new_llambda(env, forms_code(args));
}

Value forms_begin(Value* x, Value* env) {
  Value l = forms_cdr(*x);
  // Stops at the last pair, whose expression is left unevaluated for the caller; an empty begin
  // leaves nil.
  for (; is_pair(l) && is_pair(cdr(l)); l = cdr(l)) eval(car(l), *env);
  *x = forms_car(l);
  return interp.sym_true;
}

Value forms_or(Value* x, Value* env) {
  Value l = forms_cdr(*x);
  for (; is_pair(l) && is_pair(cdr(l)); l = cdr(l)) {
    Value v = eval(car(l), *env);
    if (!is_nil(v)) {
      *x = v;
      // Answering nil marks *x as a finished value, which must not be evaluated a second time.
      return nil;
    }
  }
  *x = forms_car(l);
  return interp.sym_true;
}

Value forms_and(Value* x, Value* env) {
  Value l = forms_cdr(*x);
  if (!is_pair(l)) {
    *x = interp.sym_true;
    return nil;
  }
  for (; is_pair(cdr(l)); l = cdr(l)) {
    if (is_nil(eval(car(l), *env))) {
      *x = nil;
      return nil;
    }
  }
  *x = car(l);
  return interp.sym_true;
}

// Initial values are evaluated in the outer env, so bindings do not see one another.
Value forms_let(Value args, Value env) {
  Value names = nil, values = nil;
  for (Value l = forms_car(args); is_pair(l); l = cdr(l)) {
    Value binding = car(l);
    Value name = forms_car(binding);
    Value v = eval(forms_car(forms_cdr(binding)), env);
    names = env_cons_name(name, names);
    values = env_cons_value(v, values);
  }
  Value inner = env_push(env_frame(names, values), env);
  return forms_eval_body(forms_cdr(args), inner);
}

// The frame is pushed with nil values first and filled in afterwards, so closures made by the
// initial expressions capture the frame that holds all the names. An expression that reads a later
// name at once finds nil.
Value forms_letrec(Value args, Value env) {
  Value names = nil, values = nil;
  Value bindings = forms_car(args);
  for (Value l = bindings; is_pair(l); l = cdr(l)) {
    names = env_cons_name(forms_car(car(l)), names);
    values = env_cons_value(nil, values);
  }
  Value inner = env_push(env_frame(names, values), env);
  for (Value l = bindings; is_pair(l); l = cdr(l)) {
    Value binding = car(l);
    Value v = eval(forms_car(forms_cdr(binding)), inner);
    set_symbol_value(forms_car(binding), v, inner);
  }
  return forms_eval_body(forms_cdr(args), inner);
}

// One frame per binding lets each expression see the earlier ones. With no bindings nothing is
// pushed, so a define in the body extends the enclosing frame, unlike in let.
Value forms_let_star(Value args, Value env) {
  Value inner = env;
  for (Value l = forms_car(args); is_pair(l); l = cdr(l)) {
    Value binding = car(l);
    Value name = forms_car(binding);
    Value v = eval(forms_car(forms_cdr(binding)), inner);
    Value names = env_cons_name(name, nil);
    Value frame = env_frame(names, env_cons_value(v, nil));
    inner = env_push(frame, inner);
  }
  return forms_eval_body(forms_cdr(args), inner);
}

Value forms_quote(Value args, Value) { return forms_car(args); }

Value forms_the_environment(Value, Value env) { return env; }

Value forms_catch(Value args, Value env) {
  // The mark is made once the tag is known, as the body starts.
  Value tag = eval(forms_car(args), env);
  CatchFrame frame;
  frame.tag = tag;
  frame.in_event_callback = interp.in_event_callback;
  frame.previous = interp.catch_chain;
  interp.catch_chain = &frame;
  try {
    Value v = forms_eval_body(forms_cdr(args), env);
    interp.catch_chain = frame.previous;
    return v;
  } catch (const CatchThrow& t) {
    // Unlinked on every way out, since the frame dies with this activation.
    interp.catch_chain = frame.previous;
    // A throw aimed at an outer frame passes through, and each *catch on the way unlinks itself.
    if (t.frame != &frame) throw;
    // Everything the abandoned activations had pushed is dropped.
    frame.machine.restore();
    interp.in_event_callback = frame.in_event_callback;
    return frame.value;
  } catch (...) {
    interp.catch_chain = frame.previous;
    throw;
  }
}

Value forms_throw(Value tag, Value value) {
  // Searched from the innermost frame outwards, comparing tags by identity; the first match wins.
  // Without a match the error is raised before anything is unwound.
  for (CatchFrame* f = interp.catch_chain; f; f = f->previous)
    if (f->tag == tag) {
      f->value = value;
      throw CatchThrow{f};
    }
  error_signal("lthrow", kErrNoCatch, tag);
}

Value forms_symbolconc(NativeSelf) {
  Value args = data_pop_args();
  char* buf = interp.token_buffer;
  size_t total = 0;
  buf[0] = '\0';
  for (Value l = args; is_pair(l); l = cdr(l)) {
    Value s = car(l);
    if (!is_symbol(s) || !is_string(symbol_name(s))) error_signal("symbolconc", kErrNotSymbol, s);
    size_t n = string_length(symbol_name(s));
    // Checked before the copy, with one byte kept for the NUL: a buffer of 100 bytes would take 99
    // characters.
    if (total + n > kTokenBufferSize - 1) error_signal("symbolconc", kErrSymbolTooLong, nil);
    std::memcpy(buf + total, string_chars(symbol_name(s)), n);
    total += n;
    buf[total] = '\0';
  }
  return symbol_intern(buf);
}
