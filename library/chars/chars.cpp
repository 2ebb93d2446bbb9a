// The character methods of Integer. A receiver or argument that is no
// character is reported under the method's own name.
#include "library/chars/chars.h"

#include <iterator>

#include "core/classes.h"
#include "core/register.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/printer.h"

namespace {

constexpr const char* kNoConversion = "conversion impossible";

inline Value truth(bool b) { return b ? interp.sym_true : nil; }

// Returns the code, 0 to 255, and otherwise reports the error under the name of the calling
// method. The last line is meant for characters only, so it relies on error_signal not returning.
int checked(const char* name, Value c) {
  if (!is_char(c)) error_signal(name, kErrNotChar, c);
  return small(c);
}

// Both ends belong to the range.
bool in(int c, int lo, int hi) { return c >= lo && c <= hi; }

// One-argument tests and conversions: a code to a code or to a truth.
using CodeTest = bool (*)(int);
using CodeMap = int (*)(int);

// Folding to upper case first lets one range test cover both cases: q is 113, becomes 81 and lies
// within 65 to 90. Codes above 127 are never alphabetic.
bool test_alphabetic(int c) { return in(char_upcase_code(c), 'A', 'Z'); }
bool test_numeric(int c) { return in(c, '0', '9'); }
bool test_upper(int c) { return in(c, 'A', 'Z'); }
bool test_lower(int c) { return in(c, 'a', 'z'); }
// Tab, line feed, form feed, carriage return and space; the vertical tab, 11, does not count.
bool test_whitespace(int c) { return c == 9 || c == 10 || c == 12 || c == 13 || c == 32; }

// The name and the test are template arguments, so that each row gets a plain function of one
// Value while the checking is written once.
template <const char* kName, CodeTest kTest>
Value char_test(Value c) {
  return truth(kTest(checked(kName, c)));
}

template <const char* kName, CodeMap kMap>
Value char_map(Value c) {
  return make_small(kMap(checked(kName, c)));
}

// A character already is its code, so for char->integer the check in char_map is all that matters.
int map_identity(int c) { return c; }

// Comparisons: the receiver is tested first, then the argument.
enum class Cmp { kEq, kLt, kGt, kLe, kGe };

// With kFold both codes are raised to upper case before comparing. For a (97) and B (66), char<?
// is false, but char-ci<? compares 65 with 66 and is true.
template <const char* kName, Cmp kOp, bool kFold>
Value char_compare(Value a, Value b) {
  int x = checked(kName, a);
  int y = checked(kName, b);
  if (kFold) x = char_upcase_code(x), y = char_upcase_code(y);
  switch (kOp) {
    case Cmp::kEq: return truth(x == y);
    case Cmp::kLt: return truth(x < y);
    case Cmp::kGt: return truth(x > y);
    case Cmp::kLe: return truth(x <= y);
    case Cmp::kGe: return truth(x >= y);
  }
  // No Cmp value gets here; the return only closes the path after the switch.
  return nil;
}

Value char_charp(Value c) { return truth(is_char(c)); }

Value char_integer_to_char(Value c) {
  // This test must precede the next one, because is_char also fails for a value that is no small
  // integer. So 300 is reported as an impossible conversion, and a string as not an integer.
  if (!is_small(c)) error_signal("integer->char", kErrNotInteger, c);
  if (!is_char(c)) error_signal("integer->char", kNoConversion, c);
  return c;
}

// The character 0 writes nothing, as an empty C string.
Value char_write(Value c) {
  int code = checked("write-char", c);
  if (code != 0) {
    // The buffer has no terminating zero, hence the explicit length of 1 on the next line.
    char text[1] = {static_cast<char>(code)};
    printer_output(std::string_view(text, 1), 0);
  }
  return c;
}

// Registered on Integer, so it answers copy for integers outside the character range too and does
// no check.
Value integer_copy(Value c) { return c; }

// The reported names, one constant each, as template arguments.
constexpr char kEq[] = "char=?", kLt[] = "char<?", kGt[] = "char>?", kLe[] = "char<=?", kGe[] = "char>=?";
// Named arrays are needed because a string literal cannot itself be a template argument.
constexpr char kCiEq[] = "char-ci=?", kCiLt[] = "char-ci<?", kCiGt[] = "char-ci>?", kCiLe[] = "char-ci<=?",
               kCiGe[] = "char-ci>=?";
constexpr char kUp[] = "char-upcase", kDown[] = "char-downcase", kAlpha[] = "char-alphabetic?",
               kNum[] = "char-numeric?", kUpperP[] = "char-upper-case?", kLowerP[] = "char-lower-case?",
               kWhite[] = "char-whitespace?", kToInt[] = "char->integer";

#define M NATIVE_ROW

const NativeRow kCharMethods[] = {
    M("char?", kSubr1, char_charp),
    M(kEq, kSubr2, (char_compare<kEq, Cmp::kEq, false>)),
    M(kLt, kSubr2, (char_compare<kLt, Cmp::kLt, false>)),
    M(kGt, kSubr2, (char_compare<kGt, Cmp::kGt, false>)),
    M(kLe, kSubr2, (char_compare<kLe, Cmp::kLe, false>)),
    M(kGe, kSubr2, (char_compare<kGe, Cmp::kGe, false>)),
    M(kCiEq, kSubr2, (char_compare<kCiEq, Cmp::kEq, true>)),
    M(kCiLt, kSubr2, (char_compare<kCiLt, Cmp::kLt, true>)),
    M(kCiGt, kSubr2, (char_compare<kCiGt, Cmp::kGt, true>)),
    M(kCiLe, kSubr2, (char_compare<kCiLe, Cmp::kLe, true>)),
    M(kCiGe, kSubr2, (char_compare<kCiGe, Cmp::kGe, true>)),
    M(kUp, kSubr1, (char_map<kUp, char_upcase_code>)),
    M(kDown, kSubr1, (char_map<kDown, char_downcase_code>)),
    M(kAlpha, kSubr1, (char_test<kAlpha, test_alphabetic>)),
    M(kNum, kSubr1, (char_test<kNum, test_numeric>)),
    M(kUpperP, kSubr1, (char_test<kUpperP, test_upper>)),
    M(kLowerP, kSubr1, (char_test<kLowerP, test_lower>)),
    M(kWhite, kSubr1, (char_test<kWhite, test_whitespace>)),
    M(kToInt, kSubr1, (char_map<kToInt, map_identity>)),
    M("integer->char", kSubr1, char_integer_to_char),
    M("write-char", kSubr1, char_write),
    M("copy", kSubr1, integer_copy),
};

#undef M

}  // namespace

// The is_small test guards the calls of small after it.
bool is_char(Value v) { return is_small(v) && small(v) >= 0 && small(v) <= 255; }

// In ASCII the two cases lie 32 apart: a is 97 and A is 65. Other codes come back unchanged.
int char_upcase_code(int c) { return in(c, 'a', 'z') ? c - 32 : c; }
int char_downcase_code(int c) { return in(c, 'A', 'Z') ? c + 32 : c; }

// The receiver can be any integer, which is why the handlers check the range themselves.
void chars_init() {
  register_methods(interp.class_Integer, kCharMethods);
}
