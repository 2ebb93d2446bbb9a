// Numbers: small integers and floats, the generic arithmetic that sends the
// operator to a non-number, comparisons and the equality predicates.
#pragma once

#include "core/native.h"
#include "core/value.h"

// Places of the operator selectors in interp.operator_selectors.
enum OperatorSelector : int {
  kOpEqual = 0, kOpDecr = 1, kOpIncr = 2, kOpMinus = 3, kOpPlus = 4, kOpTimes = 5,
  kOpDivide = 6, kOpGreater = 7, kOpLess = 8, kOpGreaterEq = 9, kOpLessEq = 10, kOpNotEqual = 11,
};

bool is_number(Value v);

// The number as a double: a small integer's signed 16-bit value or a float's.
double number_value(Value v);

// An integral double as a number: a small integer within -32766..32766,
// else the float of that value (whatever its size).
Value number_from_integral(double d);

// "exception dans les flottants" under eval, as the floating-point unit
// reported a zero divisor or an overflow.
[[noreturn]] void number_float_exception();

// A new float for a result computed from finite operands: a non-finite
// result is the floating-point exception.
Value number_float_checked(double r, double a, double b = 0.0);

// a + b, a - b, a * b, a / b: small integers exactly, floats in double
// precision, anything else by sending the operator to a.
Value arith_add(Value a, Value b);
Value arith_sub(Value a, Value b);
Value arith_mul(Value a, Value b);
Value arith_div(Value a, Value b);

// Builtins + - * / min max (kind 8), 1+ 1- (kind 5).
Value number_plus(NativeSelf self);
Value number_minus(NativeSelf self);
Value number_times(NativeSelf self);
Value number_divide(NativeSelf self);
Value number_min(NativeSelf self);
Value number_max(NativeSelf self);
Value number_incr(Value x);
Value number_decr(Value x);

// Comparisons > < >= <= (kind 6): numbers compared, others sent the operator.
Value number_greater(Value a, Value b);
Value number_less(Value a, Value b);
Value number_greater_eq(Value a, Value b);
Value number_less_eq(Value a, Value b);

// eq? neq? eqv? (also =) neqv? (also <>).
bool number_eqv_test(Value a, Value b);
Value number_eq(Value a, Value b);
Value number_neq(Value a, Value b);
Value number_eqv(Value a, Value b);
Value number_neqv(Value a, Value b);

// number? float? integer?
Value number_numberp(Value x);
Value number_floatp(Value x);
Value number_integerp(Value x);

// The printed form as a new String ("%d" or "%g"); nil for a non-number.
// The handler of number->string and of asString on Smallint and Float.
Value number_to_string(Value x);

// The text of a number as number->string writes it; answers the length.
int number_format(Value x, char* out, int size);

// The number at the start of the text as the C library's atof reads it
// (blanks, sign, digits, fraction, exponent; no number gives 0), without
// depending on the locale. overflow is set when the value is too large.
double number_parse_prefix(const char* text, bool* overflow);
