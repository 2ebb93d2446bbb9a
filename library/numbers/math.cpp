// The mathematical builtins. Unlike the generic arithmetic they send no
// message: anything but a number is refused under the builtin's own name.
#include "library/numbers/math.h"

#include <cmath>

#include "core/errors.h"
#include "core/memory.h"
#include "library/numbers/numbers.h"

namespace {

constexpr const char* kNullArgument = "null argument";
constexpr const char* kBadNumber = "nombre invalide";
constexpr const char* kNegativeArgument = "argument negatif";

inline Value truth(bool b) { return b ? interp.sym_true : nil; }

// The common check: nil first, then anything that is not a number.
double math_arg(const char* name, Value x) {
  // nil is no number either, so it has to be tested first to get its own message.
  if (is_nil(x)) error_signal(name, kNullArgument, nil);
  if (!is_number(x)) error_signal(name, kErrNotNumber, x);
  return number_value(x);
}

// A small integer is already whole and comes back unchanged. A rounded float becomes a small
// integer when it fits: floor of 2.7 gives 2, while floor of 40000.7 gives the float 40000.0.
Value math_rounded(const char* name, Value x, double (*fn)(double)) {
  math_arg(name, x);
  if (is_small(x)) return x;
  return number_from_integral(fn(float_value(x)));
}

Value math_function(const char* name, Value x, double (*fn)(double)) {
  double d = math_arg(name, x);
  // A finite argument outside the function's domain signals the floating-point exception: acos of
  // 2 yields a NaN and log of 0 yields minus infinity.
  return number_float_checked(fn(d), d);
}

// The two-argument functions refuse a non-number with both arguments.
void math_args2(const char* name, Value a, Value b, double* da, double* db) {
  if (is_nil(a) || is_nil(b)) error_signal(name, kNullArgument, nil);
  // The error carries both arguments as one pair, so the message does not single out the wrong
  // one.
  if (!is_number(a) || !is_number(b)) error_signal(name, kErrNotNumber, cons(a, b));
  *da = number_value(a);
  *db = number_value(b);
}

// quotient and remainder: small integers only, the divisor not zero.
void math_int_args(const char* name, Value a, Value b) {
  if (is_nil(a) || is_nil(b)) error_signal(name, kNullArgument, nil);
  // Returning from here is the only normal way out, which guarantees that both arguments are small
  // integers and b is not zero. The callers rely on this when they divide without further tests.
  if (is_small(a)) {
    if (is_float(b) || (is_small(b) && small(b) == 0)) error_signal(name, msg::kBadParameter, b);
    if (!is_small(b)) error_signal(name, kErrNotNumber, b);
    return;
  }
  // A float first argument is a bad parameter whatever b is, apart from nil, which was refused
  // above.
  if (is_float(a)) error_signal(name, msg::kBadParameter, a);
  error_signal(name, kErrNotNumber, a);
}

// Works on doubles of any size, without a cast to an integer type. 3 gives 2 * trunc(1.5) = 2 and
// is not even; -4 gives 2 * trunc(-2.0) = -4 and is.
bool math_even_test(double x) { return x == 2.0 * std::trunc(x / 2.0); }

}  // namespace

// Splits x into its whole part i and a fraction f of the same sign, then moves away from zero if f
// is beyond one half, or exactly one half with i odd: 2.5 gives 2, 3.5 gives 4, -3.5 gives -4. For
// an infinity f is a NaN, all tests fail and i is returned.
double math_round_even(double x) {
  double i = std::trunc(x);
  double f = x - i;
  bool even = std::fmod(i, 2.0) == 0.0;
  if (f >= 0) {
    if (f > 0.5 || (f == 0.5 && !even)) return i + 1;
    return i;
  }
  if (-f > 0.5 || (-f == 0.5 && !even)) return i - 1;
  return i;
}

Value math_abs(Value x) {
  double d = math_arg("abs", x);
  // The value is widened before negation, since the absolute value of -32768 does not fit in 16
  // bits.
  if (is_small(x)) return integer_from_long(small(x) < 0 ? -static_cast<int32_t>(small(x)) : small(x));
  return float_new(std::fabs(d));
}

// Each std function is overloaded; the parameter type of math_rounded selects the double version.
Value math_ceiling(Value x) { return math_rounded("ceiling", x, std::ceil); }
Value math_floor(Value x) { return math_rounded("floor", x, std::floor); }
Value math_truncate(Value x) { return math_rounded("truncate", x, std::trunc); }
Value math_round(Value x) { return math_rounded("round", x, math_round_even); }

Value math_evenp(Value x) { return truth(math_even_test(math_arg("even?", x))); }
Value math_oddp(Value x) { return truth(!math_even_test(math_arg("odd?", x))); }
Value math_negativep(Value x) { return truth(math_arg("negative?", x) < 0); }
Value math_positivep(Value x) { return truth(math_arg("positive?", x) > 0); }

// 0.0 and -0.0 are both zero.
Value math_zerop(Value x) {
  double d = math_arg("zero?", x);
  return truth(is_small(x) ? small(x) == 0 : d == 0.0);
}

int math_random_draw() {
  // The state lives in interp, so all callers draw from one sequence and each draw changes what
  // the next caller gets.
  interp.random_state = interp.random_state * 22695477u + 1u;
  // The result takes bits 16 to 30 of the state, leaving out the low bits, which in a generator of
  // this kind repeat with short periods.
  return static_cast<int>((interp.random_state >> 16) & 0x7FFFu);
}

Value math_random(Value n) {
  if (is_nil(n)) error_signal("random", kNullArgument, nil);
  if (is_float(n)) error_signal("random", kBadNumber, n);
  if (!is_small(n) || small(n) < 0) error_signal("random", kErrNotNumber, n);
  // The bound is included: n = 5 takes the draw modulo 6 and gives 0 to 5. n = 0 gives 0 but still
  // advances the generator.
  return make_small(math_random_draw() % (small(n) + 1));
}

Value math_quotient(Value a, Value b) {
  math_int_args("quotient", a, b);
  // Division truncates toward zero: -7 by 2 gives -3, and math_remainder gives -1, so quotient *
  // divisor + remainder restores -7. The 32-bit width matters for -32768 / -1 = 32768.
  return integer_from_long(static_cast<int32_t>(small(a)) / small(b));
}

Value math_remainder(Value a, Value b) {
  math_int_args("remainder", a, b);
  return integer_from_long(static_cast<int32_t>(small(a)) % small(b));
}

Value math_sqrt(Value x) {
  double d = math_arg("sqrt", x);
  // Negative numbers are refused here with their own message, before the root could yield a NaN.
  // The result is a float even for a perfect square: 4 gives 2.0.
  if (d < 0) error_signal("sqrt", kNegativeArgument, x);
  return float_new(std::sqrt(d));
}

Value math_acos(Value x) { return math_function("acos", x, std::acos); }
Value math_asin(Value x) { return math_function("asin", x, std::asin); }
Value math_atan(Value x) { return math_function("atan", x, std::atan); }
Value math_cos(Value x) { return math_function("cos", x, std::cos); }
Value math_cosh(Value x) { return math_function("cosh", x, std::cosh); }
Value math_exp(Value x) { return math_function("exp", x, std::exp); }
Value math_log(Value x) { return math_function("log", x, std::log); }
Value math_log10(Value x) { return math_function("log10", x, std::log10); }
Value math_tan(Value x) { return math_function("tan", x, std::tan); }
Value math_tanh(Value x) { return math_function("tanh", x, std::tanh); }
Value math_sin(Value x) { return math_function("sin", x, std::sin); }
Value math_sinh(Value x) { return math_function("sinh", x, std::sinh); }

// The ordinate comes first, as in the C function, and both signs choose the quadrant.
Value math_atan2(Value y, Value x) {
  double dy, dx;
  math_args2("atan2", y, x, &dy, &dx);
  return number_float_checked(std::atan2(dy, dx), dy, dx);
}

Value math_pow(Value x, Value y) {
  double dx, dy;
  math_args2("pow", x, y, &dx, &dy);
  // Finite operands without a finite real result signal the exception, such as 0 to the power -1
  // or -8 to the power 0.5.
  return number_float_checked(std::pow(dx, dy), dx, dy);
}
