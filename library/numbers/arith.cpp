// The generic arithmetic: the two-operand rule and the builtins built on it.
#include <cmath>

#include "core/classes.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/memory.h"
#include "library/numbers/numbers.h"

namespace {

// Selectors are read from interp at each call, by their place in the OperatorSelector enumeration.
Value op_selector(OperatorSelector op) { return interp.operator_selectors[op]; }

// The enumerators number the entries of kArithSelector, so the two lists must keep the same order.
enum class Arith { kAdd, kSub, kMul, kDiv };

const OperatorSelector kArithSelector[] = {kOpPlus, kOpMinus, kOpTimes, kOpDivide};

// Small integers: exact in 32 bits; a quotient is exact only when integral.
Value arith_small(Arith op, int32_t a, int32_t b) {
  // Operands are signed 16-bit values, so none of these results can overflow int32_t: the largest
  // product, -32768 * -32768, is 1073741824. Division leaves the switch because its result may be
  // a float.
  switch (op) {
    case Arith::kAdd: return integer_from_long(a + b);
    case Arith::kSub: return integer_from_long(a - b);
    case Arith::kMul: return integer_from_long(a * b);
    case Arith::kDiv: break;
  }
  // number_float_exception does not return, so the division below never sees a zero divisor.
  if (b == 0) number_float_exception();
  double q = static_cast<double>(a) / b;
  // An integral quotient goes back to an integer: 6 / 2 gives 3, while 7 / 2 gives the float 3.5.
  if (std::floor(q) == q) return integer_from_long(static_cast<int64_t>(q));
  return float_new(q);
}

// The operands go along with each result so that number_float_checked can tell an overflow of
// finite values from an infinity that was already there.
Value arith_double(Arith op, double a, double b) {
  switch (op) {
    case Arith::kAdd: return number_float_checked(a + b, a, b);
    case Arith::kSub: return number_float_checked(a - b, a, b);
    case Arith::kMul: return number_float_checked(a * b, a, b);
    case Arith::kDiv: break;
  }
  // Tested apart from the result check, which would let infinity / 0.0 through because one operand
  // is not finite.
  if (b == 0.0) number_float_exception();
  return number_float_checked(a / b, a, b);
}

// Tries the exact integer rule first, then double for two floats or a mixed pair. If either
// operand is no number, the message goes to a, even when a is the number and b is not.
Value arith(Arith op, Value a, Value b) {
  if (is_small(a) && is_small(b)) return arith_small(op, small(a), small(b));
  if (is_number(a) && is_number(b)) return arith_double(op, number_value(a), number_value(b));
  return object_send1(a, op_selector(kArithSelector[static_cast<int>(op)]), b);
}

// The argument count lies on top of the data stack, above the arguments, so it must be popped
// before any of them.
int pop_count() { return small(data_pop()); }

// + and *: folded from the right, the left operand receiving any message.
Value fold_right(Arith op, int n, Value r) {
  for (int i = 0; i < n; ++i) {
    // Pops run from the last argument to the first: for (+ 1 2 3) r starts at 3, becomes 2 + 3 =
    // 5, then 1 + 5 = 6.
    Value h = data_pop();
    r = arith(op, h, r);
  }
  return r;
}

// - and / with two or more arguments: folded from the left over the frame,
// which stays on the data stack (and so reachable) until the end.
Value fold_left(Arith op, int n) {
  // data_top is the index of the top element: with data_top 5 and n 3 the frame is slots 3 to 5,
  // and data_top ends at 2.
  int32_t base = interp.data_top - n + 1;
  if (base < 1) error_signal("interpret", kErrDataStackEmpty, nil);
  Value r = interp.data_stack[base];
  // For (- 10 3 2) this computes 10 - 3 = 7, then 7 - 2 = 5.
  for (int i = 1; i < n; ++i) r = arith(op, r, interp.data_stack[base + i]);
  interp.data_top = base - 1;
  return r;
}

// min and max: numbers only; on equal values the earlier argument wins.
Value extremum(bool want_min, int n) {
  const char* name = want_min ? "min" : "max";
  if (n == 0) error_signal(name, kErrTooFewArgs, make_small(0));
  Value r = data_pop();
  if (n == 1) return r;
  if (!is_number(r)) error_signal(name, kErrNotNumber, r);
  for (int i = 1; i < n; ++i) {
    Value h = data_pop();
    if (!is_number(h)) error_signal(name, kErrNotNumber, h);
    bool take;
    // Arguments arrive last to first, so accepting equality lets the earlier one replace the
    // later: (min 2 2.0) starts with 2.0 and ends with the integer 2. The winner keeps its own
    // type, since only the comparison converts.
    if (is_small(h) && is_small(r)) take = want_min ? small(h) <= small(r) : small(h) >= small(r);
    else take = want_min ? number_value(h) <= number_value(r) : number_value(h) >= number_value(r);
    if (take) r = h;
  }
  return r;
}

}  // namespace

bool is_number(Value v) { return is_small(v) || is_float(v); }

// Anything that is not a small integer is read as a float, so callers must check is_number first.
double number_value(Value v) { return is_small(v) ? static_cast<double>(small(v)) : float_value(v); }

Value number_from_integral(double d) {
  // The range test comes before the cast, which keeps the cast within int32_t. 32766.0 becomes a
  // small integer and 32767.0 stays a float, as does a NaN, which fails both comparisons.
  if (d >= -32766.0 && d <= 32766.0) return make_small(static_cast<int32_t>(d));
  return float_new(d);
}

void number_float_exception() { error_signal("eval", msg::kFloatException, nil); }

Value number_float_checked(double r, double a, double b) {
  // 1e308 * 10 overflows from finite operands and signals; infinity + 1 stays infinity and is
  // returned as a float.
  if (!std::isfinite(r) && std::isfinite(a) && std::isfinite(b)) number_float_exception();
  return float_new(r);
}

Value arith_add(Value a, Value b) { return arith(Arith::kAdd, a, b); }
Value arith_sub(Value a, Value b) { return arith(Arith::kSub, a, b); }
Value arith_mul(Value a, Value b) { return arith(Arith::kMul, a, b); }
Value arith_div(Value a, Value b) { return arith(Arith::kDiv, a, b); }

// A single argument is returned as it is, with no addition and no message sent, because the fold
// then has zero steps.
Value number_plus(NativeSelf) {
  int n = pop_count();
  if (n == 0) return make_small(0);
  Value last = data_pop();
  return fold_right(Arith::kAdd, n - 1, last);
}

// The fold starts from 1, so even a single argument is multiplied: (* x) with a non-number x sends
// the operator to x with 1 as argument.
Value number_times(NativeSelf) {
  int n = pop_count();
  return fold_right(Arith::kMul, n, make_small(1));
}

Value number_minus(NativeSelf) {
  int n = pop_count();
  if (n == 0) error_signal("difference", kErrTooFewArgs, make_small(0));
  if (n > 1) return fold_left(Arith::kSub, n);
  Value x = data_pop();
  // Negation is done in 32 bits because -(-32768) is 32768, outside the signed 16-bit range.
  if (is_small(x)) return integer_from_long(-static_cast<int32_t>(small(x)));
  // Subtracting from 0.0 turns 0.0 into 0.0, where a unary minus would give -0.0.
  if (is_float(x)) return float_new(0.0 - float_value(x));
  // The receiver is the small integer 0 and x is the argument, so the message is sent to the
  // number and not to x.
  return object_send1(make_small(0), op_selector(kOpMinus), x);
}

Value number_divide(NativeSelf) {
  int n = pop_count();
  if (n == 0) error_signal("quotient", kErrTooFewArgs, make_small(0));
  if (n > 1) return fold_left(Arith::kDiv, n);
  Value x = data_pop();
  // The reciprocal follows the two-operand rule: (/ 4) gives 0.25, (/ 1) gives the integer 1, and
  // (/ 0) signals the floating-point exception.
  if (is_small(x)) return arith_small(Arith::kDiv, 1, small(x));
  if (is_float(x)) return arith_double(Arith::kDiv, 1.0, float_value(x));
  return object_send1(make_small(1), op_selector(kOpDivide), x);
}

Value number_min(NativeSelf) { return extremum(true, pop_count()); }
Value number_max(NativeSelf) { return extremum(false, pop_count()); }

Value number_incr(Value x) {
  // The sum is formed in int, so 32767 + 1 does not wrap before integer_from_long receives it.
  if (is_small(x)) return integer_from_long(small(x) + 1);
  if (is_float(x)) return number_float_checked(float_value(x) + 1.0, float_value(x));
  return object_send0(x, op_selector(kOpIncr));
}

Value number_decr(Value x) {
  if (is_small(x)) return integer_from_long(small(x) - 1);
  if (is_float(x)) return number_float_checked(float_value(x) - 1.0, float_value(x));
  return object_send0(x, op_selector(kOpDecr));
}
