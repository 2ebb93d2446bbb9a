// Windows ANSI and UTF-8. Outside 0x80..0x9F a byte is the Latin-1 code
// point of the same value; inside, the code page has its own table.
#include "platform/ansi.h"

namespace plat {
namespace {

// 0x80..0x9F; the undefined five keep their own value as C1 controls.
constexpr uint16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The well-formed lead bytes, with the range their second byte must lie in
// (which rules out overlong forms, surrogates and code points past U+10FFFF);
// later bytes are always 0x80..0xBF.
struct Lead {
  uint8_t first, last, length, lo, hi;
};
constexpr Lead kLeads[] = {
    {0xC2, 0xDF, 2, 0x80, 0xBF}, {0xE0, 0xE0, 3, 0xA0, 0xBF}, {0xE1, 0xEC, 3, 0x80, 0xBF},
    {0xED, 0xED, 3, 0x80, 0x9F}, {0xEE, 0xEF, 3, 0x80, 0xBF}, {0xF0, 0xF0, 4, 0x90, 0xBF},
    {0xF1, 0xF3, 4, 0x80, 0xBF}, {0xF4, 0xF4, 4, 0x80, 0x8F},
};

const Lead* lead_of(uint8_t b) {
  for (const Lead& l : kLeads)
    if (b >= l.first && b <= l.last) return &l;
  return nullptr;
}

constexpr uint32_t kIllFormed = 0xFFFFFFFF;

// Decodes the sequence at text[*i] and steps past it; an ill-formed one is
// skipped up to the first byte that cannot continue it.
uint32_t ansi_utf8_next(std::string_view text, size_t* i) {
  auto b = static_cast<uint8_t>(text[(*i)++]);
  if (b < 0x80) return b;
  const Lead* l = lead_of(b);
  if (!l) return kIllFormed;
  uint32_t cp = b & (0x7Fu >> l->length);
  uint8_t lo = l->lo, hi = l->hi;
  for (int k = 1; k < l->length; ++k, lo = 0x80, hi = 0xBF) {
    if (*i >= text.size()) return kIllFormed;
    auto c = static_cast<uint8_t>(text[*i]);
    if (c < lo || c > hi) return kIllFormed;
    cp = (cp << 6) | (c & 0x3Fu);
    ++*i;
  }
  return cp;
}

void ansi_utf8_put(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
    return;
  }
  int length = cp < 0x800 ? 2 : cp < 0x10000 ? 3 : 4;
  out += static_cast<char>((0xF00u >> length) | (cp >> (6 * (length - 1))));
  for (int k = length - 2; k >= 0; --k) out += static_cast<char>(0x80 | ((cp >> (6 * k)) & 0x3F));
}

}  // namespace

uint32_t ansi_code_point(uint8_t byte) {
  return byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
}

int ansi_from_code_point(uint32_t code_point) {
  if (code_point < 0x80 || (code_point >= 0xA0 && code_point < 0x100)) return static_cast<int>(code_point);
  for (int i = 0; i < 32; ++i)
    if (kHigh[i] == code_point) return 0x80 + i;
  return -1;
}

std::string ansi_to_utf8(std::string_view ansi) {
  std::string out;
  out.reserve(ansi.size());
  for (char c : ansi) ansi_utf8_put(out, ansi_code_point(static_cast<uint8_t>(c)));
  return out;
}

std::string ansi_from_utf8(std::string_view utf8, char missing) {
  std::string out;
  out.reserve(utf8.size());
  for (size_t i = 0; i < utf8.size();) {
    uint32_t cp = ansi_utf8_next(utf8, &i);
    int b = cp == kIllFormed ? -1 : ansi_from_code_point(cp);
    out += b < 0 ? missing : static_cast<char>(b);
  }
  return out;
}

namespace {

// The pairs outside the ASCII and Latin-1 runs: (capital, small).
constexpr uint8_t kCasePairs[][2] = {{0x8A, 0x9A}, {0x8C, 0x9C}, {0x8E, 0x9E}, {0x9F, 0xFF}};

}  // namespace

uint8_t ansi_upper(uint8_t b) {
  if (b >= 'a' && b <= 'z') return static_cast<uint8_t>(b - 0x20);
  if (b >= 0xE0 && b <= 0xFE && b != 0xF7) return static_cast<uint8_t>(b - 0x20);
  for (const auto& p : kCasePairs)
    if (b == p[1]) return p[0];
  return b;
}

uint8_t ansi_lower(uint8_t b) {
  if (b >= 'A' && b <= 'Z') return static_cast<uint8_t>(b + 0x20);
  if (b >= 0xC0 && b <= 0xDE && b != 0xD7) return static_cast<uint8_t>(b + 0x20);
  for (const auto& p : kCasePairs)
    if (b == p[0]) return p[1];
  return b;
}

}  // namespace plat
