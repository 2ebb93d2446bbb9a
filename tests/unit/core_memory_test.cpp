/*
 * Checks the memory layer at its limits: the cell free list, the paged zone that holds object
 * bodies, strings, and the range of small integers. The BareZones tests build tiny tables by hand
 * so that exact cell counts and zone offsets can be foreseen. The Started tests need a booted
 * interpreter, because they provoke errors that run catches and the host records.
 */
#include <gtest/gtest.h>

#include "core/gc.h"
#include "core/machine.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "core/zone.h"
#include "tests/support/fixture.h"

namespace {

// A table and zone made by hand, before any bootstrap: nothing is in use.
class BareZones : public ::testing::Test {
 protected:
  TestHost host;
  // The order matters: the reset comes before the host and the cell count are stored in interp,
  // and both are in place before the buffers and zones are made.
  void make(int64_t cells) {
    interp_reset();
    interp.host = &host;
    interp.cell_count = cells;
    memory_init_buffers();
    memory_init_zones();
  }
};

TEST_F(BareZones, AllocatingNMinusOneCellsEmptiesTheFreeList) {
  make(100);
  for (int i = 0; i < 99; ++i) cons(make_small(i), nil);
  EXPECT_EQ(interp.free_list, 0u);
  EXPECT_EQ(interp.cells_in_use, 99);
  EXPECT_EQ(cells_free(), 1);  // N - in use: the reserve is never handed out
  // Collections are not allowed yet: the next cell ends the program.
  EXPECT_THROW(cons(nil, nil), ProgramExit);
  EXPECT_NE(host.boot_text.find("merde, ya plus de place!!"), std::string::npos);
}

TEST_F(BareZones, ReserveCellsAreNeverHandedOut) {
  make(1);
  EXPECT_EQ(interp.free_list, 0u);
  EXPECT_THROW(cons(nil, nil), ProgramExit);
}

// A body takes its slots plus two header words, and a page is 16384 words of 4 bytes. The first
// body fills words 0 to 7999. The second needs 8384 and would end at 16384, so an end mark goes in
// at 8000 and the body moves to the next page. The third ends at 16384 + 8384 + 7999 = 32767, one
// word short of the page end, and stays.
TEST_F(BareZones, BodyEndingAtThePageEndStartsTheNextPage) {
  make(1000);
  Value a = object_alloc(nil, 8000 - 2);
  EXPECT_EQ(cell(a).w1, 0u);
  Value b = object_alloc(nil, 8384 - 2);  // would end exactly at 65536
  EXPECT_EQ(header_mark(interp.zone[8000]), kEndMark);
  EXPECT_EQ(cell(b).w1, kPageWords);
  EXPECT_EQ(interp.zone_top, kPageWords + 8384);
  Value c = object_alloc(nil, 16383 - 8384 - 2);  // ends 4 bytes short: fits
  EXPECT_EQ(cell(c).w1, kPageWords + 8384);
  EXPECT_EQ(interp.zone_top, 2 * kPageWords - 1);
}

TEST_F(BareZones, ObjectBodies) {
  make(1000);
  Value empty = object_alloc(nil, 0);
  EXPECT_EQ(interp.zone_top, 2u);  // the header only
  // Word 1 of a body holds the bits of the cell that owns it, which is why a copy further down
  // must carry its own bits there and not those of its source.
  EXPECT_EQ(body(empty)[1], empty.bits);
  EXPECT_EQ(body(empty)[0], body_header(0, 1, 0));
  Value list = cons(make_small(1), nil);
  Value o = object_alloc(empty, 3);
  EXPECT_EQ(cell_type(o), kObject);
  EXPECT_EQ(cell(o).w0, empty.bits);
  for (int k = 0; k < 3; ++k) EXPECT_EQ(slot(o, k), nil);
  slot_set(o, 0, make_small(7));
  slot_set(o, 1, list);
  Value copy = object_copy(o);
  EXPECT_NE(copy, o);
  EXPECT_EQ(body(copy)[1], copy.bits);
  slot_set(copy, 0, make_small(8));
  EXPECT_EQ(slot(o, 0), make_small(7));
  EXPECT_EQ(slot(copy, 1), slot(o, 1));  // shallow: the same list
  EXPECT_EQ(cell(copy).w0, empty.bits);
}

TEST_F(BareZones, StringsCarryTheirBytes) {
  make(1000);
  Value s = string_from_cstr("caf\xE9");
  EXPECT_EQ(body_slot_count(s), 2);  // 5 bytes with the NUL
  EXPECT_EQ(string_length(s), 4u);
  // The cast is needed where char is signed: 0xE9 would otherwise compare as a negative number.
  EXPECT_EQ(static_cast<unsigned char>(string_chars(s)[3]), 0xE9);
  Value e = string_from_cstr("");
  EXPECT_EQ(body_slot_count(e), 1);
  EXPECT_EQ(string_length(e), 0u);
}

TEST_F(Started, BadBodyCountsAreRefused) {
  // Interning it beforehand keeps the cells for this symbol out of the counts taken next, which
  // must be unchanged after the three refusals.
  symbol_intern("allocation");  // the error's name, made once
  int32_t in_use = interp.cells_in_use;
  uint32_t top = interp.zone_top;
  // 16382 slots plus the two header words make 16384, exactly one page, which a body may not fill.
  for (int32_t count : {-1, 16382, 40000}) {
    EXPECT_FALSE(run([&] { object_alloc(nil, count); })) << count;
    std::string out = host.take();
    EXPECT_NE(out.find("ERROR : allocation : champ invalide : "), std::string::npos) << out;
  }
  EXPECT_EQ(interp.cells_in_use, in_use);
  EXPECT_EQ(interp.zone_top, top);
}

// The small range is symmetric and ends at 32766 on both sides; from 32767 and -32767 outwards the
// result is a float, which holds these values exactly.
TEST_F(Started, IntegerFromLongKeepsTheSmallRange) {
  struct Case {
    int64_t n;
    bool small;
  } cases[] = {{0, true}, {32766, true}, {-32766, true}, {32767, false}, {-32767, false}, {1000000, false}};
  for (const Case& c : cases) {
    Value v = integer_from_long(c.n);
    EXPECT_EQ(is_small(v), c.small) << c.n;
    if (c.small) {
      EXPECT_EQ(small(v), c.n);
    } else {
      EXPECT_EQ(float_value(v), static_cast<double>(c.n));
    }
  }
}

TEST_F(Started, TooLongStringIsRefused) {
  // With its NUL this text takes 32768 bytes, the number in the message. One character less is
  // accepted.
  std::string text(32767, 'a');
  EXPECT_FALSE(run([&] { string_from_cstr(text.c_str()); }));
  EXPECT_NE(host.take().find("ERROR : make-string : chaine trop longue : 32768\n"), std::string::npos);
  text.pop_back();
  Value s;
  EXPECT_TRUE(run([&] { s = string_from_cstr(text.c_str()); }));
  EXPECT_EQ(string_length(s), 32766u);
}

}  // namespace
