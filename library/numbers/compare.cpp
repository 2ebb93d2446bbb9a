// Numeric comparisons, the equality predicates and the number predicates.
#include "core/classes.h"
#include "core/memory.h"
#include "library/numbers/numbers.h"

namespace {

// Falsehood is nil itself, not a symbol of its own.
inline Value truth(bool b) { return b ? interp.sym_true : nil; }

enum class Cmp { kGreater, kLess, kGreaterEq, kLessEq };

// Indexed by the value of Cmp, so both lists must keep the same order.
const OperatorSelector kCmpSelector[] = {kOpGreater, kOpLess, kOpGreaterEq, kOpLessEq};

// Instantiated for int and for double. With a NaN operand all four comparisons are false.
template <typename T>
bool compare(Cmp op, T a, T b) {
  switch (op) {
    case Cmp::kGreater: return a > b;
    case Cmp::kLess: return a < b;
    case Cmp::kGreaterEq: return a >= b;
    case Cmp::kLessEq: return a <= b;
  }
  return false;
}

// Two small integers compare as int and any other pair of numbers as double, so 2 and 2.0 satisfy
// >=. When a message is sent, its answer is returned unchanged and need not be the truth symbol or
// nil.
Value number_compare(Cmp op, Value a, Value b) {
  if (is_small(a) && is_small(b)) return truth(compare<int>(op, small(a), small(b)));
  if (is_number(a) && is_number(b)) return truth(compare<double>(op, number_value(a), number_value(b)));
  return object_send1(a, interp.operator_selectors[kCmpSelector[static_cast<int>(op)]], b);
}

}  // namespace

Value number_greater(Value a, Value b) { return number_compare(Cmp::kGreater, a, b); }
Value number_less(Value a, Value b) { return number_compare(Cmp::kLess, a, b); }
Value number_greater_eq(Value a, Value b) { return number_compare(Cmp::kGreaterEq, a, b); }
Value number_less_eq(Value a, Value b) { return number_compare(Cmp::kLessEq, a, b); }

// No numeric conversion: 2 and 2.0 are different.
bool number_eqv_test(Value a, Value b) {
  // The identity test comes first, so a float is eqv to itself even if it is a NaN. Two separate
  // floats are then compared by value.
  if (a == b) return true;
  return is_float(a) && is_float(b) && float_value(a) == float_value(b);
}

Value number_eq(Value a, Value b) { return truth(a == b); }
Value number_neq(Value a, Value b) { return truth(a != b); }
Value number_eqv(Value a, Value b) { return truth(number_eqv_test(a, b)); }

// Kept as the exact negation of number_eqv_test: the same value gives nil, 2 against 2.0 gives
// true, and two distinct NaN floats give true.
Value number_neqv(Value a, Value b) {
  if (a == b) return nil;
  if (!is_float(a) || !is_float(b)) return interp.sym_true;
  return truth(float_value(a) != float_value(b));
}

Value number_numberp(Value x) { return truth(is_number(x)); }
Value number_floatp(Value x) { return truth(is_float(x)); }
// Looks at the representation, not the value: the float 2.0 is not an integer here.
Value number_integerp(Value x) { return truth(is_small(x)); }
