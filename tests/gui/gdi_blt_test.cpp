// Block transfers between contexts: the raster operations, stretching,
// overlapping moves and icons with masks.
#include <functional>

#include "tests/gui/gdi_fixture.h"

namespace plat::test {
namespace {

// Copies pixels from a 16x8 memory bitmap into a 96x64 surface and checks where they land and how
// they combine with what was there. A test fills the bitmap through image(), transfers from mem to
// the fixture's dc, and reads the result back with px or ink_box. SetUp keeps the bitmap that mem
// started with, and TearDown selects it again before deleting mem and bmp, since an object that is
// still selected refuses deletion. The base TearDown runs last because it deletes the surface's
// own context.
class gdi_blt : public GdiSurfaceTest {
 protected:
  void SetUp() override {
    GdiSurfaceTest::SetUp();
    mem = gdi_dc_create_memory(dc);
    bmp = gdi_bitmap_create_compatible(dc, 16, 8);
    old_bmp = gdi_select_object(mem, bmp);
    ASSERT_NE(old_bmp, 0u);
  }
  void TearDown() override {
    gdi_select_object(mem, old_bmp);
    EXPECT_TRUE(gdi_dc_delete(mem));
    EXPECT_TRUE(gdi_object_delete(bmp));
    GdiSurfaceTest::TearDown();
  }
  Surface& image() { return *gdi_bitmap_surface(bmp); }

  uint32_t mem = 0, bmp = 0, old_bmp = 0;
};

TEST_F(gdi_blt, RasterOperationsCombinePatternSourceAndDestination) {
  // In the red byte P, S and D are F0, CC and AA, so its eight bits run through all eight
  // combinations of the three inputs. A result there is the operation's full truth table: SRCAND
  // gives CC & AA = 88, and the last case gives 88 | 30 = B8.
  const uint32_t P = 0x00F0F000, S = 0x00CCCC0F, D = 0x00AAAAF0, M = 0x00FFFFFF;
  struct Case {
    uint32_t rop;
    std::function<uint32_t()> expect;
  } cases[] = {
      {SRCCOPY, [&] { return S; }},
      {SRCAND, [&] { return S & D; }},
      {SRCPAINT, [&] { return S | D; }},
      {SRCINVERT, [&] { return S ^ D; }},
      {SRCERASE, [&] { return S & ~D & M; }},
      {NOTSRCCOPY, [&] { return ~S & M; }},
      {NOTSRCERASE, [&] { return ~(S | D) & M; }},
      {MERGECOPY, [&] { return P & S; }},
      {MERGEPAINT, [&] { return (~S | D) & M; }},
      {PATCOPY, [&] { return P; }},
      {PATPAINT, [&] { return (P | ~S | D) & M; }},
      {PATINVERT, [&] { return P ^ D; }},
      {DSTINVERT, [&] { return ~D & M; }},
      {BLACKNESS, [&] { return 0u; }},
      {WHITENESS, [&] { return M; }},
      {0x00B8074A, [&] { return (S & D) | (~S & P & M); }},  // pattern where the source is 0
  };
  // P is a pixel value while brushes take a colour, so it is converted first; otherwise the
  // PATCOPY case could not expect P back unchanged.
  use(gdi_brush_create_solid(color_from_pixel(P)));
  for (const Case& c : cases) {
    surface.resize(96, 64, D);
    image().pixels.assign(image().pixels.size(), S);
    ASSERT_TRUE(gdi_bit_blt(dc, 10, 10, 16, 8, mem, 0, 0, c.rop));
    EXPECT_EQ(px(10, 10), c.expect()) << std::hex << c.rop;
    // The transfer covers columns 10 to 25 and rows 10 to 17, so this is its last pixel, and the
    // next two checks lie one step outside it.
    EXPECT_EQ(px(25, 17), c.expect()) << std::hex << c.rop;
    EXPECT_EQ(px(26, 17), D) << std::hex << c.rop;
    EXPECT_EQ(px(25, 18), D) << std::hex << c.rop;
  }
}

TEST_F(gdi_blt, MemoryContextDrawsIntoItsBitmap) {
  gdi_select_object(mem, gdi_stock_object(NULL_PEN));
  gdi_select_object(mem, gdi_stock_object(WHITE_BRUSH));
  gdi_rectangle(mem, {-1, -1, 18, 10});  // paints the whole bitmap white
  gdi_select_object(mem, gdi_stock_object(BLACK_PEN));
  gdi_move_to(mem, 0, 3);
  // A line leaves out its end point, so it must aim at column 16 to paint column 15.
  gdi_line_to(mem, 16, 3);
  EXPECT_EQ(image().at(0, 0), kWhite);
  EXPECT_EQ(image().at(15, 3), kBlack);
  EXPECT_EQ(gdi_dc_clip_box(mem), (Rect{0, 0, 16, 8}));
  EXPECT_EQ(gdi_bitmap_size(bmp), (Extent{16, 8}));
  // A bitmap goes into one memory context at a time.
  uint32_t other = gdi_dc_create_memory(dc);
  EXPECT_EQ(gdi_select_object(other, bmp), 0u);
  EXPECT_TRUE(gdi_dc_delete(other));
}

TEST_F(gdi_blt, TransferIsClippedToSourceAndDestination) {
  image().pixels.assign(image().pixels.size(), kBlack);
  // Only 96 - 90 = 6 columns and 64 - 60 = 4 rows of the destination exist.
  gdi_bit_blt(dc, 90, 60, 40, 40, mem, 0, 0, SRCCOPY);  // off the surface's corner
  EXPECT_EQ(ink_box(), (Rect{90, 60, 96, 64}));
  // Only 6x4 of the source exists: the rest reads as white, inside the
  // destination's clip only.
  const uint32_t kGrey = 0x00808080;
  // The missing source reads as white, which would not show on a white surface, hence the grey.
  surface.resize(96, 64, kGrey);
  gdi_dc_intersect_clip(dc, {0, 0, 30, 50});
  gdi_bit_blt(dc, 0, 0, 40, 40, mem, 10, 4, SRCCOPY);
  EXPECT_EQ(ink_box(kGrey), (Rect{0, 0, 30, 40}));
  EXPECT_EQ(count(kBlack), 6 * 4);
  EXPECT_EQ(px(5, 3), kBlack);
  EXPECT_EQ(px(6, 3), kWhite);
  EXPECT_EQ(px(29, 39), kWhite);
  EXPECT_EQ(px(30, 39), kGrey) << "outside the clip";
}

TEST_F(gdi_blt, SourcePastItsSurfaceReadsAsWhite) {
  const uint32_t S = 0x00203040, D = 0x00C08010;
  struct Case {
    uint32_t rop;
    // The outside value is the operation worked with white as the source: SRCAND leaves D,
    // SRCINVERT inverts it, and NOTSRCCOPY turns white to black.
    uint32_t inside, outside;  // where the source exists, and where it is missing
  } cases[] = {
      {SRCCOPY, S, kWhite},
      {SRCAND, S & D, D},
      {SRCPAINT, S | D, kWhite},
      {SRCINVERT, S ^ D, ~D & kWhite},
      {NOTSRCCOPY, ~S & kWhite, kBlack},
  };
  for (const Case& k : cases) {
    surface.resize(96, 64, D);
    image().pixels.assign(image().pixels.size(), S);
    // 8 columns and 4 rows before the bitmap's corner, the rest inside it.
    ASSERT_TRUE(gdi_bit_blt(dc, 20, 10, 16, 8, mem, -8, -4, k.rop));
    // Destination (20,10) reads source (-8,-4), (35,13) reads (7,-1) and (27,17) reads (-1,3), so
    // each misses the bitmap a different way. (28,14) reads (0,0), the first real pixel.
    EXPECT_EQ(px(20, 10), k.outside) << std::hex << k.rop;
    EXPECT_EQ(px(35, 13), k.outside) << std::hex << k.rop;
    EXPECT_EQ(px(27, 17), k.outside) << std::hex << k.rop;
    EXPECT_EQ(px(28, 14), k.inside) << std::hex << k.rop;
    EXPECT_EQ(px(35, 17), k.inside) << std::hex << k.rop;
    EXPECT_EQ(px(36, 17), D) << std::hex << k.rop;
  }
  // A move within one surface past its edge, and a stretch past the bitmap.
  surface.resize(96, 64, S);
  // From (90,60) the surface has 6 columns and 4 rows left, so (5,3) is the last destination pixel
  // with a real source.
  gdi_bit_blt(dc, 0, 0, 20, 10, dc, 90, 60, SRCCOPY);
  EXPECT_EQ(px(5, 3), S);
  EXPECT_EQ(px(6, 3), kWhite);
  EXPECT_EQ(px(5, 4), kWhite);
  image().pixels.assign(image().pixels.size(), kBlack);
  gdi_stretch_blt(dc, 40, 0, 64, 8, mem, 0, 0, 32, 4, SRCCOPY);
  // The stretch doubles each column: 71 is offset 31, which reads source column 15, and 72 is
  // offset 32, which reads column 16.
  EXPECT_EQ(px(71, 7), kBlack);
  EXPECT_EQ(px(72, 0), kWhite) << "source column 16 is past the bitmap";
}

TEST_F(gdi_blt, OverlappingMoveWithinOneSurface) {
  // x stays below 1000, so each pixel holds a value of its own that tells where it came from.
  for (int x = 0; x < 96; ++x)
    for (int y = 0; y < 64; ++y) surface.row(y)[x] = static_cast<uint32_t>(x + 1000 * y);
  // Scroll the area up and right by 5 pixels, as a window scroll does.
  gdi_bit_blt(dc, 5, 0, 80, 50, dc, 0, 5, SRCCOPY);
  // Pixel (5,0) must hold 5000, the old value of (0,5). A copy that wrote the bottom rows first
  // would later read rows it had already overwritten.
  for (int y = 0; y < 50; ++y)
    for (int x = 5; x < 85; ++x) ASSERT_EQ(px(x, y), static_cast<uint32_t>(x - 5 + 1000 * (y + 5)));
}

TEST_F(gdi_blt, StretchScalesAndMirrors) {
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) image().row(y)[x] = static_cast<uint32_t>(x + 16 * y);
  ASSERT_TRUE(gdi_stretch_blt(dc, 0, 0, 32, 16, mem, 0, 0, 16, 8, SRCCOPY));
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 32; ++x) ASSERT_EQ(px(x, y), static_cast<uint32_t>(x / 2 + 16 * (y / 2)));
  // Shrinking takes every other pixel; a negative width mirrors.
  gdi_stretch_blt(dc, 40, 0, 8, 4, mem, 0, 0, 16, 8, SRCCOPY);
  // Halving keeps the second pixel of each pair, not the first: offset 0 reads source 1, and
  // offset 7 reads source 15.
  EXPECT_EQ(px(40, 0), image().at(1, 1));
  EXPECT_EQ(px(47, 3), image().at(15, 7));
  // A width of -16 from 76 covers columns 60 to 75, with source column 0 landing on the rightmost
  // one.
  gdi_stretch_blt(dc, 76, 20, -16, 8, mem, 0, 0, 16, 8, SRCCOPY);
  EXPECT_EQ(px(60, 20), image().at(15, 0));
  EXPECT_EQ(px(75, 20), image().at(0, 0));
}

TEST_F(gdi_blt, IconIsDrawnThroughItsMask) {
  Surface img(4, 4, 0x00FF0000), mask(4, 4, 0);
  mask.row(0)[0] = kWhite;  // the top-left pixel is see-through
  uint32_t icon = gdi_icon_create(img, mask);
  ASSERT_NE(icon, 0u);
  // On a varied background, a see-through pixel can be told from one painted with a fixed colour.
  noise();
  uint32_t under = px(20, 20);
  ASSERT_TRUE(gdi_draw_icon(dc, 20, 20, icon));
  EXPECT_EQ(px(20, 20), under);
  EXPECT_EQ(px(21, 20), 0x00FF0000u);
  EXPECT_EQ(px(23, 23), 0x00FF0000u);
  EXPECT_EQ(gdi_icon_size(icon), (Extent{4, 4}));
  EXPECT_TRUE(gdi_object_delete(icon));
  EXPECT_FALSE(gdi_draw_icon(dc, 20, 20, icon));
}

TEST_F(gdi_blt, PatternBlitsAndInversion) {
  use(gdi_brush_create_solid(rgb(0, 0, 255)));
  gdi_pat_blt(dc, 10, 10, 5, 5, PATCOPY);
  EXPECT_EQ(ink_box(), (Rect{10, 10, 15, 15}));
  EXPECT_EQ(px(12, 12), 0x000000FFu);
  gdi_invert_rect(dc, {12, 12, 20, 20});
  EXPECT_EQ(px(12, 12), 0x00FFFF00u);
  // This pixel lies outside the blue square, so it was white before the inversion.
  EXPECT_EQ(px(19, 19), kBlack);
  EXPECT_FALSE(gdi_pat_blt(dc, 0, 0, 4, 4, SRCCOPY));  // needs a source
}

}  // namespace
}  // namespace plat::test
