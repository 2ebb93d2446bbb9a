// The evaluator: symbols, applications and the calling convention of every
// kind of procedure; environments and parameter binding.
#include "core/eval.h"

#include "core/classes.h"
#include "core/envmarks.h"
#include "core/errors.h"
#include "core/gc.h"
#include "core/host.h"
#include "core/machine.h"
#include "core/output.h"
#include "core/printer.h"
#include "core/procs.h"
#include "core/safe_point.h"
#include "core/native_stack.h"
#include "core/symbols.h"
#include "core/symkinds.h"
#include "core/vm.h"

namespace {

// The method chain of a generic function is followed at most this far: a
// longer chain can only be methods that name each other in a ring.
constexpr int kMaxDispatchHops = 64;

// ---- helpers and guards ----------------------------------------------------

inline Value first(Value l) { return is_pair(l) ? car(l) : nil; }
inline Value rest(Value l) { return is_pair(l) ? cdr(l) : nil; }

inline uint8_t type_of(Value f) { return is_cell(f) ? cell_type(f) : 0; }

// A procedure of kind 4 to 13 with a selector is a generic function.
bool eval_is_generic(Value f) {
  uint8_t t = type_of(f);
  return t >= kSubr0 && t <= kCompiled && !is_nil(slot(f, kProcSelector));
}

// The native function of f called as kind with the first argument r.
template <typename F>
[[gnu::always_inline]] inline F eval_native(Value f, uint8_t kind, Value r) {
  return subr_checked<F>(f, kind, r, "eval");
}

// While an error line is being written the guard gives it half the margin
// more, so that the report of an overflow can print its expression.
bool eval_stack_exhausted() {
  if (!native_stack_low()) return false;
  if (interp.error_depth == 0) return true;
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return here < interp.cstack_limit - kNativeStackMargin / 2;
}

[[noreturn]] void eval_stack_full(Value what) {
  if (interp.error_depth == 0) gc_room();
  critical_set(0);
  interp.gc_allowed = 1;
  error_signal("eval", msg::kStackFull, what);
}

// The step trace: the prefix goes straight to the port, outside the column.
void eval_trace(const char* prefix, Value v) {
  output_puts(prefix);
  printer_print_line(v);
}

// Kinds 4 to 7 take k arguments: others are a warning, not an error.
void eval_check_count(Value f, Value args, int k) {
  Value l = args;
  for (int i = 0; i < k; ++i) {
    if (!is_pair(l)) {
      error_warn(f, ErrorMessage[kErrWrongArgCount], nil);
      return;
    }
    l = cdr(l);
  }
  if (!is_nil(l)) error_warn(f, ErrorMessage[kErrWrongArgCount], l);
}

int eval_length(Value l) {
  int n = 0;
  SafePointCounter steps;
  for (; is_pair(l); l = cdr(l), steps.step()) ++n;
  return n;
}

// A call into compiled code, its arguments and count already pushed: the
// machine's registers are saved around it on the return stack.
Value eval_run_compiled(Value f, Value missing_code_value, bool count_pending, int count) {
  machine_save_registers();
  interp.vm_proc = first(slot(f, kProcCode));
  if (count_pending) data_push(make_small(count));
  Value code = slot(f, kProcCompiled);
  if (is_nil(code)) error_signal("interpret", kErrNotCompiled, missing_code_value);
  Value v = vm_run(code, slot(f, kProcEnv));
  machine_restore_registers();
  return v;
}

// Pushes r and the values of the remaining argument expressions with their
// count, or the count 0 when there is no argument at all.
void eval_push_args(Value r, Value args, Value env) {
  if (is_pair(args)) {
    push_evaluated_args_after(r, cdr(args), env);
  } else {
    data_push(make_small(0));
  }
}

Value funcall_as(Value f, uint8_t type);

// ---- one application in eval's loop ----------------------------------------

// Outcome of one application inside eval's loop.
enum class Step { kValue, kTail, kValueNoTrace };

// The kinds whose first argument is evaluated before the call.
bool eval_takes_first(uint8_t t) {
  return t == kSubr1 || t == kSubr2 || t == kSubr3 || t == kSubrN || t == kClosure || t == kCompiled;
}

Value eval_first(Value args, Value env) { return is_pair(args) ? eval_arg(car(args), env) : nil; }

// A special form that answers nil has put the value in x; otherwise x and
// env are the expression and environment to go on with.
[[gnu::always_inline]] inline Step eval_special_tail(Value f, Value& x, Value& env, Value& value) {
  if (is_nil(eval_native<NativeTail>(f, kSpecialTail, nil)(&x, &env))) {
    value = x;
    return Step::kValue;
  }
  return Step::kTail;
}

// The names of a frame of n values when params is a proper list of n
// symbols (bind's names, newest first), else nil.
Value eval_simple_names(Value params, int n) {
  Value p = params;
  if (is_pair(p) && env_params_known(p, n)) {
    if (native_stack_low()) eval_stack_low(params);  // as bind does
    Value names = nil;
    for (; !is_nil(p); p = cdr(p)) names = env_cons_marked_name(car(p), names);
    return names;
  }
  for (int i = 0; i < n; ++i, p = cdr(p))
    if (!is_pair(p) || !is_symbol(car(p))) return nil;
  if (!is_nil(p)) return nil;
  if (native_stack_low()) eval_stack_low(params);  // as bind does
  Value names = nil;
  for (p = params; is_pair(p); p = cdr(p)) names = env_cons_name(car(p), names);
  env_params_mark(params, n);
  return names;
}

// The closure's body becomes the expression, in a frame of the values. The
// values are consed newest first as they come, which is the order of bind's
// frame: a plain parameter list takes them as they are.
void eval_enter_closure(Value f, Value r, Value args, Value& x, Value& env) {
  if (!is_pair(args)) {
    Value code = slot(f, kProcCode);
    env = env_extend(nil, first(code), slot(f, kProcEnv), f);
    x = rest(code);
    return;
  }
  Value others = cdr(args);
  if (!is_nil(others) && !is_pair(others)) error_signal("eval", kErrBadArgList, others);
  Value values = env_cons_value(r, nil);
  int n = 1;
  Value l = others;
  for (; is_pair(l); l = cdr(l), ++n) {
    Value v = eval_arg(car(l), env);
    values = env_cons_value(v, values);
  }
  if (!is_nil(l)) error_signal("eval", kErrBadArgList, others);
  Value code = slot(f, kProcCode);
  Value params = first(code);
  Value names = eval_simple_names(params, n);
  if (is_nil(names)) {
    Value in_order = nil;
    for (Value v = values; is_pair(v); v = cdr(v)) in_order = cons(car(v), in_order);
    env = env_extend(in_order, params, slot(f, kProcEnv), f);
  } else {
    env = env_push(env_frame(names, values), slot(f, kProcEnv));
  }
  x = rest(code);
}

// The macro's body runs on the unevaluated arguments; the calling form
// becomes its expansion, so it is expanded only once.
void eval_expand_macro(Value f, Value args, Value x) {
  Value code = slot(f, kProcCode);
  Value e2 = env_extend(args, first(code), slot(f, kProcEnv), f);
  Value y = eval(rest(code), e2);
  if (!is_pair(y)) error_signal("macro", kErrNotList, y);
  set_car(x, car(y));
  set_cdr(x, cdr(y));
}

// A native closure is called through funcall, below its arguments.
Value eval_call_native_closure(Value f, Value r, Value args, Value env) {
  data_push(f);
  if (is_pair(args)) {
    push_evaluated_args_after(r, cdr(args), env);
    interp.data_stack[interp.data_top] = make_small(small(interp.data_stack[interp.data_top]) + 1);
  } else {
    data_push(make_small(1));
  }
  return funcall();
}

// A native method of one to three arguments given exactly its count: what
// apply does with the list of the values, without the list. False when the
// call is not of that shape (nothing has been evaluated then).
bool eval_method_native(Value m, Value r, Value others, Value env, Value& value) {
  uint8_t t = type_of(m);
  if (t < kSubr1 || t > kSubr3 || eval_is_generic(m)) return false;
  int k = t - kSubr0;
  int n = 0;
  Value l = others;
  for (; is_pair(l) && n < 3; l = cdr(l)) ++n;
  if (!is_nil(l) || n != k - 1) return false;
  Value a1 = k > 1 ? eval_arg(car(others), env) : nil;
  Value a2 = k > 2 ? eval_arg(car(cdr(others)), env) : nil;
  if (type_of(m) != t || eval_is_generic(m)) {
    // The arguments changed the method: apply decides, as it would have.
    Value list = k > 2 ? cons(a2, nil) : nil;
    if (k > 1) list = cons(a1, list);
    value = apply(m, cons(r, list));
    return true;
  }
  eval_stack_check(m);  // as apply does
  switch (k) {
    case 1: value = eval_native<Native1>(m, t, r)(r); break;
    case 2: value = eval_native<Native2>(m, t, r)(r, a1); break;
    default: value = eval_native<Native3>(m, t, r)(r, a1, a2); break;
  }
  return true;
}

// One pair x: its head is evaluated to the procedure, whose kind says how
// the arguments are passed and whether the result is a tail to go on with.
[[gnu::always_inline]] inline Step eval_application(Value& x, Value& env, Value& value) {
  Value f = eval_arg(car(x), env);
  Value args = cdr(x);
  uint8_t t = type_of(f);
  Value r = nil;
  if (t == kCClosure || eval_is_generic(f)) {
    // A generic function hands the call to the method of its first
    // argument's class; without one, and without code of its own, the
    // receiver is sent doesNotUnderstand.
    r = eval_first(args, env);
    Value sel = slot(f, kProcSelector);
    Value m = is_nil(sel) ? nil : lookup(class_of(r), sel);
    if (!is_nil(m) && m != f) {
      if (!eval_method_native(m, r, rest(args), env, value)) value = apply(m, cons(r, evlis(rest(args), env)));
      return Step::kValue;
    }
    if (is_nil(slot(f, kProcCode))) {
      value = object_send2(r, interp.sel_doesNotUnderstand, car(x), nil);
      return Step::kValue;
    }
  } else if (eval_takes_first(t)) {
    r = eval_first(args, env);
  }
  switch (t) {
    case kSubr0:
      if (!is_nil(args)) error_warn(f, ErrorMessage[kErrWrongArgCount], args);
      value = eval_native<Native0>(f, kSubr0, nil)();
      return Step::kValue;
    case kSubr1:
      eval_check_count(f, args, 1);
      value = eval_native<Native1>(f, kSubr1, r)(r);
      return Step::kValue;
    case kSubr2: {
      eval_check_count(f, args, 2);
      Value b1 = eval_arg(first(rest(args)), env);
      value = eval_native<Native2>(f, kSubr2, r)(r, b1);
      return Step::kValue;
    }
    case kSubr3: {
      eval_check_count(f, args, 3);
      // Right to left, as the system always has: programs see the order.
      Value b2 = eval_arg(first(rest(rest(args))), env);
      Value b1 = eval_arg(first(rest(args)), env);
      value = eval_native<Native3>(f, kSubr3, r)(r, b1, b2);
      return Step::kValue;
    }
    case kSubrN:
      eval_push_args(r, args, env);
      value = eval_native<NativeN>(f, kSubrN, r)(f);
      return Step::kValue;
    case kSpecial:
      value = eval_native<NativeForm>(f, kSpecial, nil)(args, env);
      return Step::kValue;
    case kSpecialTail:
      return eval_special_tail(f, x, env, value);
    case kClosure:
      eval_enter_closure(f, r, args, x, env);
      return Step::kTail;
    case kMacro:
      eval_expand_macro(f, args, x);
      return Step::kTail;
    case kCompiled:
      eval_push_args(r, args, env);
      value = eval_run_compiled(f, f, false, 0);
      return Step::kValue;
    case kCClosure:
      value = eval_call_native_closure(f, r, args, env);
      return Step::kValueNoTrace;
    default:
      error_signal("eval", kErrCannotApply, f);
  }
}

// ---- calls by convention ---------------------------------------------------

// funcall by a given calling convention: a native closure is called as its
// typsubr says, with its environment as an extra last argument.
Value funcall_as(Value f, uint8_t type) {
  switch (type) {
    case kSubr0: case kSubr1: case kSubr2: case kSubr3: {
      int k = type - kSubr0;
      int n = small(data_pop());
      if (n != k + 1) error_signal(f, ErrorMessage[kErrWrongArgCount], make_small(n));
      Value a[3] = {nil, nil, nil};
      for (int i = k - 1; i >= 0; --i) a[i] = data_pop();
      data_pop();
      switch (k) {
        case 0: return eval_native<Native0>(f, type, nil)();
        case 1: return eval_native<Native1>(f, type, a[0])(a[0]);
        case 2: return eval_native<Native2>(f, type, a[0])(a[0], a[1]);
        default: return eval_native<Native3>(f, type, a[0])(a[0], a[1], a[2]);
      }
    }
    case kSubrN: {
      int n = stack_remove_arg(1);
      return eval_native<NativeN>(f, kSubrN, n > 0 ? stack_arg(1) : nil)(f);
    }
    case kSpecial: {
      int n = small(data_pop());
      Value l = data_pop_list(n - 1);
      data_pop();
      return eval_native<NativeForm>(f, kSpecial, nil)(l, nil);
    }
    case kClosure: {
      int n = small(data_pop());
      Value l = data_pop_list(n - 1);
      data_pop();
      Value code = slot(f, kProcCode);
      return eval(rest(code), env_extend(l, first(code), slot(f, kProcEnv), f));
    }
    case kCompiled:
      stack_remove_arg(1);
      return eval_run_compiled(f, nil, false, 0);
    default:
      error_signal("eval", kErrCannotApply, f);
  }
}

void eval_abort_step() { vm_reset(); }

}  // namespace

// ---- entries: eval, apply, funcall -----------------------------------------

void eval_init() { abort_step_add(kAbortStepMachine, eval_abort_step); }

void eval_stack_check(Value what) {
  if (eval_stack_exhausted()) eval_stack_full(what);
}

void eval_stack_low(Value what) { eval_stack_check(what); }

void eval_pump_now() {
  interp.eval_pump_left = 31;
  if (interp.host) interp.host->pump_event();
  safe_point_flags();
}

void eval_unbound(Value sym) { error_signal("eval", kErrUnboundVariable, sym); }

namespace {

// eval's loop, in line in eval itself: a call less on every evaluation.
[[gnu::always_inline]] inline Value eval_loop(Value x, Value env) {
  Value value = nil;
  for (;;) {
    if (interp.step_trace) eval_trace(">> ", x);
    if (is_symbol(x)) {
      value = eval_variable(x, env);
      break;
    }
    if (!is_pair(x)) {
      value = x;
      break;
    }
    Step s = eval_application(x, env, value);
    if (s == Step::kValueNoTrace) return value;
    if (s == Step::kValue) break;
  }
  if (interp.step_trace) eval_trace("<< ", value);
  return value;
}

}  // namespace

Value eval(Value x, Value env) {
  eval_enter(x);
  return eval_loop(x, env);
}

Value eval_steps(Value x, Value env) { return eval_loop(x, env); }

Value apply(Value f, Value l) {
  eval_stack_check(f);
  for (int hops = 0; hops < kMaxDispatchHops; ++hops) {
    if (is_nil(f)) error_signal("eval", kErrNotFunction, nil);
    if (is_small(f)) return f;
    if (!eval_is_generic(f)) break;
    Value m = lookup(class_of(first(l)), slot(f, kProcSelector));
    if (is_nil(m) || m == f) break;
    f = m;
  }
  uint8_t t = type_of(f);
  switch (t) {
    case kSubr0: case kSubr1: case kSubr2: case kSubr3: {
      int k = t - kSubr0;
      if (eval_length(l) != k) error_warn(f, ErrorMessage[kErrWrongArgCount], l);
      Value a0 = first(l), a1 = first(rest(l)), a2 = first(rest(rest(l)));
      switch (k) {
        case 0: return eval_native<Native0>(f, t, nil)();
        case 1: return eval_native<Native1>(f, t, a0)(a0);
        case 2: return eval_native<Native2>(f, t, a0)(a0, a1);
        default: return eval_native<Native3>(f, t, a0)(a0, a1, a2);
      }
    }
    case kSubrN: {
      int n = 0;
      for (Value p = l; is_pair(p); p = cdr(p), ++n) data_push(car(p));
      data_push(make_small(n));
      return eval_native<NativeN>(f, kSubrN, first(l))(f);
    }
    case kSpecial:
      // The values stand as the forms; a list has no environment of its own.
      return eval_native<NativeForm>(f, kSpecial, nil)(l, nil);
    case kClosure: {
      Value code = slot(f, kProcCode);
      return eval(rest(code), env_extend(l, first(code), slot(f, kProcEnv), f));
    }
    case kCompiled: {
      int n = 0;
      for (Value p = l; is_pair(p); p = cdr(p), ++n) data_push(car(p));
      return eval_run_compiled(f, f, true, n);
    }
    default:
      error_signal("eval", kErrCannotApply, f);
  }
}

Value funcall() {
  int c = stack_frame_count();
  if (c < 1) error_signal("interpret", kErrDataStackEmpty, nil);
  Value f = stack_arg(1);
  eval_stack_check(f);
  uint8_t t = type_of(f);
  if (t != kCClosure) return funcall_as(f, t);
  int n = small(data_pop());
  if (n < 0) error_signal(f, ErrorMessage[kErrWrongArgCount], make_small(n));
  data_push(slot(f, kProcEnv));
  data_push(make_small(n + 1));
  // Only the native kinds make sense for a native closure; a native closure
  // kind in typsubr would only call itself again.
  Value kind = slot(f, kProcCompiled);
  uint8_t k = is_small(kind) ? static_cast<uint8_t>(static_cast<uint16_t>(small(kind))) : 0;
  if (k < kSubr0 || k > kSpecial) error_signal("eval", kErrCannotApply, f);
  return funcall_as(f, k);
}

Value funcall0(Value f) {
  data_push(f);
  data_push(make_small(1));
  return funcall();
}

Value funcall1(Value f, Value a) {
  data_push(f);
  data_push(a);
  data_push(make_small(2));
  return funcall();
}

Value funcall2(Value f, Value a, Value b) {
  data_push(f);
  data_push(a);
  data_push(b);
  data_push(make_small(3));
  return funcall();
}

Value funcall3(Value f, Value a, Value b, Value c) {
  data_push(f);
  data_push(a);
  data_push(b);
  data_push(c);
  data_push(make_small(4));
  return funcall();
}

// ---- environments and binding ----------------------------------------------

namespace {

// The walk of env_lookup. Counted, it reaches the safe point every few
// thousand steps; uncounted, it gives up after that many and answers
// kLongWalk, so that the hot path holds no call and saves no register.
const Value kLongWalk = make_small(-1);

template <bool kCounted>
Value env_walk(Value sym, Value env) {
  SafePointCounter counter;
  uint32_t left = kSafePointSteps;
  auto step = [&] {
    if constexpr (kCounted) counter.step();
    else return --left == 0;
    return false;
  };
  Value e = env;
  for (; is_pair(e); e = cdr(e)) {
    if (step()) return kLongWalk;
    Value frame = car(e);
    if (!is_pair(frame)) error_signal("eval", kErrBadEnvironment, env);
    Value values = cdr(frame);
    for (Value names = car(frame); is_pair(names); names = cdr(names), values = cdr(values)) {
      if (step()) return kLongWalk;
      if (!is_pair(values)) error_signal("eval", kErrTooFewArgs, frame);
      if (car(names) == sym) return values;
    }
  }
  if (!is_nil(e)) error_signal("eval", kErrBadEnvironment, env);
  return nil;
}

// Out of line, so that the short walk calls nothing.
[[gnu::noinline]] Value env_walk_counted(Value sym, Value env) { return env_walk<true>(sym, env); }

}  // namespace

// An environment can be long or circular: a walk of more than a few
// thousand steps starts again with the safe point in it.
Value env_lookup(Value sym, Value env) {
  // A sound environment is never circular and its length is bounded by the
  // cells: its walk needs no safe point either.
  if (env_sound(env)) {
    if (is_cell(sym) && !(cell(sym).flags & kCellName)) return nil;
    return env_find_sound(sym, env);
  }
  Value binding = env_walk<false>(sym, env);
  if (binding == kLongWalk) [[unlikely]]
    return env_walk_counted(sym, env);
  return binding;
}

Value set_symbol_value(Value sym, Value v, Value env) {
  if (!is_symbol(sym)) error_signal("set!", kErrNotSymbol, sym);
  if (!is_nil(env)) {
    Value binding = env_lookup(sym, env);
    if (!is_nil(binding)) {
      set_car(binding, v);
    } else if (symbol_value(sym) == interp.unbound_marker) {
      error_signal("set!", kErrUnboundVariable, sym);
    } else {
      object_send1(sym, interp.sel_assign, v);
    }
  } else if (interp.generic_selectors_on) {
    object_send1(sym, interp.sel_assign, v);
  } else {
    symbol_assign(sym, v);
  }
  return v;
}

// Prepends a copy of the list block to the list, as names or as values.
static Value eval_prepend(Value block, Value l, bool names) {
  if (!is_pair(block)) return l;
  auto link_of = [names](Value x) { return names ? env_cons_name(x, nil) : env_cons_value(x, nil); };
  Value head = link_of(car(block));
  Value tail = head;
  for (Value p = cdr(block); is_pair(p); p = cdr(p)) {
    Value link = link_of(car(p));
    set_cdr(tail, link);
    tail = link;
  }
  set_cdr(tail, l);
  return head;
}

Value bind(Value params, Value args, Value name) {
  eval_stack_check(params);
  Value names = nil, values = nil;
  Value p = params, a = args;
  SafePointCounter ignored;
  for (; is_pair(p); p = cdr(p), a = cdr(a)) {
    if (!is_pair(a)) error_signal(name, ErrorMessage[kErrTooFewArgs], cons(params, args));
    Value param = car(p);
    if (is_symbol(param)) {
      names = env_cons_name(param, names);
      values = env_cons_value(car(a), values);
    } else if (is_pair(param)) {
      Value sub = bind(param, car(a), name);
      names = eval_prepend(car(sub), names, true);
      values = eval_prepend(cdr(sub), values, false);
    } else {
      ignored.step();  // nothing allocated: a circular list of these would never end
    }
  }
  if (is_symbol(p)) {
    names = env_cons_name(p, names);
    values = env_cons_value(a, values);
  } else if (!is_nil(a)) {
    error_warn(name, ErrorMessage[kErrWrongArgCount], a);
  }
  return env_frame(names, values);
}

Value env_extend(Value args, Value params, Value env, Value name) {
  Value frame = bind(params, args, name);
  return env_push(frame, env);
}

Value evlis(Value list, Value env) {
  if (is_nil(list)) return nil;
  if (!is_pair(list)) error_signal("eval", kErrBadArgList, list);
  ListBuilder out;
  Value l = list;
  for (; is_pair(l); l = cdr(l)) out.add(eval_arg(car(l), env));
  if (!is_nil(l)) error_signal("eval", kErrBadArgList, list);
  return out.head;
}

void push_evaluated_args_after(Value first_value, Value list, Value env) {
  data_push(first_value);
  int n = 1;
  for (Value l = list; is_pair(l); l = cdr(l), ++n) {
    // The slot is taken before the evaluation, which may push frames of its own.
    data_push(nil);
    int32_t at = interp.data_top;
    Value v = eval_arg(car(l), env);
    interp.data_stack[at] = v;
  }
  data_push(make_small(n));
}

// ---- builtins --------------------------------------------------------------

Value eval_builtin_eval(Value x, Value env) { return eval(x, env); }
Value eval_builtin_apply(Value f, Value args) { return apply(f, args); }

Value eval_builtin_funcall(NativeSelf) {
  if (stack_frame_count() < 1) {
    data_pop();
    error_signal("funcall", kErrWrongArgCount, make_small(0));
  }
  return funcall();
}

Value eval_builtin_env_lookup(Value sym, Value env) { return env_lookup(sym, env); }
Value eval_builtin_set_symbol_value(Value sym, Value v, Value env) { return set_symbol_value(sym, v, env); }
