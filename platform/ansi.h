// The Windows ANSI code page (1252), the one text encoding inside every
// program, and its meeting with Unicode at the edges (X11, fonts, the
// terminal). The five bytes the code page leaves undefined (0x81, 0x8D,
// 0x8F, 0x90, 0x9D) stand for the C1 controls of the same value, both
// ways, so any byte string survives a trip through UTF-8.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace plat {

// The code point a byte stands for; every byte has one.
uint32_t ansi_code_point(uint8_t byte);
// The byte that stands for a code point, -1 when the code page has none.
int ansi_from_code_point(uint32_t code_point);

std::string ansi_to_utf8(std::string_view ansi);
// A code point the code page lacks becomes one `missing` byte, and so does
// each ill-formed part of the input (a stray continuation byte, a cut-off,
// overlong or surrogate sequence, anything above U+10FFFF).
std::string ansi_from_utf8(std::string_view utf8, char missing = '?');

// Case mapping of the code page: the accented capitals 0xC0..0xDE pair with
// 0xE0..0xFE (0xD7 and 0xF7 are signs), and the four letters in 0x8A..0x9F
// pair as well; 0xDF has no capital. Other bytes map to themselves.
uint8_t ansi_upper(uint8_t byte);
uint8_t ansi_lower(uint8_t byte);

}  // namespace plat
