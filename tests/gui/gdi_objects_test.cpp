// Handles of the drawing objects: validation, selection, stock objects,
// system colours and the live counts that leak tests rely on.
#include "tests/gui/gdi_fixture.h"

namespace plat::test {
namespace {

// Checks the handles behind the drawing objects: what a new context has selected, which handles
// are refused, when a deletion succeeds, and whether live counts come back to where they began.
// The tests do without the shared fixture and make their own small surface and context where they
// need one, so each also deletes what it made. The leak test takes snapshots of the counts before,
// during and after its work and compares them over the kinds listed here.
constexpr int kKinds[] = {GDI_KIND_BITMAP, GDI_KIND_PEN, GDI_KIND_BRUSH,
                          GDI_KIND_FONT, GDI_KIND_DC, GDI_KIND_ICON};

// Constructing one takes the snapshot, so where it is declared decides what it sees. The array is
// indexed by the kind's own value, and a kind missing from kKinds stays at 0.
struct Counts {
  int n[GDI_KIND_COUNT] = {};
  Counts() {
    for (int k : kKinds) n[k] = gdi_live_count(k);
  }
};

TEST(gdi_objects, FreshContextHasTheDefaultState) {
  Surface s(8, 8);
  uint32_t dc = gdi_dc_create_for_surface(&s, {0, 0}, s.bounds());
  // Handles are compared here, not properties, so asking for a stock object must give the same
  // handle as the one a new context holds.
  EXPECT_EQ(gdi_current_object(dc, GDI_KIND_PEN), gdi_stock_object(BLACK_PEN));
  EXPECT_EQ(gdi_current_object(dc, GDI_KIND_BRUSH), gdi_stock_object(WHITE_BRUSH));
  EXPECT_EQ(gdi_current_object(dc, GDI_KIND_FONT), gdi_stock_object(SYSTEM_FONT));
  EXPECT_EQ(gdi_get_bk_mode(dc), OPAQUE);
  EXPECT_EQ(gdi_get_bk_color(dc), rgb(255, 255, 255));
  EXPECT_EQ(gdi_get_text_color(dc), rgb(0, 0, 0));
  EXPECT_EQ(gdi_get_rop2(dc), R2_COPYPEN);
  EXPECT_EQ(gdi_get_poly_fill_mode(dc), ALTERNATE);
  EXPECT_EQ(gdi_get_text_align(dc), TA_LEFT | TA_TOP);
  EXPECT_EQ(gdi_current_position(dc), (Point{0, 0}));
  EXPECT_TRUE(gdi_dc_delete(dc));
}

TEST(gdi_objects, StaleAndForgedHandlesAreRefused) {
  Surface s(8, 8);
  uint32_t dc = gdi_dc_create_for_surface(&s, {0, 0}, s.bounds());
  uint32_t pen = gdi_pen_create(PS_SOLID, 1, rgb(1, 2, 3));
  ASSERT_TRUE(gdi_object_delete(pen));
  EXPECT_FALSE(gdi_object_delete(pen));
  EXPECT_EQ(gdi_select_object(dc, pen), 0u);
  EXPECT_EQ(gdi_object_kind(pen), GDI_KIND_NONE);
  uint32_t again = gdi_pen_create(PS_SOLID, 1, rgb(1, 2, 3));  // reuses the slot
  // The old number must not come to name the new pen. The next two checks show that deleting
  // through it fails and leaves the new pen alive.
  EXPECT_NE(again, pen);
  EXPECT_FALSE(gdi_object_delete(pen));
  EXPECT_EQ(gdi_object_kind(again), GDI_KIND_PEN);
  EXPECT_TRUE(gdi_object_delete(again));
  // A pen handle is not a brush, and a made-up number is nothing.
  EXPECT_FALSE(gdi_fill_rect(dc, {0, 0, 2, 2}, gdi_stock_object(BLACK_PEN)));
  EXPECT_EQ(gdi_object_kind(0x00ABCDEF), GDI_KIND_NONE);
  EXPECT_EQ(gdi_select_object(dc, 0x7FFFFFFF), 0u);
  ASSERT_TRUE(gdi_dc_delete(dc));
  EXPECT_FALSE(gdi_dc_delete(dc));
  // Drawing through a deleted context has to report failure, although the surface it drew on still
  // exists.
  EXPECT_FALSE(gdi_rectangle(dc, {0, 0, 4, 4}));
  EXPECT_FALSE(gdi_text_out(dc, 0, 0, "x", 1));
}

TEST(gdi_objects, SelectedObjectsAndStockObjectsSurviveDeletion) {
  Surface s(8, 8);
  uint32_t dc = gdi_dc_create_for_surface(&s, {0, 0}, s.bounds());
  uint32_t brush = gdi_brush_create_solid(rgb(9, 9, 9));
  // Selecting returns the object that was replaced, which is how callers can put it back.
  EXPECT_EQ(gdi_select_object(dc, brush), gdi_stock_object(WHITE_BRUSH));
  EXPECT_FALSE(gdi_object_delete(brush));  // still selected
  // Selecting another brush releases this one, and only then does its deletion succeed.
  gdi_select_object(dc, gdi_stock_object(WHITE_BRUSH));
  EXPECT_TRUE(gdi_object_delete(brush));
  // Deleting a stock object reports success but removes nothing, as the next check shows.
  EXPECT_TRUE(gdi_object_delete(gdi_stock_object(BLACK_PEN)));  // harmless
  EXPECT_EQ(gdi_object_kind(gdi_stock_object(BLACK_PEN)), GDI_KIND_PEN);
  EXPECT_TRUE(gdi_dc_delete(dc));
}

TEST(gdi_objects, BitmapHandlesFitSixteenBits) {
  std::vector<uint32_t> bitmaps;
  // All 300 are kept alive together, so no slot can be reused and the handles have to spread over
  // 300 different values.
  for (int i = 0; i < 300; ++i) bitmaps.push_back(gdi_bitmap_create(2, 2));
  for (uint32_t b : bitmaps) {
    EXPECT_GT(b, 0u);
    EXPECT_LE(b, 0x7FFFu);
    // A handle must survive a trip through a signed 16-bit value. One such as 0x8001 would come
    // back as 0xFFFF8001, which is why 0x7FFF is the limit.
    EXPECT_EQ(static_cast<uint32_t>(static_cast<int16_t>(b)), b);
  }
  for (uint32_t b : bitmaps) EXPECT_TRUE(gdi_object_delete(b));
}

TEST(gdi_objects, LiveCountsReturnToZero) {
  // The final counts are compared with these and not with zero, so objects that were already alive
  // do not matter.
  Counts before;
  {
    Surface s(32, 32);
    uint32_t dc = gdi_dc_create_for_surface(&s, {0, 0}, s.bounds());
    uint32_t mem = gdi_dc_create_memory(dc);
    uint32_t bmp = gdi_bitmap_create_compatible(dc, 10, 10);
    uint32_t pen = gdi_pen_create(PS_DOT, 1, rgb(1, 1, 1));
    uint32_t brush = gdi_brush_create_solid(rgb(2, 2, 2));
    LogFont lf;
    lf.height = 20;
    uint32_t font = gdi_font_create(lf);
    Counts during;
    for (int k : kKinds) {
      // No icon is made in this test, so that count cannot rise.
      if (k == GDI_KIND_ICON) continue;
      EXPECT_GT(during.n[k], before.n[k]) << k;
    }
    uint32_t old_bmp = gdi_select_object(mem, bmp);
    gdi_select_object(mem, pen);
    gdi_select_object(mem, brush);
    gdi_select_object(mem, font);
    gdi_rectangle(mem, {0, 0, 5, 5});
    // The objects are really drawn with, so anything that drawing creates and keeps would show up
    // in the final counts.
    gdi_text_out(mem, 0, 0, "x", 1);
    gdi_bit_blt(dc, 0, 0, 10, 10, mem, 0, 0, SRCCOPY);
    gdi_select_object(mem, old_bmp);
    EXPECT_TRUE(gdi_dc_delete(mem));  // deselects without deleting
    // The pen, brush and font were still selected in mem when it was deleted, so these deletions
    // succeed only if that released them.
    for (uint32_t h : {bmp, pen, brush, font}) EXPECT_TRUE(gdi_object_delete(h));
    EXPECT_TRUE(gdi_dc_delete(dc));
  }
  Counts after;
  for (int k : kKinds) EXPECT_EQ(after.n[k], before.n[k]) << k;
}

TEST(gdi_objects, SystemColoursHaveTheEraDefaults) {
  EXPECT_EQ(gdi_sys_color(COLOR_WINDOW), rgb(255, 255, 255));
  EXPECT_EQ(gdi_sys_color(COLOR_WINDOWTEXT), rgb(0, 0, 0));
  EXPECT_EQ(gdi_sys_color(COLOR_BTNFACE), rgb(192, 192, 192));
  EXPECT_EQ(gdi_sys_color(COLOR_BTNSHADOW), rgb(128, 128, 128));
  EXPECT_EQ(gdi_sys_color(COLOR_ACTIVECAPTION), rgb(0, 0, 128));
  EXPECT_EQ(gdi_sys_color(COLOR_HIGHLIGHT), rgb(0, 0, 128));
  // An index outside the table gives black.
  EXPECT_EQ(gdi_sys_color(99), rgb(0, 0, 0));
}

TEST(gdi_objects, BackgroundGivenAsSystemColourPlusOne) {
  Surface s(8, 8, 0);
  uint32_t dc = gdi_dc_create_for_surface(&s, {0, 0}, s.bounds());
  int brushes = gdi_live_count(GDI_KIND_BRUSH);
  EXPECT_TRUE(gdi_fill_rect(dc, {0, 0, 4, 4}, COLOR_BTNFACE + 1));
  // 192 is C0 in hexadecimal, the same in all three channels.
  EXPECT_EQ(s.at(3, 3), 0x00C0C0C0u);
  EXPECT_EQ(gdi_background_brush(COLOR_BTNFACE + 1), gdi_sys_color_brush(COLOR_BTNFACE));
  EXPECT_TRUE(gdi_fill_rect(dc, {4, 4, 8, 8}, gdi_sys_color_brush(COLOR_HIGHLIGHT)));
  // Blue sits in the lowest byte of a pixel, so rgb(0, 0, 128) is stored as 0x80.
  EXPECT_EQ(s.at(4, 4), 0x00000080u);
  EXPECT_EQ(gdi_live_count(GDI_KIND_BRUSH), brushes);  // shared brushes are not leaks
  EXPECT_TRUE(gdi_dc_delete(dc));
}

}  // namespace
}  // namespace plat::test
