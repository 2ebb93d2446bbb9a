// list, vector, make-string and string: makers from arguments on the data
// stack. The texts are sized to the request, not to a fixed buffer.
#include <cmath>
#include <string>

#include "core/errors.h"
#include "core/eval.h"
#include "core/memory.h"
#include "core/strings.h"
#include "core/zone.h"
#include "library/lists/lists.h"

namespace {

int pop_count() { return small(data_pop()); }

// The length of make-string: a small integer from 0; beyond the longest
// String it is that limit's error.
int string_length_arg(Value n) {
  // 32767 and above can only be floats: they are lengths beyond the limit.
  if (is_float(n) && float_value(n) > kMaxStringLength && float_value(n) == std::floor(float_value(n)))
    error_signal("make-string", kErrStringTooLong, float_new(float_value(n) + 1));
  if (!is_small(n)) error_signal("make-string", kErrNotInteger, n);
  if (small(n) < 0) error_signal("make-string", msg::kBadParameter, n);
  if (small(n) > kMaxStringLength) error_signal("make-string", kErrStringTooLong, integer_from_long(small(n) + 1));
  return small(n);
}

}  // namespace

Value list_list(NativeSelf) {
  int n = pop_count();
  Value l = nil;
  for (int i = 0; i < n; ++i) l = cons(data_pop(), l);
  return l;
}

// The values stay on the data stack while the vector is made.
Value list_vector(NativeSelf) {
  int n = pop_count();
  if (n < 0 || n > interp.data_top) error_signal("interpret", kErrDataStackEmpty, nil);
  Value v = object_alloc(interp.class_Vector, n);
  for (int i = n - 1; i >= 0; --i) slot_set(v, i, data_pop());
  return v;
}

// (make-string n c) fills with c, (make-string n) with spaces.
Value list_make_string(NativeSelf) {
  int k = static_cast<int16_t>(pop_count());
  if (k == 0) error_signal("make-string", kErrTooFewArgs, make_small(0));
  if (k < 0 || k > 2) error_signal("make-string", kErrWrongArgCount, make_small(k));
  char fill = ' ';
  if (k == 2) {
    Value c = data_pop();
    fill = static_cast<char>(c.bits & 0xFF);
  }
  int n = string_length_arg(data_pop());
  return string_from_bytes(std::string(static_cast<size_t>(n), fill));
}

// The first argument is the first character; a 0 ends the text there.
Value list_string(NativeSelf) {
  int n = pop_count();
  if (n == 0) error_signal("string", kErrTooFewArgs, make_small(0));
  if (n < 0 || n > interp.data_top) error_signal("interpret", kErrDataStackEmpty, nil);
  std::string text(static_cast<size_t>(n), '\0');
  for (int i = n - 1; i >= 0; --i) {
    Value c = data_pop();
    text[static_cast<size_t>(i)] = static_cast<char>(c.bits & 0xFF);
  }
  return string_from_bytes(text);
}
