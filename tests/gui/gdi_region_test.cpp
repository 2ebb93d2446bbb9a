// Regions: their arithmetic against a pixel-by-pixel model, and a context
// clipped to one: every primitive draws exactly what it draws unclipped,
// inside the region only, and reports all it changed as its damage.
#include <functional>

#include "platform/region.h"
#include "tests/gui/gdi_fixture.h"

namespace plat::test {
namespace {

using Inside = std::function<bool(Point)>;

// Checks regions as sets of pixels, first by themselves and then as the clip of a context. Each
// arithmetic case builds a region through the calls and states the same set as a test on a point,
// and expect_pixels compares the two over a grid. The drawing test runs each primitive twice on
// the same noise, through an unclipped and a clipped context. Inside the region the second result
// must match the first, and outside it the surface must be as before. The last tests cover
// narrowing the clip and the damage box when nothing is drawn.
bool in(Rect r, Point p) { return r.contains(p); }

// The region holds exactly the pixels `want` accepts (over a 40x40 grid),
// in disjoint pieces, with their bounding box as its box.
void expect_pixels(const Region& g, const Inside& want) {
  Rect box;
  int64_t area = 0;
  for (const Rect& r : region_rects(g)) {
    EXPECT_FALSE(r.empty());
    area += int64_t{r.width()} * r.height();
  }
  int64_t count = 0;
  // The grid runs from -5 to 34 on both axes, with room around the shapes tested, so a pixel
  // wrongly included just outside them is noticed, even at negative coordinates.
  for (int y = -5; y < 35; ++y)
    for (int x = -5; x < 35; ++x) {
      bool w = want({x, y});
      // The box starts empty, and the union with the first accepted pixel makes it that pixel's
      // square. If none is accepted it stays Rect{}, which an empty region's box must equal.
      if (w) box = rect_union(box, {x, y, x + 1, y + 1}), ++count;
      ASSERT_EQ(region_contains(g, {x, y}), w) << "at " << x << "," << y;
    }
  // The membership checks cannot see a pixel covered by two pieces, but the summed area counts it
  // twice. A piece outside the grid would raise the sum too.
  EXPECT_EQ(area, count) << "pieces overlap";
  EXPECT_EQ(g.box, box);
}

struct RegionCase {
  const char* name;
  // The region is built only when the case runs. The lambdas refer to rectangles local to the
  // test, so a case must not outlive it.
  std::function<Region()> make;
  Inside want;
};

TEST(gdi_region, ArithmeticMatchesThePixels) {
  // a and b share {10, 5, 20, 15}. The hole lies inside a without touching its sides, so cutting
  // it out leaves a ring that no single rectangle can describe.
  const Rect a{0, 0, 20, 20}, b{10, 5, 30, 15}, hole{5, 5, 15, 15};
  const RegionCase cases[] = {
      {"one rectangle", [&] { return Region(a); }, [&](Point p) { return in(a, p); }},
      {"an empty rectangle", [] { return Region({5, 5, 5, 9}); }, [](Point) { return false; }},
      {"intersect rectangles",
       [&] {
         Region g(a);
         region_intersect(&g, b);
         return g;
       },
       [&](Point p) { return in(a, p) && in(b, p); }},
      {"disjoint intersection",
       [&] {
         Region g(a);
         region_intersect(&g, Rect{25, 25, 30, 30});
         return g;
       },
       [](Point) { return false; }},
      {"subtract an overlap",
       [&] {
         Region g(a);
         region_subtract(&g, b);
         return g;
       },
       [&](Point p) { return in(a, p) && !in(b, p); }},
      {"subtract a hole",
       [&] {
         Region g(a);
         region_subtract(&g, hole);
         return g;
       },
       [&](Point p) { return in(a, p) && !in(hole, p); }},
      {"subtract everything",
       [&] {
         Region g(hole);
         region_subtract(&g, a);
         return g;
       },
       [](Point) { return false; }},
      {"subtract nothing shared",
       [&] {
         Region g(a);
         // The cut starts at column 22, past the right edge of a at 20, so neither the pieces nor
         // the box may change.
         region_subtract(&g, Rect{22, 0, 30, 5});
         return g;
       },
       [&](Point p) { return in(a, p); }},
      {"a holed region narrowed",
       [&] {
         Region g(a);
         region_subtract(&g, hole);
         // The shared part {10, 5, 20, 15} loses columns 10 to 14 to the hole, leaving {15, 5, 20,
         // 15}. The box has to shrink to that as well.
         region_intersect(&g, b);
         return g;
       },
       [&](Point p) { return in(a, p) && !in(hole, p) && in(b, p); }},
      {"two holed regions intersected",
       [&] {
         Region g(a), h(b);
         region_subtract(&g, hole);
         region_subtract(&h, Rect{12, 8, 25, 10});
         // Both sides consist of several pieces here. What remains is columns 15 to 19 without
         // rows 8 and 9: 5x3 + 5x5 = 40 pixels.
         region_intersect(&g, h);
         return g;
       },
       [&](Point p) { return in(a, p) && !in(hole, p) && in(b, p) && !in({12, 8, 25, 10}, p); }},
      {"a region less a region",
       [&] {
         Region g(a), h(b);
         region_subtract(&h, Rect{15, 0, 18, 30});
         // The gap cut into h protects columns 15 to 17 of a, so only columns 10 to 14 and 18 to
         // 19 are removed from rows 5 to 14.
         region_subtract(&g, h);
         return g;
       },
       [&](Point p) { return in(a, p) && !(in(b, p) && !in({15, 0, 18, 30}, p)); }},
      {"a region less itself",
       [&] {
         Region g(a);
         region_subtract(&g, hole);
         // The region is both the target and the operand, so its pieces must not be lost while
         // they are still being read.
         region_subtract(&g, g);
         return g;
       },
       [](Point) { return false; }},
      {"the hole filled back by cutting the frame away",
       [&] {
         Region g(a);
         region_subtract(&g, hole);
         Region f(a);
         region_subtract(&f, g);
         return f;
       },
       [&](Point p) { return in(hole, p); }},
      {"offset",
       [&] {
         Region g(a);
         region_subtract(&g, hole);
         // The expected set undoes the shift: a pixel p belongs if (p.x - 3, p.y + 2) was in the
         // ring, so (3,-2) stands for the old corner (0,0).
         region_offset(&g, 3, -2);
         return g;
       },
       [&](Point p) { return in(a, {p.x - 3, p.y + 2}) && !in(hole, {p.x - 3, p.y + 2}); }},
  };
  for (const RegionCase& c : cases) {
    SCOPED_TRACE(c.name);
    expect_pixels(c.make(), c.want);
  }
}

TEST(gdi_region, CuttingAFrameIntoPiecesKeepsTheListShort) {
  Region g({0, 0, 100, 100});
  for (int i = 0; i < 10; ++i) region_subtract(&g, Rect{i * 10, 0, i * 10 + 5, 50});
  // Ten cuts from the top edge leave ten columns and one band below them.
  EXPECT_EQ(region_rects(g).size(), 11u);
  region_subtract(&g, Rect{0, 0, 100, 50});
  // Once the columns are gone, the remaining band must be recognised as a plain rectangle again.
  EXPECT_TRUE(region_is_rect(g));
  EXPECT_EQ(g.box, (Rect{0, 50, 100, 100}));
}

// A primitive drawn on a context.
struct Draw {
  const char* name;
  // The context is a parameter so that the same drawing can be repeated on the unclipped and on
  // the clipped one.
  std::function<void(uint32_t dc)> run;
};

// The clip keeps pixels on all four sides of the surface, so its bounding box is still the whole
// surface. Code that looked at the box alone would draw into the block and the corner.
class ClippedDraw : public GdiSurfaceTest {
 protected:
  // The clip: the surface less a block in the middle and a corner.
  Region clip_region() const {
    Region g(surface.bounds());
    region_subtract(&g, Rect{30, 20, 60, 40});
    region_subtract(&g, Rect{0, 0, 12, 10});
    return g;
  }
};

TEST_F(ClippedDraw, EveryPrimitiveKeepsToTheRegionAndReportsItsDamage) {
  uint32_t pen3 = gdi_pen_create(PS_SOLID, 3, rgb(200, 0, 0));
  uint32_t dash = gdi_pen_create(PS_DASH, 1, rgb(0, 0, 200));
  uint32_t brush = gdi_brush_create_solid(rgb(0, 160, 0));
  // These are not selected into the fixture's context, so they are handed over for deletion
  // directly. The contexts that do select them are deleted inside the loop, before TearDown
  // deletes the objects.
  owned = {pen3, dash, brush};
  Surface tile(16, 16, 0x00123456);
  // The diagonal makes the rows differ, so a piece copied from the wrong offset in the tile shows
  // up.
  for (int y = 0; y < 16; ++y) tile.row(y)[y] = 0x00ABCDEF;
  uint32_t bmp = gdi_bitmap_from_surface(tile);
  owned.push_back(bmp);
  uint32_t mem = gdi_dc_create_memory(0);
  gdi_select_object(mem, bmp);
  Surface img(ICON_SIZE, ICON_SIZE, 0x00FF00FF), msk(ICON_SIZE, ICON_SIZE, 0);
  uint32_t icon = gdi_icon_create(img, msk);
  owned.push_back(icon);
  const Draw draws[] = {
      {"line", [&](uint32_t d) { gdi_move_to(d, 2, 3), gdi_line_to(d, 90, 60); }},
      {"wide line", [&](uint32_t d) { gdi_select_object(d, pen3), gdi_move_to(d, 0, 30), gdi_line_to(d, 95, 28); }},
      {"dashed polyline",
       [&](uint32_t d) {
         Point p[] = {{1, 1}, {80, 50}, {10, 60}, {60, 2}};
         gdi_select_object(d, dash), gdi_polyline(d, p, 4);
       }},
      {"rectangle", [&](uint32_t d) { gdi_select_object(d, brush), gdi_rectangle(d, {5, 5, 80, 50}); }},
      {"dashed rectangle", [&](uint32_t d) { gdi_select_object(d, dash), gdi_rectangle(d, {4, 4, 70, 45}); }},
      {"ellipse", [&](uint32_t d) { gdi_select_object(d, brush), gdi_ellipse(d, {10, 2, 90, 62}); }},
      {"pie", [&](uint32_t d) { gdi_select_object(d, brush), gdi_pie(d, {0, 0, 96, 64}, {96, 0}, {0, 64}); }},
      {"polygon",
       [&](uint32_t d) {
         Point p[] = {{0, 0}, {95, 10}, {40, 63}};
         gdi_select_object(d, brush), gdi_polygon(d, p, 3);
       }},
      {"fill", [&](uint32_t d) { gdi_fill_rect(d, {8, 8, 90, 50}, brush); }},
      {"frame", [&](uint32_t d) { gdi_frame_rect(d, {8, 8, 50, 38}, brush); }},
      {"invert", [&](uint32_t d) { gdi_invert_rect(d, {0, 0, 96, 64}); }},
      {"focus", [&](uint32_t d) { gdi_draw_focus_rect(d, {3, 3, 70, 36}); }},
      {"pixels", [&](uint32_t d) {
         for (int i = 0; i < 60; ++i) gdi_set_pixel(d, i, i, rgb(9, 9, 9));
       }},
      {"text", [&](uint32_t d) { gdi_text_out(d, 0, 22, "Clipped text WWW", 16); }},
      {"drawn text",
       [&](uint32_t d) {
         Rect r{0, 0, 96, 64};
         gdi_draw_text(d, "&Menu item\nsecond line that wraps", -1, &r, DT_WORDBREAK);
       }},
      {"blit", [&](uint32_t d) { gdi_bit_blt(d, 25, 15, 16, 16, mem, 0, 0, SRCCOPY); }},
      {"stretch", [&](uint32_t d) { gdi_stretch_blt(d, 5, 5, 80, 50, mem, 0, 0, 16, 16, SRCCOPY); }},
      {"pattern", [&](uint32_t d) { gdi_select_object(d, brush), gdi_pat_blt(d, 20, 10, 60, 40, PATINVERT); }},
      {"self blit, overlapping", [&](uint32_t d) { gdi_bit_blt(d, 10, 8, 70, 40, d, 20, 14, SRCCOPY); }},
      {"icon", [&](uint32_t d) { gdi_draw_icon(d, 40, 15, icon); }},
  };
  const Region clip = clip_region();
  for (const Draw& draw : draws) {
    SCOPED_TRACE(draw.name);
    noise();
    // The starting pixels are needed twice: to restore the surface for the second run and to tell
    // which pixels a primitive changed.
    const Surface before = surface;
    // Unclipped, for the reference.
    uint32_t whole = gdi_dc_create_for_surface(&surface, {0, 0}, surface.bounds());
    draw.run(whole);
    const Surface reference = surface;
    // The damage has to be read while the context exists, since its handle is refused after the
    // deletion.
    Rect whole_damage = gdi_dc_damage(whole);
    gdi_dc_delete(whole);
    // Both runs must start from the same pixels, because inverting, XOR patterns and the self blit
    // depend on what is already there.
    surface = before;
    uint32_t d = gdi_dc_create_for_surface(&surface, {0, 0}, clip);
    EXPECT_EQ(gdi_dc_clip_box(d), surface.bounds());
    draw.run(d);
    Rect damage = gdi_dc_damage(d);
    gdi_dc_delete(d);
    int changed = 0;
    for (int y = 0; y < surface.height; ++y)
      for (int x = 0; x < surface.width; ++x) {
        bool inside = region_contains(clip, {x, y});
        // For the overlapping self blit this also means that the source is not limited by the
        // clip, and that no piece may read pixels that an earlier piece has already written.
        ASSERT_EQ(surface.at(x, y), inside ? reference.at(x, y) : before.at(x, y)) << "at " << x << "," << y;
        // Damage may be larger than what changed but must not miss a changed pixel.
        if (reference.at(x, y) != before.at(x, y)) {
          ++changed;
          ASSERT_TRUE(whole_damage.contains({x, y})) << "undamaged " << x << "," << y;
          if (inside) ASSERT_TRUE(damage.contains({x, y})) << "undamaged " << x << "," << y;
        }
      }
    // A primitive that drew nothing would pass all the comparisons above, so at least one pixel
    // must differ in the reference.
    EXPECT_GT(changed, 0);
  }
  // This releases the bitmap, which TearDown could not delete while it was selected here.
  gdi_dc_delete(mem);
  gdi_select_object(dc, gdi_stock_object(BLACK_PEN));
}

TEST_F(ClippedDraw, TheClipCallsNarrowTheRegionAndTheBoxFollows) {
  uint32_t d = gdi_dc_create_for_surface(&surface, {10, 5}, clip_region());
  // Narrowed to the block's left half and what is left of the row above it.
  gdi_dc_set_clip(d, {20, 15, 45, 40});
  EXPECT_EQ(gdi_dc_clip_box(d), (Rect{10, 10, 35, 35}));  // less the origin
  // With the origin (10,5) added, this rectangle is the whole surface, so what gets painted is the
  // clip itself.
  ASSERT_TRUE(gdi_fill_rect(d, {-10, -5, 86, 59}, COLOR_WINDOWTEXT + 1));
  EXPECT_EQ(count(0), 25 * 5 + 10 * 20);  // the band above the block, then its left side
  EXPECT_EQ(px(35, 30), kWhite);  // the block stays
  EXPECT_EQ(px(29, 30), 0u);
  // Intersecting takes logical coordinates and cuts further.
  ASSERT_TRUE(gdi_dc_intersect_clip(d, {0, 0, 15, 50}));
  // Logical {0, 0, 15, 50} is {10, 5, 25, 55} on the surface. Cut with the current clip it leaves
  // columns 20 to 24 and rows 15 to 39, reported less the origin.
  EXPECT_EQ(gdi_dc_clip_box(d), (Rect{10, 10, 15, 35}));
  // Setting again starts from the region the context was made with.
  gdi_dc_set_clip(d, {0, 0, 96, 64});
  EXPECT_EQ(gdi_dc_clip_box(d), (Rect{-10, -5, 86, 59}));
  gdi_dc_set_clip(d, {30, 20, 60, 40});
  // The requested box is exactly the block missing from the region, so nothing is left and the
  // clip box is empty.
  EXPECT_EQ(gdi_dc_clip_box(d), Rect{});
  EXPECT_EQ(gdi_get_pixel(d, 25, 20), CLR_INVALID);
  gdi_dc_delete(d);
}

TEST_F(ClippedDraw, NothingDrawnNothingDamaged) {
  uint32_t d = gdi_dc_create_for_surface(&surface, {0, 0}, clip_region());
  // Measuring text and reading a pixel go through the context without drawing, so they must not
  // count as damage.
  gdi_text_metrics(d, nullptr);
  gdi_get_pixel(d, 50, 50);
  gdi_fill_rect(d, {35, 25, 55, 35}, COLOR_WINDOWTEXT + 1);  // wholly in the cut-out block
  // The fill lies inside the block {30, 20, 60, 40}, so its own rectangle must not be reported
  // when no pixel was written.
  EXPECT_EQ(gdi_dc_damage(d), Rect{});
  EXPECT_EQ(count(0), 0);
  gdi_dc_delete(d);
}

}  // namespace
}  // namespace plat::test
