// doEach and select call Zub code on each character; string-append joins
// strings. Bodies are fetched again after every call and allocation.
#include <cstring>

#include "core/become.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/memory.h"
#include "core/strings.h"
#include "core/zone.h"
#include "library/strings/strings.h"

namespace {

// The length is taken once, the string pinned against become; each character is read at its step, so a change
// made by the procedure to a character not yet visited is seen. The visit
// goes from the last character to the first.
template <bool kSelect>
Value string_visit(Value s, Value proc) {
  size_t n = string_length(s);
  WalkPin pin(s);
  Value answer = nil;
  for (size_t i = n; i-- > 0;) {
    Value c = make_small(body_bytes(s)[i]);
    Value r = funcall1(proc, c);
    if (!kSelect) answer = cons(r, answer);
    else if (!is_nil(r)) answer = cons(c, answer);
  }
  return answer;
}

}  // namespace

Value string_do_each(Value s, Value proc) { return string_visit<false>(s, proc); }
Value string_select(Value s, Value proc) { return string_visit<true>(s, proc); }

// The values stay on the data stack (reachable) through the checks and the
// copy; the first that is not a String, from the last back, is reported.
Value string_append(NativeSelf) {
  int n = small(data_pop());
  int32_t base = interp.data_top - n + 1;
  if (n < 1 || base < 1) error_signal("interpret", kErrDataStackEmpty, nil);
  int64_t total = 1;
  for (int i = n - 1; i >= 0; --i) {
    Value v = interp.data_stack[base + i];
    if (!is_string(v)) error_signal("concat", kErrNotString, v);
    total += static_cast<int64_t>(string_length(v));
  }
  if (total > kMaxStringLength + 1) error_signal("concat", kErrStringTooLong, integer_from_long(total));
  Value r = object_alloc(interp.class_String, static_cast<int32_t>((total + 3) / 4));
  size_t at = 0;
  for (int i = 0; i < n; ++i) {
    Value v = interp.data_stack[base + i];
    size_t len = string_length(v);
    std::memcpy(body_bytes(r) + at, string_chars(v), len);
    at += len;
  }
  interp.data_top = base - 1;
  return r;
}
