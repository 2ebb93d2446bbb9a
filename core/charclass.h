// The reader's character classes: one entry of 16 bits per byte, changed by
// Zub code through set-char!.
#pragma once

#include <array>
#include <cstdint>

enum CharClass : uint16_t {
  kChAtom = 0,         // begins an atom, nothing else
  kChBlank = 1,
  kChConstituent = 2,
  kChComment = 3,
  kChEndOfLine = 4,
  kChString = 5,
  kChMacro = 6,
  kChQuote = 7,
  kChOpen = 10,
  kChClose = 11,
  kChComma = 13,
  kChValof = 14,
  kChKeyword = 15,
  kChBackquote = 18,
  kChDispatch = 20,
  kChAtom2 = 21,       // as 0
};

using CharClassTable = std::array<uint16_t, 256>;

// The table before the reader is initialised: bytes 128 to 255 still end atoms.
constexpr CharClassTable charclass_initial() {
  CharClassTable t{};  // class 0 everywhere not listed
  auto set = [&t](const char* chars, uint16_t k) {
    for (const char* p = chars; *p; ++p) t[static_cast<unsigned char>(*p)] = k;
  };
  for (int c : {8, 9, 11, 32}) t[c] = kChBlank;
  for (int c : {2, 3, 4, 7, 14, 15}) t[c] = kChConstituent;
  for (int c = 17; c <= 31; ++c) t[c] = kChConstituent;
  set("!$%&*+-./<=>?\\_{", kChConstituent);
  for (int c = '0'; c <= '9'; ++c) t[c] = kChConstituent;
  for (int c = 'A'; c <= 'Z'; ++c) t[c] = kChConstituent;
  for (int c = 'a'; c <= 'z'; ++c) t[c] = kChConstituent;
  t[';'] = kChComment;
  t[10] = kChEndOfLine;
  t[13] = kChEndOfLine;
  t['"'] = kChString;
  for (int c : {1, 5, 6, 12, 16}) t[c] = kChMacro;
  set("[]^}", kChMacro);
  t['\''] = kChQuote;
  t['('] = kChOpen;
  t[')'] = kChClose;
  t[','] = kChComma;
  t['@'] = kChValof;
  t[':'] = kChKeyword;
  t['`'] = kChBackquote;
  t['#'] = kChDispatch;
  t['|'] = kChAtom2;
  return t;
}
