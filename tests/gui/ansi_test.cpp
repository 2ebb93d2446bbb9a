// The one converter between the Windows code page and UTF-8: every byte
// survives the trip out and back, and any UTF-8 at all comes back safely.
#include "platform/ansi.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace plat;

TEST(ansi, EveryByteGoesOutAndComesBack) {
  std::string all;
  for (int b = 0; b < 256; ++b) {
    std::string one(1, static_cast<char>(b));
    std::string out = ansi_to_utf8(one);
    char missing = b == '?' ? '!' : '?';  // so a lost byte cannot pass
    EXPECT_EQ(ansi_from_utf8(out, missing), one) << std::hex << b;
    EXPECT_EQ(ansi_from_code_point(ansi_code_point(static_cast<uint8_t>(b))), b) << std::hex << b;
    all += one;
  }
  EXPECT_EQ(ansi_from_utf8(ansi_to_utf8(all)), all);
}

TEST(ansi, BytesBecomeTheirCodePoints) {
  const struct {
    uint8_t byte;
    const char* utf8;
  } cases[] = {
      {0x00, ""},  // stands for the nul byte
      {0x41, "A"},
      {0x7F, "\x7F"},
      {0x80, "\xE2\x82\xAC"},  // euro sign
      {0x81, "\xC2\x81"},      // the undefined five: C1 controls
      {0x8D, "\xC2\x8D"},
      {0x8F, "\xC2\x8F"},
      {0x90, "\xC2\x90"},
      {0x9D, "\xC2\x9D"},
      {0x8C, "\xC5\x92"},  // OE ligature
      {0x93, "\xE2\x80\x9C"},
      {0x99, "\xE2\x84\xA2"},  // trade mark
      {0x9F, "\xC5\xB8"},      // Y with diaeresis
      {0xA0, "\xC2\xA0"},
      {0xE9, "\xC3\xA9"},
      {0xFF, "\xC3\xBF"},
  };
  for (const auto& c : cases) {
    std::string want = c.byte ? std::string(c.utf8) : std::string(1, '\0');
    EXPECT_EQ(ansi_to_utf8(std::string(1, static_cast<char>(c.byte))), want) << std::hex << int(c.byte);
  }
  EXPECT_EQ(ansi_to_utf8("d\xE9mo \x80 \x93ok\x94"), "d\xC3\xA9mo \xE2\x82\xAC \xE2\x80\x9Cok\xE2\x80\x9D");
}

TEST(ansi, CodePointsOutsideTheCodePageBecomeTheMissingByte) {
  const struct {
    const char* utf8;
    const char* ansi;
  } cases[] = {
      {"\xC2\x80", "?"},                 // U+0080: its byte means the euro sign
      {"\xC2\x9F", "?"},                 // U+009F: its byte means Y with diaeresis
      {"\xC4\x80", "?"},                 // U+0100
      {"x\xD0\x96y", "x?y"},             // Cyrillic
      {"\xE2\x82\xAD", "?"},             // U+20AD, next to the euro sign
      {"\xF0\x9F\x98\x80!", "?!"},       // outside the basic plane: one byte for four
      {"\xEF\xBB\xBF" "a", "?a"},        // a byte-order mark is no exception
  };
  for (const auto& c : cases) EXPECT_EQ(ansi_from_utf8(c.utf8), c.ansi) << c.utf8;
  EXPECT_EQ(ansi_from_utf8("\xD0\x96", '_'), "_");
  EXPECT_EQ(ansi_from_code_point(0x80), -1);
  EXPECT_EQ(ansi_from_code_point(0x110000), -1);
  EXPECT_EQ(ansi_from_code_point(0x0081), 0x81);
  EXPECT_EQ(ansi_from_code_point(0x20AC), 0x80);
}

// Each ill-formed part becomes one missing byte, and what follows it is read
// afresh: nothing is swallowed past the first byte that cannot belong.
TEST(ansi, IllFormedUtf8IsReadSafely) {
  const struct {
    std::string utf8;
    const char* ansi;
  } cases[] = {
      {"\x80", "?"},                     // a stray continuation byte
      {"a\xBF\xBF" "b", "a??b"},
      {"\xC3", "?"},                     // cut off at the end
      {"\xE2\x82", "?"},
      {"\xF0\x9F\x98", "?"},
      {"\xC3" "A", "?A"},                // cut off by another character
      {"\xE2\x82\xC3\xA9", "?\xE9"},
      {"\xC0\xAF", "??"},                // overlong forms
      {"\xC1\xBF", "??"},
      {"\xE0\x80\xAF", "???"},
      {"\xF0\x80\x80\x80", "????"},
      {"\xED\xA0\x80", "???"},           // a surrogate
      {"\xF4\x90\x80\x80", "????"},      // past U+10FFFF
      {"\xF5\x80", "??"},
      {"\xFE\xFF", "??"},
      {std::string("a\0b", 3), nullptr},  // a nul is an ordinary byte
  };
  for (const auto& c : cases) {
    std::string want = c.ansi ? c.ansi : c.utf8;
    EXPECT_EQ(ansi_from_utf8(c.utf8), want) << testing::PrintToString(c.utf8);
  }
}

}  // namespace

namespace {

// Every pair of the code page, written out: capital, small.
const char kCapitals[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8A\x8C\x8E\x9F"
                         "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
                         "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD8\xD9\xDA\xDB\xDC\xDD\xDE";
const char kSmalls[] = "abcdefghijklmnopqrstuvwxyz\x9A\x9C\x9E\xFF"
                       "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
                       "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF8\xF9\xFA\xFB\xFC\xFD\xFE";

TEST(ansi, CaseMapsEveryByteByTheCodePagesPairs) {
  std::string caps = kCapitals, smalls = kSmalls;
  ASSERT_EQ(caps.size(), 60u);
  ASSERT_EQ(smalls.size(), 60u);
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    size_t as_small = smalls.find(c), as_cap = caps.find(c);
    uint8_t up = as_small == std::string::npos ? b : static_cast<uint8_t>(caps[as_small]);
    uint8_t low = as_cap == std::string::npos ? b : static_cast<uint8_t>(smalls[as_cap]);
    EXPECT_EQ(plat::ansi_upper(static_cast<uint8_t>(b)), up) << std::hex << b;
    EXPECT_EQ(plat::ansi_lower(static_cast<uint8_t>(b)), low) << std::hex << b;
  }
  EXPECT_EQ(plat::ansi_upper(0xDF), 0xDF);  // sharp s has no capital
  EXPECT_EQ(plat::ansi_upper(0xF7), 0xF7);  // division sign
  EXPECT_EQ(plat::ansi_lower(0xD7), 0xD7);  // multiplication sign
}

}  // namespace
