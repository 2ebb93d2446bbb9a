/*
 * Checks how the 32 bits of a Value tell nil, small integers and cells apart. All bits zero is
 * nil, an upper half of 0xFFFF marks a small integer with a signed 16-bit number below it, and the
 * other patterns tried are cells.
 */
#include <gtest/gtest.h>

#include "core/memory.h"

// The encoding of nil and small integers at their edges.
TEST(Values, EncodingTable) {
  struct Case {
    uint32_t bits;
    bool nil, small, cell;
    int number;
  } cases[] = {
      {0x00000000u, true, false, false, 0},      {0xFFFF0000u, false, true, false, 0},
      {0xFFFFFFFFu, false, true, false, -1},     {0xFFFF8000u, false, true, false, -32768},
      {0xFFFF7FFFu, false, true, false, 32767},  {0x00000001u, false, false, true, 0},
      {0xFFFE0000u, false, false, true, 0},
  };
  for (const Case& c : cases) {
    Value v{c.bits};
    EXPECT_EQ(is_nil(v), c.nil) << std::hex << c.bits;
    EXPECT_EQ(is_small(v), c.small) << std::hex << c.bits;
    EXPECT_EQ(is_cell(v), c.cell) << std::hex << c.bits;
    if (c.small) {
      EXPECT_EQ(small(v), c.number);
    }
  }
  EXPECT_EQ(make_small(0).bits, 0xFFFF0000u);
  EXPECT_NE(make_small(0), nil);
  EXPECT_EQ(make_small(-1).bits, 0xFFFFFFFFu);
  EXPECT_EQ(make_small(-32768).bits, 0xFFFF8000u);
}
