// The drawing calls' test hook, and the owners that delete an object and
// put back a selection at scope end.
#include <cstring>

#include "tests/gui/gdi_fixture.h"

namespace plat::test {
namespace {

// Draws through a test surface with a trace hook set, then compares the collected records with the
// arguments and context colours behind each call. The fixture's hook appends to a vector that the
// tests read by position, so the order of calls in a test fixes the indices it checks. A second
// test follows pen, brush and selection owners through moves, a refused selection and a release,
// using live counts and the context's current pen as evidence.
class gdi_trace : public GdiSurfaceTest {
 protected:
  void SetUp() override {
    GdiSurfaceTest::SetUp();
    // The hook holds this fixture's address, so TearDown unsets it before the fixture and its
    // vector go away.
    gdi_set_trace([this](const GdiTrace& t) { seen.push_back(t); });
  }
  void TearDown() override {
    gdi_set_trace(nullptr);
    GdiSurfaceTest::TearDown();
  }
  std::vector<GdiTrace> seen;
};

TEST_F(gdi_trace, RecordsWhatEachCallAskedWithTheContextsColours) {
  gdi_set_text_color(dc, rgb(1, 2, 3));
  gdi_set_bk_color(dc, rgb(4, 5, 6));
  gdi_set_bk_mode(dc, TRANSPARENT);
  gdi_set_text_align(dc, TA_CENTER);
  LogFont lf;
  lf.height = -12;
  lf.weight = FW_BOLD;
  lf.underline = 1;
  std::strcpy(lf.face_name, "Roman");
  uint32_t font = use(gdi_font_create(lf));
  gdi_text_out(dc, 40, 5, "abc", 3);
  Rect r{2, 20, 90, 40};
  // With DT_CALCRECT the call may change r, so the check further down compares with literal
  // numbers and not with r.
  gdi_draw_text(dc, "xyz", -1, &r, DT_RIGHT | DT_CALCRECT);
  gdi_round_rect(dc, {1, 2, 51, 26}, 10, 4);
  Point tri[3] = {{10, 40}, {30, 5}, {50, 40}};
  gdi_polygon(dc, tri, 3);
  gdi_arc(dc, {0, 0, 20, 20}, {20, 10}, {0, 10});
  gdi_chord(dc, {0, 0, 20, 20}, {0, 10}, {20, 10});
  uint32_t mem = gdi_dc_create_memory(dc);
  gdi_bit_blt(dc, 3, 4, 5, 6, mem, 7, 8, SRCAND);
  gdi_stretch_blt(dc, 0, 0, 10, 10, mem, 0, 0, 1, 1, SRCCOPY);
  gdi_ellipse(dc, {0, 0, 10, 10});  // not traced: its pixels say it all
  gdi_text_out(0, 0, 0, "bad context", 11);
  gdi_dc_delete(mem);

  // Nine records come from the font, two texts, round rectangle, polygon, arc, chord and two
  // blits. Making and deleting the memory context, the ellipse and the text on context 0 add none.
  ASSERT_EQ(seen.size(), 9u);
  EXPECT_EQ(seen[0].kind, GdiTraceKind::kFontCreate);
  EXPECT_EQ(seen[0].handle, font);
  EXPECT_EQ(seen[0].font.weight, FW_BOLD);
  EXPECT_EQ(seen[0].font.underline, 1);
  EXPECT_STREQ(seen[0].font.face_name, "Roman");
  EXPECT_EQ(seen[1].kind, GdiTraceKind::kTextOut);
  EXPECT_EQ(seen[1].text, "abc");
  EXPECT_EQ(seen[1].at, (Point{40, 5}));
  EXPECT_EQ(seen[1].format, unsigned{TA_CENTER});
  EXPECT_EQ(seen[1].text_color, rgb(1, 2, 3));
  EXPECT_EQ(seen[1].bk_color, rgb(4, 5, 6));
  EXPECT_EQ(seen[1].bk_mode, TRANSPARENT);
  EXPECT_EQ(seen[2].kind, GdiTraceKind::kDrawText);
  EXPECT_EQ(seen[2].text, "xyz");
  EXPECT_EQ(seen[2].rect, (Rect{2, 20, 90, 40})) << "the rectangle as given, before measuring";
  EXPECT_EQ(seen[2].format, unsigned{DT_RIGHT | DT_CALCRECT});
  EXPECT_EQ(seen[3].kind, GdiTraceKind::kRoundRect);
  // For a round rectangle, points carries the corner size, here 10 by 4, and not a position.
  EXPECT_EQ(seen[3].points, (std::vector<Point>{{10, 4}}));
  EXPECT_EQ(seen[4].kind, GdiTraceKind::kPolygon);
  EXPECT_EQ(seen[4].points, (std::vector<Point>(tri, tri + 3)));
  EXPECT_EQ(seen[5].kind, GdiTraceKind::kArc);
  EXPECT_EQ(seen[6].kind, GdiTraceKind::kChord);
  EXPECT_EQ(seen[6].points, (std::vector<Point>{{0, 10}, {20, 10}}));
  EXPECT_EQ(seen[7].kind, GdiTraceKind::kBlit);
  // The target is stored as edges: 3 + 5 = 8 and 4 + 6 = 10. The source's origin and size follow
  // in points.
  EXPECT_EQ(seen[7].rect, (Rect{3, 4, 8, 10}));
  EXPECT_EQ(seen[7].handle, mem);
  EXPECT_EQ(seen[7].points, (std::vector<Point>{{7, 8}, {5, 6}}));
  EXPECT_EQ(seen[7].format, SRCAND);
  EXPECT_EQ(seen[8].points, (std::vector<Point>{{0, 0}, {1, 1}})) << "the stretch's source size";

  gdi_set_trace(nullptr);
  gdi_text_out(dc, 0, 0, "a", 1);
  EXPECT_EQ(seen.size(), 9u) << "nothing once unset";
}

TEST_F(gdi_trace, OwnersDeleteAndRestoreAtScopeEnd) {
  int pens = gdi_live_count(GDI_KIND_PEN);
  uint32_t black = gdi_current_object(dc, GDI_KIND_PEN);
  {
    GdiObject pen(gdi_pen_create(PS_SOLID, 3, rgb(255, 0, 0)));
    GdiSelection sel(dc, pen.get());
    EXPECT_EQ(sel.replaced(), black);
    EXPECT_EQ(gdi_current_object(dc, GDI_KIND_PEN), pen.get());
    EXPECT_EQ(gdi_live_count(GDI_KIND_PEN), pens + 1);
    // Moved owners hand over, and the emptied one does nothing.
    GdiObject kept = std::move(pen);
    // Declared after kept, moved is destroyed first: black is selected again before the pen is
    // deleted.
    GdiSelection moved = std::move(sel);
    EXPECT_FALSE(pen);
    EXPECT_EQ(sel.replaced(), 0u);
    sel.restore();
    EXPECT_EQ(gdi_current_object(dc, GDI_KIND_PEN), kept.get());
  }  // the selection is undone before the pen, declared first, is deleted
  EXPECT_EQ(gdi_current_object(dc, GDI_KIND_PEN), black);
  EXPECT_EQ(gdi_live_count(GDI_KIND_PEN), pens);

  // A refused selection puts nothing back; release gives the handle away.
  uint32_t loose;
  {
    GdiSelection none(dc, 0);
    EXPECT_EQ(none.replaced(), 0u);
    GdiObject brush(gdi_brush_create_solid(0));
    // After release the brush's destructor leaves the handle alone, so the test has to delete it
    // itself.
    loose = brush.release();
  }
  EXPECT_EQ(gdi_object_kind(loose), GDI_KIND_BRUSH);
  EXPECT_TRUE(gdi_object_delete(loose));
  EXPECT_EQ(gdi_current_object(dc, GDI_KIND_PEN), black);
}

}  // namespace
}  // namespace plat::test
