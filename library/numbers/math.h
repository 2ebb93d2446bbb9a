// The mathematical builtins: rounding, parity and sign, integer division,
// the pseudo-random generator and the functions of the C library.
#pragma once

#include "core/value.h"

Value math_abs(Value x);
Value math_ceiling(Value x);
Value math_floor(Value x);
Value math_round(Value x);
Value math_truncate(Value x);
Value math_evenp(Value x);
Value math_oddp(Value x);
Value math_negativep(Value x);
Value math_positivep(Value x);
Value math_zerop(Value x);
Value math_random(Value n);
Value math_quotient(Value a, Value b);
Value math_remainder(Value a, Value b);
Value math_sqrt(Value x);
Value math_acos(Value x);
Value math_asin(Value x);
Value math_atan(Value x);
Value math_cos(Value x);
Value math_cosh(Value x);
Value math_exp(Value x);
Value math_log(Value x);
Value math_log10(Value x);
Value math_tan(Value x);
Value math_tanh(Value x);
Value math_sin(Value x);
Value math_sinh(Value x);
Value math_atan2(Value y, Value x);
Value math_pow(Value x, Value y);

// One draw of the generator: 0 to 32767.
int math_random_draw();

// The nearest integer, ties to the even one, as round does it.
double math_round_even(double x);
