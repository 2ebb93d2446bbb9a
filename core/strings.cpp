/*
 * Keeps text in zone bodies as NUL-terminated bytes, so a string's length is found by searching
 * its body and is not stored.
 */
#include "core/strings.h"

#include <cstring>

#include "core/errors.h"

bool is_string(Value v) {
  return is_cell(v) && cell_type(v) == kObject && cell(v).w0 == interp.class_String.bits;
}

Value string_from_bytes(std::string_view text) {
  // A NUL inside the text ends the string, as it does for every string.
  size_t n = text.find('\0');
  if (n == std::string_view::npos) n = text.size();
  if (n > static_cast<size_t>(kMaxStringLength))
    error_signal("make-string", ErrorMessage[kErrStringTooLong], integer_from_long(static_cast<int64_t>(n) + 1));
  // Rounds the text and its NUL up to whole 4-byte slots: 3 characters take one slot, 4 take two.
  Value s = object_alloc(interp.class_String, static_cast<int32_t>((n + 1 + 3) / 4));
  std::memcpy(body_bytes(s), text.data(), n);
  return s;
}

Value string_from_cstr(const char* text) { return string_from_bytes(std::string_view(text, std::strlen(text))); }

const char* string_chars(Value s) { return reinterpret_cast<const char*>(body_bytes(s)); }

size_t string_length(Value s) {
  size_t cap = static_cast<size_t>(body_slot_count(s)) * 4;
  // The search stops at the body's end, so a body without a NUL counts in full.
  const void* nul = std::memchr(body_bytes(s), 0, cap);
  return nul ? static_cast<const unsigned char*>(nul) - body_bytes(s) : cap;
}
