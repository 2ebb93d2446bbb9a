// Number text, both ways, never through the C library's locale.
#include <cstdlib>
#include <charconv>
#include <cstring>
#include <string>

#include "core/format.h"
#include "core/memory.h"
#include "core/strings.h"
#include "library/numbers/numbers.h"

namespace {

bool digit(char c) { return c >= '0' && c <= '9'; }

// atof's blanks: space, tab, newline, vertical tab, form feed, return.
bool blank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// The power of ten of the number's leading digit, roughly: enough to tell an
// overflow from an underflow.
long number_decimal_exponent(const char* p, const char* end) {
  long exp10 = 0;
  bool seen = false, fraction = false;
  for (; p < end && *p != 'e' && *p != 'E'; ++p) {
    if (*p == '.') {
      fraction = true;
    } else if (*p != '0' || seen) {
      if (!seen && fraction) --exp10;
      seen = true;
      if (!fraction) ++exp10;
    } else if (fraction) {
      --exp10;
    }
  }
  if (!seen) return -1;
  if (p < end) exp10 += std::strtol(p + 1, nullptr, 10);
  return exp10;
}

}  // namespace

int number_format(Value x, char* out, int size) {
  if (is_small(x)) {
    auto r = std::to_chars(out, out + size - 1, static_cast<int>(small(x)));
    *r.ptr = '\0';
    return static_cast<int>(r.ptr - out);
  }
  if (is_float(x)) return format_g(float_value(x), out, static_cast<size_t>(size));
  out[0] = '\0';
  return 0;
}

Value number_to_string(Value x) {
  if (!is_number(x)) return nil;
  char buf[100];
  number_format(x, buf, sizeof buf);
  return string_from_cstr(buf);
}

// Takes the longest prefix of the form [sign] digits [. digits] [e [sign]
// digits] (at least one digit before the exponent) and converts it.
double number_parse_prefix(const char* text, bool* overflow) {
  *overflow = false;
  const char* p = text;
  while (blank(*p)) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  const char* start = p;
  int digits = 0;
  while (digit(*p)) ++p, ++digits;
  if (*p == '.') {
    ++p;
    while (digit(*p)) ++p, ++digits;
  }
  if (digits == 0) return 0.0;
  if (*p == 'e' || *p == 'E') {
    const char* e = p + 1;
    if (*e == '+' || *e == '-') ++e;
    if (digit(*e)) {
      while (digit(*e)) ++e;
      p = e;
    }
  }
  double d = 0.0;
  auto r = std::from_chars(start, p, d, std::chars_format::general);
  if (r.ec == std::errc::result_out_of_range) {
    // Too small gives 0, as atof; too large is an overflow.
    if (number_decimal_exponent(start, p) > 0) *overflow = true;
    d = 0.0;
  }
  return negative ? -d : d;
}
