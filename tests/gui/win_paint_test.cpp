// Painting: paint messages made from update regions, parents before
// children; moves that change nothing touch nothing; the background erase
// and scrolling, checked on the framebuffer.
#include "win_fixture.h"

namespace wintest {

using win_paint = WinTest;

// Each WM_PAINT has to be dispatched before the next peek, because the message is made from an
// update region and would be made again until the window's painting clears it. The loop gives up
// after 51 messages, so a window that never validates fails the test instead of hanging it.
static std::vector<Hwnd> paint_order() {
  std::vector<Hwnd> order;
  Msg m;
  while (msg_peek(&m, 0, WM_PAINT, WM_PAINT, PM_REMOVE)) {
    order.push_back(m.hwnd);
    msg_dispatch(m);
    if (order.size() > 50) break;
  }
  return order;
}

TEST_F(win_paint, ParentsBeforeChildrenWhateverTheInvalidationOrder) {
  Hwnd p = top({100, 100, 400, 300});
  Hwnd c1 = child(p, {10, 10, 100, 100}, 1);
  Hwnd g = child(c1, {5, 5, 40, 40}, 2);
  Hwnd c2 = child(p, {150, 10, 200, 100}, 3);
  headless_pump();
  // An empty answer here proves that creation's own paints are finished, so the four counted below
  // come from the invalidations alone.
  EXPECT_TRUE(paint_order().empty());
  window_invalidate(g, nullptr, true);
  window_invalidate(c2, nullptr, true);
  window_invalidate(c1, nullptr, true);
  window_invalidate(p, nullptr, true);  // the parent does not clip: all of it
  std::vector<Hwnd> order = paint_order();
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], p);
  // Gives a window's place in the order. The test fixes only parent before child; c1 and c2 are
  // siblings, and their order is left open.
  auto pos = [&](Hwnd h) { return std::find(order.begin(), order.end(), h) - order.begin(); };
  EXPECT_LT(pos(c1), pos(g));
  EXPECT_LT(pos(p), pos(c2));
}

TEST_F(win_paint, InvalidatingAChildLeavesTheParentAlone) {
  Hwnd p = top();
  Hwnd c = child(p, {10, 10, 60, 60});
  headless_pump();
  window_invalidate(c, nullptr, true);
  Rect r;
  EXPECT_FALSE(window_get_update_rect(p, &r));
  EXPECT_TRUE(window_get_update_rect(c, &r));
  // The update rectangle is in the child's own client coordinates: {10, 10, 60, 60} in the parent
  // is 50 by 50, so it starts at 0, 0.
  EXPECT_EQ(r, (Rect{0, 0, 50, 50}));
}

// One move of a child that starts at {10, 10, 60, 60}. The messages in `sent` are those the child
// itself receives, in order; a change of both size and place gives WM_SIZE before WM_MOVE.
struct MoveCase {
  const char* name;
  Rect to;
  bool parent_dirty;
  std::vector<uint32_t> sent;
};

TEST_F(win_paint, OnlyARealMoveInvalidatesTheParent) {
  const MoveCase cases[] = {
      {"same rectangle", {10, 10, 60, 60}, false, {}},
      {"moved", {20, 10, 70, 60}, true, {WM_MOVE}},
      {"resized", {10, 10, 80, 60}, true, {WM_SIZE}},
      {"both", {0, 0, 20, 20}, true, {WM_SIZE, WM_MOVE}},
  };
  for (const MoveCase& mc : cases) {
    SCOPED_TRACE(mc.name);
    // A new pair of windows for each case, so that one case's update region cannot make the next
    // parent look dirty.
    Hwnd p = top();
    Hwnd c = child(p, {10, 10, 60, 60});
    headless_pump();
    record();
    ASSERT_TRUE(window_move(c, mc.to.left, mc.to.top, mc.to.width(), mc.to.height(), true));
    std::vector<uint32_t> got;
    for (const auto& d : log)
      if (d.hwnd == c) got.push_back(d.message);
    EXPECT_EQ(got, mc.sent);
    Rect r;
    EXPECT_EQ(window_get_update_rect(p, &r), mc.parent_dirty);
    msg_set_trace(nullptr);
    window_destroy(p);
  }
}

TEST_F(win_paint, EraseFillsWithTheClassBrushAndClipsToTheUpdateBox) {
  WndClass wc;
  wc.class_name = "Red";
  wc.proc = test_proc;
  wc.background = gdi_brush_create_solid(rgb(255, 0, 0));
  ASSERT_NE(wclass_register(wc), 0);
  // The class is asked for a client area of exactly 200 by 100; the frame is added around it, so
  // that (199, 99) is the last client pixel.
  Rect client{100, 100, 300, 200};
  Rect f = window_adjust_rect(client, WS_OVERLAPPEDWINDOW, false);
  Hwnd h = window_create("Red", "red", WS_OVERLAPPEDWINDOW | WS_VISIBLE, f.left, f.top, f.width(), f.height());
  headless_pump();
  Surface s = headless_capture(h, true);
  ASSERT_EQ(s.width, 200);
  EXPECT_EQ(s.at(0, 0), 0xFF0000u);
  EXPECT_EQ(s.at(199, 99), 0xFF0000u);
  // Paint a blue block over everything, then let only a strip be erased.
  uint32_t dc = window_get_dc(h);
  uint32_t blue = gdi_brush_create_solid(rgb(0, 0, 255));
  gdi_fill_rect(dc, Rect{0, 0, 200, 100}, blue);
  window_release_dc(h, dc);
  // The bottom edge is exclusive: rows 40 to 49 turn red again, while rows 39 and 50 must keep the
  // blue.
  Rect strip{0, 40, 200, 50};
  window_invalidate(h, &strip, true);
  headless_pump();
  s = headless_capture(h, true);
  EXPECT_EQ(s.at(10, 39), 0x0000FFu);
  EXPECT_EQ(s.at(10, 40), 0xFF0000u);
  EXPECT_EQ(s.at(10, 49), 0xFF0000u);
  EXPECT_EQ(s.at(10, 50), 0x0000FFu);
  // The class refers to the background brush, so the window goes first, then the class, and the
  // brush last.
  window_destroy(h);
  gdi_object_delete(blue);
  wclass_unregister("Red");
  gdi_object_delete(wc.background);
}

TEST_F(win_paint, ScrollMovesPixelsAndInvalidatesTheUncoveredStrip) {
  Hwnd h = top({100, 100, 200, 200});
  headless_pump();
  uint32_t dc = window_get_dc(h);
  // Row y gets the red value y in column 3, so a pixel tells which row it came from. After
  // scrolling up by 16, row 0 holds 16 and row 83 holds 99; rows 84 to 99 are uncovered.
  for (int y = 0; y < 100; ++y) gdi_set_pixel(dc, 3, y, rgb(y, 0, 0));
  window_release_dc(h, dc);
  ASSERT_TRUE(window_scroll(h, 0, -16));
  Surface s = headless_capture(h, true);
  EXPECT_EQ(s.at(3, 0), pixel_from_color(rgb(16, 0, 0)));
  EXPECT_EQ(s.at(3, 83), pixel_from_color(rgb(99, 0, 0)));
  Rect r;
  ASSERT_TRUE(window_get_update_rect(h, &r));
  EXPECT_EQ(r, (Rect{0, 84, 100, 100}));
  // Painting the first strip clears the update region; otherwise the next rectangle would include
  // both strips.
  headless_pump();
  ASSERT_TRUE(window_scroll(h, 7, 0));
  ASSERT_TRUE(window_get_update_rect(h, &r));
  EXPECT_EQ(r, (Rect{0, 0, 7, 100}));
  s = headless_capture(h, true);
  // The marks moved from column 3 to 10, and row 0 still holds 16 from the first scroll.
  EXPECT_EQ(s.at(10, 0), pixel_from_color(rgb(16, 0, 0)));
}

// The caret is an inversion: shown and hidden it leaves the pixels as found.
TEST_F(win_paint, CaretInvertsAndRestores) {
  Hwnd h = top({100, 100, 200, 200});
  headless_pump();
  Surface before = headless_capture(h, true);
  // Two wide and ten high at (5, 5), the caret covers columns 5 and 6, so (7, 5) is the first
  // pixel beside it.
  ASSERT_TRUE(caret_create(h, 0, 2, 10));
  caret_set_pos(5, 5);
  ASSERT_TRUE(caret_show(h));
  Surface shown = headless_capture(h, true);
  EXPECT_NE(shown.at(5, 5), before.at(5, 5));
  EXPECT_EQ(shown.at(7, 5), before.at(7, 5));
  headless_clock_advance(caret_blink_time());
  Msg m;
  // The clock alone draws nothing. The peek lets the queue act on the elapsed blink time, and
  // PM_NOREMOVE takes no message away.
  msg_peek(&m, 0, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(headless_capture(h, true).pixels, before.pixels) << "blinked off";
  headless_clock_advance(caret_blink_time());
  msg_peek(&m, 0, 0, 0, PM_NOREMOVE);
  EXPECT_EQ(headless_capture(h, true).pixels, shown.pixels) << "blinked on";
  window_invalidate(h, nullptr, true);
  headless_pump();  // painting hides it around the paint
  EXPECT_EQ(headless_capture(h, true).pixels, shown.pixels);
  caret_destroy();
  EXPECT_EQ(headless_capture(h, true).pixels, before.pixels);
}


// A child that draws itself at once (as a control showing a change does)
// while its parent's paint is still to come is painted over by the parent,
// then draws again on top.
TEST_F(win_paint, AChildDrawnBeforeItsParentsPaintDrawsAgainAfterIt) {
  Hwnd p = top({100, 100, 300, 200});
  Hwnd c = child(p, {10, 10, 60, 60});
  uint32_t blue = gdi_brush_create_solid(rgb(0, 0, 255));
  int child_paints = 0;
  // Installed before the first pump, so the paint that follows creation is counted as number one.
  // Answering false leaves other messages to the usual handling.
  hooks()[c] = [&](Hwnd h, uint32_t msg, WParam, LParam, LResult* r) {
    if (msg != WM_PAINT) return false;
    PaintScope ps(h);
    gdi_fill_rect(ps.dc(), Rect{0, 0, 50, 50}, blue);
    ++child_paints;
    *r = 0;
    return true;
  };
  headless_pump();
  window_invalidate(p, nullptr, true);
  window_update(c);  // the child alone, now
  EXPECT_EQ(child_paints, 2);
  headless_pump();
  // The parent's paint covers the child's blue, so the child has to paint a third time.
  EXPECT_EQ(child_paints, 3);
  Surface s = headless_capture(p, true);
  // (20, 20) in the parent lies inside the child; (100, 20) lies outside it and shows the parent's
  // white.
  EXPECT_EQ(s.at(20, 20), 0x0000FFu);
  EXPECT_EQ(s.at(100, 20), 0xFFFFFFu);
  gdi_object_delete(blue);
}

}  // namespace wintest
