// Pixel rules of the rasteriser: lines, figures, fills, pens and raster
// operations, checked on a plain surface.
#include <functional>

#include "tests/gui/gdi_fixture.h"

namespace plat::test {
namespace {

using gdi_raster = GdiSurfaceTest;

// Pins down which pixels each drawing call touches on a 96x64 surface: line ends, box edges,
// curves, polygon interiors, dash gaps, clipping and the mixing of pen and background. A test
// starts with the black one-pixel pen and the white brush of a new context, and selects a null
// pen, null brush or black brush to look at the outline or the filling alone. Calling
// surface.resize between drawings wipes the pixels, while the context keeps its selected objects
// and modes. The tests on noise draw the same figure twice with XOR and compare the surface with a
// saved copy.
TEST_F(gdi_raster, LineLeavesOutItsEndPoint) {
  struct Case {
    Point a, b;
  } cases[] = {
      {{5, 5}, {30, 5}},  {{30, 8}, {5, 8}},   {{7, 3}, {7, 40}}, {{9, 40}, {9, 3}},
      {{10, 10}, {40, 30}}, {{40, 50}, {12, 20}}, {{3, 60}, {60, 3}}, {{20, 20}, {21, 40}},
  };
  for (const Case& c : cases) {
    surface.resize(96, 64, kWhite);
    gdi_move_to(dc, c.a.x, c.a.y);
    ASSERT_TRUE(gdi_line_to(dc, c.b.x, c.b.y));
    SCOPED_TRACE(testing::Message() << c.a.x << "," << c.a.y << " -> " << c.b.x << "," << c.b.y);
    EXPECT_EQ(px(c.a.x, c.a.y), kBlack);
    EXPECT_EQ(px(c.b.x, c.b.y), kWhite);
    // A line paints one pixel for each step along its longer axis, without the end: (10,10) to
    // (40,30) gives 30.
    EXPECT_EQ(count(kBlack), std::max(std::abs(c.b.x - c.a.x), std::abs(c.b.y - c.a.y)));
    // The position moves to the end point although that pixel was left out, so a following line
    // starts by painting it.
    EXPECT_EQ(gdi_current_position(dc), c.b);
  }
}

TEST_F(gdi_raster, PolylineJoinsWithoutGapsOrDoubles) {
  // An XOR polyline paints each pixel once: corners are neither lost nor
  // painted twice (which would XOR them away).
  gdi_set_rop2(dc, R2_XORPEN);
  // White XOR white is black, and a second pass would turn it white again, so counting black
  // pixels finds both gaps and doubles.
  use(gdi_pen_create(PS_SOLID, 1, rgb(255, 255, 255)));
  Point pts[] = {{10, 10}, {50, 10}, {50, 40}, {10, 40}, {10, 10}};
  gdi_polyline(dc, pts, 5);
  // Each side leaves out its end, which the next side paints as its start, and the last side ends
  // on the first pixel: 40 + 30 + 40 + 30 = 140.
  EXPECT_EQ(count(kBlack), 2 * 40 + 2 * 30);
  EXPECT_EQ(px(50, 10), kBlack);
  EXPECT_EQ(px(10, 40), kBlack);
}

TEST_F(gdi_raster, RectangleLeavesOutRightAndBottomEdges) {
  use(gdi_brush_create_solid(rgb(255, 0, 0)));
  ASSERT_TRUE(gdi_rectangle(dc, {10, 10, 30, 20}));
  EXPECT_EQ(ink_box(), (Rect{10, 10, 30, 20}));
  for (int x = 10; x < 30; ++x) EXPECT_EQ(px(x, 10), kBlack) << x;
  for (int x = 10; x < 30; ++x) EXPECT_EQ(px(x, 19), kBlack) << x;
  for (int y = 10; y < 20; ++y) EXPECT_EQ(px(10, y), kBlack) << y;
  for (int y = 10; y < 20; ++y) EXPECT_EQ(px(29, y), kBlack) << y;
  EXPECT_EQ(px(11, 11), 0x00FF0000u);
  EXPECT_EQ(px(28, 18), 0x00FF0000u);
  // The outline takes one pixel on each side of the 20x10 box, leaving 18x8 for the brush.
  EXPECT_EQ(count(0x00FF0000), 18 * 8);
}

TEST_F(gdi_raster, RectangleWithoutPenFillsOneLessEachWay) {
  gdi_select_object(dc, gdi_stock_object(NULL_PEN));
  gdi_select_object(dc, gdi_stock_object(BLACK_BRUSH));
  gdi_rectangle(dc, {-1, -1, 12, 7});  // the way programs paint a whole bitmap
  // Without a pen the filling stops one pixel earlier on the right and bottom, at 11 and 6 instead
  // of 12 and 7. Covering a whole bitmap from -1 therefore takes its size plus 2.
  EXPECT_EQ(ink_box(), (Rect{0, 0, 11, 6}));
  EXPECT_EQ(count(kBlack), 11 * 6);
}

TEST_F(gdi_raster, WidePenIsCentredOnTheEdge) {
  use(gdi_pen_create(PS_SOLID, 3, rgb(0, 0, 0)));
  gdi_select_object(dc, gdi_stock_object(NULL_BRUSH));
  gdi_rectangle(dc, {10, 10, 30, 20});
  // The thin outline would run on columns 10 and 29 and rows 10 and 19. A width of 3 adds one
  // pixel on both sides of it, so the ink reaches 9 to 30 and 9 to 20, and the inner edge is at
  // 11.
  EXPECT_EQ(ink_box(), (Rect{9, 9, 31, 21}));
  EXPECT_EQ(px(11, 11), kBlack);
  EXPECT_EQ(px(12, 12), kWhite);

  surface.resize(96, 64, kWhite);
  gdi_move_to(dc, 10, 30);
  gdi_line_to(dc, 50, 30);
  Rect box = ink_box();
  EXPECT_EQ(box.top, 29);
  // Rows 29, 30 and 31 are painted, and the box's bottom is exclusive.
  EXPECT_EQ(box.bottom, 32);
}

TEST_F(gdi_raster, EllipseTouchesEverySideOfItsBoxAndNoMore) {
  // The list holds the awkward sizes: a single pixel, a single row, two columns, odd and even
  // sides, and the full surface.
  Rect boxes[] = {{10, 10, 30, 30}, {5, 20, 85, 24}, {40, 2, 42, 60}, {30, 30, 31, 31},
                  {12, 8, 19, 13},  {0, 0, 96, 64},  {20, 20, 70, 21}};
  for (Rect r : boxes) {
    surface.resize(96, 64, kWhite);
    gdi_select_object(dc, gdi_stock_object(BLACK_BRUSH));
    ASSERT_TRUE(gdi_ellipse(dc, r));
    // The pen and the brush are both black, so the box of the ink shows the extent of outline and
    // filling together.
    EXPECT_EQ(ink_box(), r) << r.left << "," << r.top << "," << r.right << "," << r.bottom;
  }
}

TEST_F(gdi_raster, EllipseIsSymmetricAndRound) {
  gdi_select_object(dc, gdi_stock_object(BLACK_BRUSH));
  gdi_ellipse(dc, {10, 10, 40, 40});
  for (int y = 10; y < 40; ++y)
    for (int x = 10; x < 40; ++x) {
      // The box spans 10 to 39, so the mirror of x is 10 + 39 - x = 49 - x.
      ASSERT_EQ(px(x, y), px(49 - x, y)) << x << "," << y;
      // The box is square and starts at the same offset on both axes, so swapping x and y must
      // change nothing. With the left-right mirror this also gives the top-bottom one.
      ASSERT_EQ(px(x, y), px(y, x)) << x << "," << y;
    }
  EXPECT_EQ(px(10, 10), kWhite);  // corners stay out
  EXPECT_EQ(px(25, 25), kBlack);
}

TEST_F(gdi_raster, EllipseOutlineIsClosedAroundItsInterior) {
  use(gdi_brush_create_solid(rgb(0, 0, 255)));
  gdi_ellipse(dc, {10, 10, 60, 40});
  // Flood from the centre through the brush colour never reaches the
  // outside: the outline has no holes.
  std::vector<Point> todo{{35, 25}};
  std::vector<bool> seen(surface.pixels.size());
  while (!todo.empty()) {
    Point p = todo.back();
    todo.pop_back();
    size_t i = static_cast<size_t>(p.y) * surface.width + p.x;
    if (seen[i] || px(p.x, p.y) != 0x0000FF) continue;
    // The box covers columns 10 to 59 and rows 10 to 39, and its outermost pixels belong to the
    // outline or the background. A brush pixel there that connects to the centre means the filling
    // got out. Stopping here also keeps the neighbours pushed below on the surface.
    ASSERT_TRUE(p.x > 10 && p.x < 59 && p.y > 10 && p.y < 39) << p.x << "," << p.y;
    seen[i] = true;
    todo.push_back({p.x + 1, p.y}), todo.push_back({p.x - 1, p.y});
    todo.push_back({p.x, p.y + 1}), todo.push_back({p.x, p.y - 1});
  }
}

TEST_F(gdi_raster, RoundRectCornersAreCut) {
  gdi_select_object(dc, gdi_stock_object(BLACK_BRUSH));
  // The last two arguments size the corner curve, not a margin: the box is still touched at the
  // middle of its sides, and only the corner pixels stay white.
  gdi_round_rect(dc, {10, 10, 60, 34}, 10, 4);
  EXPECT_EQ(ink_box(), (Rect{10, 10, 60, 34}));
  EXPECT_EQ(px(10, 10), kWhite);
  EXPECT_EQ(px(59, 33), kWhite);
  EXPECT_EQ(px(35, 10), kBlack);
  EXPECT_EQ(px(10, 22), kBlack);
}

TEST_F(gdi_raster, PieAndChordKeepTheirPartOfTheEllipse) {
  gdi_select_object(dc, gdi_stock_object(BLACK_BRUSH));
  // Counterclockwise from the right to the top: the upper right quarter.
  gdi_pie(dc, {10, 10, 51, 51}, {60, 30}, {30, 0});
  // The centre is (30,30), and the two points only give directions from it, being outside the
  // ellipse. The four checks take one pixel in each quarter.
  EXPECT_EQ(px(40, 20), kBlack);
  EXPECT_EQ(px(20, 40), kWhite);
  EXPECT_EQ(px(20, 20), kWhite);
  EXPECT_EQ(px(40, 40), kWhite);

  surface.resize(96, 64, kWhite);
  // From the top to the right counterclockwise: three quarters.
  gdi_chord(dc, {10, 10, 51, 51}, {30, 0}, {60, 30});
  // The chord runs from the top (30,10) to the right side (50,30), along y = x - 20. At x = 42
  // that is row 22, so (42,18) lies above it and is cut off. At x = 36 it is row 16, so (36,24)
  // lies below and is kept.
  EXPECT_EQ(px(20, 40), kBlack);
  EXPECT_EQ(px(20, 20), kBlack);
  EXPECT_EQ(px(42, 18), kWhite);  // inside the ellipse, cut off by the chord
  EXPECT_EQ(px(36, 24), kBlack);  // inside, on the arc's side of the chord
}

TEST_F(gdi_raster, ArcDrawsOnlyItsPartOfTheOutline) {
  gdi_arc(dc, {10, 10, 51, 51}, {60, 30}, {30, 0});
  Rect box = ink_box();
  // The arc runs from (50,30) up to (30,10); the bounds allow one pixel of rounding past the
  // centre lines.
  EXPECT_GE(box.left, 29);
  EXPECT_LE(box.bottom, 32);
  EXPECT_EQ(px(50, 30), kBlack);
  EXPECT_EQ(px(30, 10), kBlack);
  EXPECT_EQ(px(30, 30), kWhite);  // not filled
}

TEST_F(gdi_raster, PolygonFillModes) {
  // A five-pointed star: its centre is inside under winding only.
  Point star[] = {{48, 2}, {62, 58}, {14, 22}, {82, 22}, {34, 58}};
  gdi_select_object(dc, gdi_stock_object(NULL_PEN));
  gdi_select_object(dc, gdi_stock_object(BLACK_BRUSH));
  gdi_polygon(dc, star, 5);
  // A ray going right from (48,32) crosses two edges, near x = 55 and x = 69, both running
  // downwards. Two crossings are even, so alternate filling calls the point outside, while the
  // winding number is 2 and not zero, so winding fills it.
  EXPECT_EQ(px(48, 32), kWhite);
  EXPECT_EQ(px(48, 10), kBlack);
  surface.resize(96, 64, kWhite);
  // The setter returns the mode it replaced, which is the default of a new context.
  EXPECT_EQ(gdi_set_poly_fill_mode(dc, WINDING), ALTERNATE);
  gdi_polygon(dc, star, 5);
  EXPECT_EQ(px(48, 32), kBlack);
}

TEST_F(gdi_raster, PolygonLeavesOutRightAndBottomWithoutPen) {
  Point square[] = {{10, 10}, {30, 10}, {30, 20}, {10, 20}};
  gdi_select_object(dc, gdi_stock_object(NULL_PEN));
  gdi_select_object(dc, gdi_stock_object(BLACK_BRUSH));
  gdi_polygon(dc, square, 4);
  EXPECT_EQ(ink_box(), (Rect{10, 10, 30, 20}));
  // 20 columns by 10 rows: the vertices at x = 30 and y = 20 bound the filling without being part
  // of it.
  EXPECT_EQ(count(kBlack), 200);
  surface.resize(96, 64, kWhite);
  gdi_select_object(dc, gdi_stock_object(BLACK_PEN));
  gdi_polygon(dc, square, 4);  // the pen runs on the vertices
  // The outline does paint column 30 and row 20, so the ink is one pixel larger each way than the
  // filling alone.
  EXPECT_EQ(ink_box(), (Rect{10, 10, 31, 21}));
}

TEST_F(gdi_raster, DottedXorFrameDrawnTwiceRestoresTheBytes) {
  noise();
  const std::vector<uint32_t> before = surface.pixels;
  use(gdi_pen_create(PS_DOT, 1, rgb(255, 255, 255)));
  gdi_select_object(dc, gdi_stock_object(NULL_BRUSH));
  gdi_set_rop2(dc, R2_XORPEN);
  gdi_set_bk_color(dc, rgb(0, 255, 0));  // opaque: the gaps are XORed with green
  gdi_rectangle(dc, {5, 5, 70, 50});
  // The outline starts at (5,5), on a dot. Three pixels on, at x = 8, the pattern is in a gap,
  // where the background colour takes part because the mode is opaque.
  EXPECT_EQ(px(5, 5), before[5 * 96 + 5] ^ 0x00FFFFFF);  // a dot
  EXPECT_EQ(px(8, 5), before[5 * 96 + 8] ^ 0x0000FF00);  // a gap
  EXPECT_EQ(px(30, 30), before[30 * 96 + 30]);           // inside untouched
  // The dots must fall on the same pixels as the first time, or the two XORs would not cancel.
  // This is how a dragged selection frame is removed again.
  gdi_rectangle(dc, {5, 5, 70, 50});
  EXPECT_EQ(surface.pixels, before);

  gdi_set_bk_mode(dc, TRANSPARENT);  // transparent: the gaps stay as they are
  gdi_rectangle(dc, {5, 5, 70, 50});
  EXPECT_EQ(px(8, 5), before[5 * 96 + 8]);
  gdi_rectangle(dc, {5, 5, 70, 50});
  EXPECT_EQ(surface.pixels, before);
}

TEST_F(gdi_raster, FocusFrameDrawnTwiceRestoresTheBytes) {
  noise();
  const std::vector<uint32_t> before = surface.pixels;
  gdi_draw_focus_rect(dc, {3, 4, 40, 30});
  EXPECT_NE(surface.pixels, before);
  EXPECT_EQ(px(4, 4), before[4 * 96 + 4] ^ 0x00FFFFFF);
  // The frame inverts every other pixel, so the neighbour of an inverted one is untouched.
  EXPECT_EQ(px(5, 4), before[4 * 96 + 5]);
  gdi_draw_focus_rect(dc, {3, 4, 40, 30});
  EXPECT_EQ(surface.pixels, before);
}

TEST_F(gdi_raster, EveryBinaryRasterOperation) {
  // In the red byte P is F0 and D is AA, which pairs each value of a pen bit with each value of a
  // surface bit. A wrong operation therefore shows: R2_MASKPEN gives A0, R2_MASKNOTPEN gives 0A.
  const uint32_t P = 0x00F0CC0F, D = 0x00AA33C3;
  const uint32_t M = 0x00FFFFFF;
  struct Case {
    int rop;
    std::function<uint32_t(uint32_t, uint32_t)> expect;
  } cases[] = {
      {R2_BLACK, [](uint32_t, uint32_t) { return 0u; }},
      {R2_NOTMERGEPEN, [&](uint32_t p, uint32_t d) { return ~(p | d) & M; }},
      {R2_MASKNOTPEN, [&](uint32_t p, uint32_t d) { return ~p & d & M; }},
      {R2_NOTCOPYPEN, [&](uint32_t p, uint32_t) { return ~p & M; }},
      {R2_MASKPENNOT, [&](uint32_t p, uint32_t d) { return p & ~d & M; }},
      {R2_NOT, [&](uint32_t, uint32_t d) { return ~d & M; }},
      {R2_XORPEN, [](uint32_t p, uint32_t d) { return p ^ d; }},
      {R2_NOTMASKPEN, [&](uint32_t p, uint32_t d) { return ~(p & d) & M; }},
      {R2_MASKPEN, [](uint32_t p, uint32_t d) { return p & d; }},
      {R2_NOTXORPEN, [&](uint32_t p, uint32_t d) { return ~(p ^ d) & M; }},
      {R2_NOP, [](uint32_t, uint32_t d) { return d; }},
      {R2_MERGENOTPEN, [&](uint32_t p, uint32_t d) { return (~p | d) & M; }},
      {R2_COPYPEN, [](uint32_t p, uint32_t) { return p; }},
      {R2_MERGEPENNOT, [&](uint32_t p, uint32_t d) { return (p | ~d) & M; }},
      {R2_MERGEPEN, [](uint32_t p, uint32_t d) { return p | d; }},
      {R2_WHITE, [&](uint32_t, uint32_t) { return M; }},
  };
  // Pen and brush share the colour P, so one expected value serves for the line and for the
  // filling.
  uint32_t pen = use(gdi_pen_create(PS_SOLID, 1, color_from_pixel(P)));
  uint32_t brush = use(gdi_brush_create_solid(color_from_pixel(P)));
  (void)pen, (void)brush;
  for (const Case& c : cases) {
    surface.resize(96, 64, D);
    gdi_set_rop2(dc, c.rop);
    gdi_move_to(dc, 0, 1);
    gdi_line_to(dc, 3, 1);   // a pen line
    gdi_rectangle(dc, {10, 10, 14, 14});  // the brush inside the frame
    uint32_t want = c.expect(P, D);
    EXPECT_EQ(px(1, 1), want) << "rop " << c.rop;
    // The frame occupies columns and rows 10 and 13, so (12,12) was painted by the brush alone.
    EXPECT_EQ(px(12, 12), want) << "rop " << c.rop;
    EXPECT_EQ(px(20, 20), D) << "rop " << c.rop;
  }
}

TEST_F(gdi_raster, ClipAndOriginPlaceTheDrawing) {
  // A child's context: logical (0,0) at (20,10), clipped to its 30x20 box.
  uint32_t child = gdi_dc_create_for_surface(&surface, {20, 10}, {20, 10, 50, 30});
  gdi_select_object(child, gdi_stock_object(BLACK_BRUSH));
  // With the origin added this covers (10,0) to (120,110) on the surface, more than the clip on
  // every side.
  gdi_rectangle(child, {-10, -10, 100, 100});
  EXPECT_EQ(ink_box(), (Rect{20, 10, 50, 30}));
  // The clip box is reported in logical coordinates, so the origin (20,10) has been taken off.
  EXPECT_EQ(gdi_dc_clip_box(child), (Rect{0, 0, 30, 20}));
  surface.resize(96, 64, kWhite);
  // This rectangle is in surface coordinates and not shifted by the origin. Cut with {20, 10, 50,
  // 30} it leaves {30, 10, 40, 30}.
  gdi_dc_set_clip(child, {30, 0, 40, 64});  // the paint box, narrowed to the creation clip
  gdi_rectangle(child, {-10, -10, 100, 100});
  EXPECT_EQ(ink_box(), (Rect{30, 10, 40, 30}));
  // Logical (15,5) is surface pixel (35,15), inside the narrowed clip, while (0,0) is (20,10),
  // left of it.
  EXPECT_EQ(gdi_get_pixel(child, 15, 5), rgb(0, 0, 0));
  EXPECT_EQ(gdi_get_pixel(child, 0, 0), CLR_INVALID);  // outside the clip
  gdi_select_object(child, gdi_stock_object(WHITE_BRUSH));
  EXPECT_TRUE(gdi_dc_delete(child));
}

TEST_F(gdi_raster, DrawingFarOutsideTheSurfaceIsSafe) {
  Surface small(8, 8, kWhite);
  // The clip reaches far past the 8x8 surface, so it does not keep the drawing within the pixels;
  // the surface's own bounds have to be applied as well.
  uint32_t d = gdi_dc_create_for_surface(&small, {0, 0}, {-100, -100, 100, 100});
  gdi_select_object(d, gdi_stock_object(BLACK_BRUSH));
  gdi_rectangle(d, {-50, -50, 50, 50});
  gdi_ellipse(d, {-1000, -1000, 1000, 1000});
  gdi_move_to(d, -30000, 4);
  gdi_line_to(d, 30000, 4);
  Point tri[] = {{-500, -500}, {600, 3}, {3, 700}};
  gdi_polygon(d, tri, 3);
  EXPECT_EQ(small.at(4, 4), kBlack);
  EXPECT_TRUE(gdi_dc_delete(d));
}

}  // namespace
}  // namespace plat::test
