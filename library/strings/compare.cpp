// String comparisons: bytes as unsigned values, a proper prefix first; the
// -ci forms compare as if both were upper-cased (only a..z change).
#include <cstring>

#include "core/errors.h"
#include "core/strings.h"
#include "library/strings/strings.h"

namespace {

inline Value truth(bool b) { return b ? interp.sym_true : nil; }

inline unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? static_cast<unsigned char>(c - 32) : c; }

// strcmp on the two texts, or on their upper-cased forms; no copy is made,
// so strings of any length compare.
int compare_bytes(Value s, Value t, bool fold) {
  const auto* a = reinterpret_cast<const unsigned char*>(string_chars(s));
  const auto* b = reinterpret_cast<const unsigned char*>(string_chars(t));
  size_t na = string_length(s), nb = string_length(t);
  for (size_t i = 0;; ++i) {
    unsigned ca = i < na ? a[i] : 0, cb = i < nb ? b[i] : 0;
    if (fold) ca = upper(static_cast<unsigned char>(ca)), cb = upper(static_cast<unsigned char>(cb));
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
}

int ordered(const char* name, Value s, Value t, bool fold) {
  string_check(name, s);
  string_check(name, t);
  return compare_bytes(s, t, fold);
}

}  // namespace

void string_check(const char* name, Value s) {
  if (!is_string(s)) error_signal(name, kErrNotString, s);
}

Value string_equal(Value s, Value t) {
  if (!is_string(s) || !is_string(t)) return nil;
  return truth(compare_bytes(s, t, false) == 0);
}

Value string_less(Value s, Value t) { return truth(ordered("string<", s, t, false) < 0); }
Value string_less_eq(Value s, Value t) { return truth(ordered("string<=", s, t, false) <= 0); }
Value string_greater(Value s, Value t) { return truth(ordered("string>", s, t, false) > 0); }
Value string_greater_eq(Value s, Value t) { return truth(ordered("string>=", s, t, false) >= 0); }

Value string_ci_equal(Value s, Value t) { return truth(ordered("string-ci=", s, t, true) == 0); }
Value string_ci_less(Value s, Value t) { return truth(ordered("string-ci<", s, t, true) < 0); }
Value string_ci_less_eq(Value s, Value t) { return truth(ordered("string-ci<=", s, t, true) <= 0); }
Value string_ci_greater(Value s, Value t) { return truth(ordered("string-ci>", s, t, true) > 0); }
Value string_ci_greater_eq(Value s, Value t) { return truth(ordered("string-ci>=", s, t, true) >= 0); }
