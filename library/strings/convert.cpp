// Conversions of a String: to a list, a number, a symbol, its words, a
// Vector, a Bag or a Set of its characters.
#include <cmath>
#include <string>

#include "core/classes.h"
#include "core/memory.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "core/zone.h"
#include "library/numbers/numbers.h"
#include "library/strings/strings.h"

namespace {

// The characters are copied out first: every cons may move the body.
std::string string_text(Value s) { return std::string(string_chars(s), string_length(s)); }

Value chars_list(const std::string& text) {
  Value l = nil;
  for (size_t i = text.size(); i-- > 0;) l = cons(make_small(static_cast<unsigned char>(text[i])), l);
  return l;
}

bool is_word_end(char c) { return c == ' ' || c == '\n' || c == '\r'; }

Value collection_of(Value cls, Value content) {
  Value c = instance_new(cls, nil);
  slot_set(c, kCollectionContent, content);
  return c;
}

}  // namespace

Value string_to_list(Value s) { return chars_list(string_text(s)); }

// As atof: an integral value becomes an integer (a float beyond the small
// integers), anything else a float; text that is no number gives 0.
Value string_to_number(Value s) {
  std::string text = string_text(s);
  bool overflow = false;
  double d = number_parse_prefix(text.c_str(), &overflow);
  if (overflow) number_float_exception();
  if (std::floor(d) == d) return number_from_integral(d);
  return float_new(d);
}

Value string_as_string(Value s) { return s; }

Value string_as_symbol(Value s) { return symbol_intern(string_text(s).c_str()); }

// Words end at a space, a newline or a return; spaces before a word are
// skipped, one ending character is taken after it, empty runs make none.
Value string_words(Value s) {
  std::string text = string_text(s);
  ListBuilder words;
  size_t i = 0, n = text.size();
  while (i < n) {
    while (i < n && text[i] == ' ') ++i;
    if (i >= n) break;
    size_t start = i;
    while (i < n && !is_word_end(text[i])) ++i;
    if (i > start) {
      words.add(string_from_bytes(std::string_view(text).substr(start, i - start)));
    }
    if (i < n) ++i;
  }
  return words.head;
}

Value string_as_vector(Value s) {
  std::string text = string_text(s);
  Value v = object_alloc(interp.class_Vector, static_cast<int32_t>(text.size()));
  for (size_t i = 0; i < text.size(); ++i) slot_set(v, static_cast<int>(i), make_small(static_cast<unsigned char>(text[i])));
  return v;
}

Value string_as_bag(Value s) { return collection_of(interp.class_Bag, chars_list(string_text(s))); }

// The distinct characters in the order of their first occurrence.
Value string_as_set(Value s) {
  std::string text = string_text(s);
  std::string kept;
  bool seen[256] = {};
  for (char c : text) {
    auto b = static_cast<unsigned char>(c);
    if (!seen[b]) kept += c;
    seen[b] = true;
  }
  return collection_of(interp.class_Set, chars_list(kept));
}
