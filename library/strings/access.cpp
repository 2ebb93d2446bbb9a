// Length, indexing, byte searches, substrings and partial comparison.
#include <cstring>
#include <string>

#include "core/errors.h"
#include "core/memory.h"
#include "core/strings.h"
#include "library/strings/strings.h"

namespace {

inline Value truth(bool b) { return b ? interp.sym_true : nil; }

int index_arg(const char* name, Value i) {
  if (!is_small(i)) error_signal(name, kErrNotInteger, i);
  return small(i);
}

// An index inside the string; the value reported is the list (string index).
size_t checked_index(const char* name, Value s, Value i) {
  string_check(name, s);
  int k = index_arg(name, i);
  if (k < 0 || static_cast<size_t>(k) >= string_length(s)) error_signal(name, kErrBadField, cons(s, cons(i, nil)));
  return static_cast<size_t>(k);
}

// A byte matches a character by its unsigned value (233) and by the signed
// one a port's read answers for it (-23).
bool byte_matches(unsigned char b, Value c) {
  if (!is_small(c)) return false;
  int v = small(c);
  return v == b || v == static_cast<signed char>(b);
}

int count_matches(Value s, Value c) {
  const auto* p = reinterpret_cast<const unsigned char*>(string_chars(s));
  size_t n = string_length(s);
  int count = 0;
  for (size_t i = 0; i < n; ++i)
    if (byte_matches(p[i], c)) ++count;
  return count;
}

}  // namespace

Value string_method_length(Value s) { return make_small(static_cast<int32_t>(string_length(s))); }

Value string_bytevector_length(Value v) { return integer_from_long(static_cast<int64_t>(body_slot_count(v)) * 4); }

Value string_at(Value s, Value i) {
  size_t k = checked_index("at", s, i);
  return make_small(reinterpret_cast<const unsigned char*>(string_chars(s))[k]);
}

// Stores the low 8 bits; a 0 shortens the string.
Value string_atput(Value s, Value i, Value c) {
  size_t k = checked_index("atput", s, i);
  if (!is_small(c)) error_signal("atput", kErrNotChar, c);
  body_bytes(s)[k] = static_cast<unsigned char>(c.bits & 0xFF);
  return c;
}

Value string_includes(Value s, Value c) { return truth(count_matches(s, c) > 0); }
Value string_occurrences(Value s, Value c) { return make_small(count_matches(s, c)); }

// A start outside the string gives the empty string; a negative count or
// one beyond the end takes the rest.
Value string_substring(Value s, Value start, Value count) {
  string_check("substring", s);
  int from = index_arg("substring", start);
  int k = index_arg("substring", count);
  size_t len = string_length(s);
  if (from < 0 || static_cast<size_t>(from) > len) return string_from_bytes("");
  size_t n = len - static_cast<size_t>(from);
  if (k >= 0 && static_cast<size_t>(k) < n) n = static_cast<size_t>(k);
  std::string part(string_chars(s) + from, n);
  return string_from_bytes(part);
}

Value string_last(Value s) {
  size_t n = string_length(s);
  if (n == 0) error_signal("last", kErrBadMethod, s);
  return make_small(reinterpret_cast<const unsigned char*>(string_chars(s))[n - 1]);
}

// spec holds a position digit and a count digit: whether the count
// characters of s from the position equal the first ones of t. A position
// beyond the end of s answers nil.
Value string_sub_equal(Value s, Value spec, Value t) {
  const char* name = "subEqual?";
  string_check(name, s);
  string_check(name, spec);
  string_check(name, t);
  if (string_length(spec) < 2) error_signal(name, msg::kBadParameter, spec);
  int p = static_cast<signed char>(string_chars(spec)[0]) - '0';
  int k = static_cast<signed char>(string_chars(spec)[1]) - '0';
  if (p < 0 || k < 0) return nil;
  if (static_cast<size_t>(p) > string_length(s)) return nil;
  return truth(std::strncmp(string_chars(s) + p, string_chars(t), static_cast<size_t>(k)) == 0);
}
