/*
 * Walks a pattern and a datum in parallel and answers an environment that makes them agree, or the
 * symbol fail. An environment is a list of frames, each pairing a list of names with a list of
 * values in the same order. match_match hands variables to match_varsubst, which builds a new
 * first frame instead of changing the old one, so a failed match leaves the caller's environment
 * as it was.
 */
#include "library/match/match.h"

#include "core/errors.h"
#include "core/eval.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/safe_point.h"
#include "core/state.h"
#include "core/strings.h"
#include "core/symbols.h"

namespace {

constexpr const char* kWho = "match";  // every error of the module, whichever builtin met it

bool match_is_var(Value x) { return is_symbol(x) && string_chars(symbol_name(x))[0] == '?'; }

// The value of x in env, nil when unbound.
Value match_value_of(Value x, Value env) {
  Value binding = env_lookup(x, env);
  return is_nil(binding) ? nil : car(binding);
}

// Whether one of the variables that must stay distinct already holds datum.
bool match_distinct_taken(Value datum, Value env) {
  Value binding = env_lookup(interp.sym_distincts, env);
  if (is_nil(binding)) return false;
  SafePointCounter steps;
  for (Value l = car(binding); is_pair(l); l = cdr(l), steps.step())
    if (match_value_of(car(l), env) == datum) return true;
  return false;
}

}  // namespace

Value match_isvar(Value x) { return match_is_var(x) ? interp.sym_true : nil; }

Value match_varsubst(Value var, Value datum, Value env) {
  if (is_nil(env)) return cons(cons(cons(var, nil), cons(datum, nil)), nil);
  if (!is_pair(env) || !is_pair(car(env))) error_signal(kWho, kErrBadEnvironment, env);
  Value frame = car(env);
  Value values = cdr(frame);
  SafePointCounter steps;
  // Only the first frame is searched for var; names and values advance together.
  for (Value names = car(frame); is_pair(names); names = cdr(names), values = cdr(values), steps.step()) {
    if (!is_pair(values)) error_signal(kWho, kErrTooFewArgs, env);
    // A variable met again must hold the identical datum: (?x ?x) matches (a a) but fails on (a
    // b).
    if (car(names) == var) return car(values) == datum ? env : interp.sym_fail;
  }
  if (match_distinct_taken(datum, env)) return interp.sym_fail;
  Value names = cons(var, car(frame));
  // Binding ?y to 6 turns the frame ((?x) 5) into ((?y ?x) 6 5).
  Value first = cons(names, cons(datum, cdr(frame)));
  return cons(first, cdr(env));
}

// Elements left to right, each under the bindings of those before it.
Value match_match(Value pattern, Value datum, Value env) {
  if (env == interp.sym_fail) return env;
  if (match_is_var(pattern)) return match_varsubst(pattern, datum, env);
  if (!is_pair(pattern)) return pattern == datum ? env : interp.sym_fail;
  if (!is_pair(datum)) return interp.sym_fail;
  // Only cars recurse, so native depth grows with nesting, not with length.
  eval_stack_check(pattern);
  Value p = pattern, d = datum;
  SafePointCounter steps;
  for (; is_pair(p) && is_pair(d); p = cdr(p), d = cdr(d), steps.step()) {
    env = match_match(car(p), car(d), env);
    if (env == interp.sym_fail) return env;
  }
  // Both must end in nil together: (a ?x) fails on (a b c), and a dotted tail fails too.
  return is_nil(p) && is_nil(d) ? env : interp.sym_fail;
}

void match_init() {
  symbol_intern_root(&interp.sym_fail, "fail");
  symbol_set_value(interp.sym_fail, interp.sym_fail);
  symbol_intern_root(&interp.sym_distincts, "$DISTINCTS$");
  static const NativeRow rows[] = {
      NATIVE_ROW("isvar?", kSubr1, match_isvar),
      NATIVE_ROW("varsubst", kSubr3, match_varsubst),
      NATIVE_ROW("match", kSubr3, match_match),
  };
  register_builtins(rows);
}
