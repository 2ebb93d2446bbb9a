// The window layer under hostile use: windows destroyed or made while their
// creation or destruction sends its messages, sizes past the limits, and
// coordinates at the ends of int. The sanitizer build checks that none of it
// reads freed memory or overflows.
#include <climits>

#include "gdi_fixture.h"
#include "win_fixture.h"

namespace wintest {

using win_limits = WinTest;

// A class whose windows destroy themselves on one message of their creation.
uint32_t g_destroy_on = 0;
// Destroys its window on the message chosen in g_destroy_on, and otherwise behaves by default.
LResult destroying_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  if (msg == g_destroy_on) {
    window_destroy(h);
    // WM_NCCREATE has to answer nonzero for creation to go on. With 1 the creation is not simply
    // refused and must notice by itself that the window is gone.
    return msg == WM_NCCREATE ? 1 : 0;
  }
  return window_def_proc(h, msg, wp, lp);
}

// Creation sends each of these messages while it still has work to do on the window. Whichever one
// destroys it, the caller must get 0, not a dead handle, and no window may stay counted.
TEST_F(win_limits, AWindowDestroyedDuringItsCreationMessagesIsNotUsedAgain) {
  WndClass wc;
  wc.proc = destroying_proc;
  wc.class_name = "SelfDestroying";
  ASSERT_NE(wclass_register(wc), 0);
  for (uint32_t msg : {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE}) {
    g_destroy_on = msg;
    EXPECT_EQ(window_create("SelfDestroying", "x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 200, 100), 0u)
        << "message 0x" << std::hex << msg;
    EXPECT_EQ(window_live_count(), 0);
  }
  // The variable is global and would outlast this test.
  g_destroy_on = 0;
}

// Hiding, disabling and activation send messages on the way; a window
// destroyed by any of them is not touched afterwards.
TEST_F(win_limits, AWindowDestroyedWhileItIsHiddenOrDisabledIsNotUsedAgain) {
  // Each case names an operation and the message, sent in the course of it, on which the window is
  // destroyed.
  struct Case {
    const char* what;
    uint32_t message;
    std::function<void(Hwnd)> act;
  } cases[] = {
      {"hide", WM_NCACTIVATE, [](Hwnd h) { window_show(h, SW_HIDE); }},
      {"hide by position", WM_NCACTIVATE,
       [](Hwnd h) { window_set_pos(h, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_HIDEWINDOW); }},
      {"show then hide", WM_SHOWWINDOW,
       [](Hwnd h) { window_set_pos(h, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW | SWP_HIDEWINDOW); }},
      {"disable", WM_KILLFOCUS, [](Hwnd h) { window_enable(window_get_parent(h) ? window_get_parent(h) : h, false); }},
  };
  for (const Case& k : cases) {
    // Gives activation another window to go to when t is hidden.
    Hwnd other = top({500, 100, 600, 200});
    Hwnd t = top();
    Hwnd c = child(t, {0, 0, 20, 20});
    // Activation first, then focus: t must be active to get WM_NCACTIVATE when hidden, and c must
    // have the focus to get WM_KILLFOCUS when its parent is disabled.
    window_set_active(t);
    window_set_focus(c);
    Hwnd victim = k.message == WM_KILLFOCUS ? c : t;
    // Showing a window that is already visible would change nothing, so it is hidden first and the
    // show then has a change to announce.
    if (k.message == WM_SHOWWINDOW) window_show(t, SW_HIDE);
    hooks()[victim] = [&](Hwnd h, uint32_t msg, WParam, LParam, LResult*) {
      // The hook returns false even after the destruction, so the default procedure is also called
      // with a handle that has just died.
      if (msg == k.message) window_destroy(h);
      return false;
    };
    // The victim is passed in. For the disable case that is the child, and the case itself goes to
    // the parent to disable it.
    k.act(c == victim ? c : t);
    EXPECT_FALSE(window_is(victim)) << k.what;
    // Cleared before the cleanup, so that the windows destroyed below no longer run the hook.
    // Destroying t again when it was the victim is merely refused.
    hooks().clear();
    window_destroy(t);
    window_destroy(other);
    EXPECT_EQ(window_live_count(), 0) << k.what;
  }
}

// A control asks its parent for its colours as it paints; a parent that
// destroys it then must not leave it painting from freed state.
TEST_F(win_limits, AControlDestroyedWhileItAsksForItsColoursStopsPainting) {
  Hwnd t = top();
  Hwnd list = window_create("LISTBOX", "", WS_CHILD | WS_VISIBLE, 10, 10, 100, 80, t, 5);
  ASSERT_NE(list, 0u);
  std::string item = "un";
  msg_send(list, LB_ADDSTRING, 0, reinterpret_cast<LParam>(item.c_str()));
  // Paints the list once without the hook, so that it is complete and has survived an ordinary
  // paint.
  headless_pump();
  hooks()[t] = [&](Hwnd, uint32_t msg, WParam, LParam lp, LResult*) {
    // The low word of lParam names the control that is asking; other controls would be left alone.
    if (msg == WM_CTLCOLOR && static_cast<Hwnd>(lp & 0xFFFF) == list) window_destroy(list);
    return false;
  };
  // Makes the list paint again, this time with the parent ready to destroy it halfway through.
  window_invalidate(list, nullptr, true);
  headless_pump();
  EXPECT_FALSE(window_is(list));
  EXPECT_EQ(window_live_count(), 1);
}

// Whether a window is a child is settled when it is made. Writing the style may change other bits,
// but WS_CHILD is neither gained nor lost.
TEST_F(win_limits, AStyleChangeKeepsTheKindOfWindow) {
  Hwnd t = top();
  Hwnd c = child(t, {0, 0, 20, 20});
  window_set_long(t, GWL_STYLE, WS_CHILD | WS_VISIBLE);
  window_set_long(c, GWL_STYLE, WS_POPUP | WS_VISIBLE);
  // WS_CHILD was asked for and dropped, leaving WS_VISIBLE.
  EXPECT_EQ(window_get_long(t, GWL_STYLE), static_cast<LParam>(WS_VISIBLE));
  // WS_POPUP is taken as asked, while WS_CHILD stays although the new style left it out.
  EXPECT_EQ(window_get_long(c, GWL_STYLE), static_cast<LParam>(WS_CHILD | WS_POPUP | WS_VISIBLE));
  EXPECT_EQ(window_get_parent(c), t);
  headless_pump();
  // The child goes too, so its link to the parent has survived both style changes.
  EXPECT_TRUE(window_destroy(t));
  EXPECT_EQ(window_live_count(), 0);
}

// From inside its own destruction, a window tries to gain a child, an owned window and a child
// taken from elsewhere. Anything accepted this late could be left behind when the window is gone.
TEST_F(win_limits, NothingIsMadeUnderAWindowBeingDestroyed) {
  Hwnd p = top();
  Hwnd other = top({500, 100, 600, 200});
  Hwnd moved = child(other, {0, 0, 10, 10});
  std::vector<Hwnd> made;
  // Starts as true so that the test fails if the hook never runs.
  bool reparented = true;
  hooks()[p] = [&](Hwnd h, uint32_t msg, WParam, LParam, LResult*) {
    if (msg != WM_DESTROY && msg != WM_NCDESTROY) return false;
    made.push_back(child(h, {0, 0, 20, 20}, 7));
    made.push_back(window_create("TestWin", "owned", WS_POPUP, 0, 0, 20, 20, h));
    reparented = window_set_parent(moved, h) != 0;
    return false;
  };
  ASSERT_TRUE(window_destroy(p));
  // Two attempts on WM_DESTROY and two on WM_NCDESTROY, each answered with 0.
  EXPECT_EQ(made, (std::vector<Hwnd>{0, 0, 0, 0}));
  EXPECT_FALSE(reparented);
  EXPECT_EQ(window_get_parent(moved), other);
  EXPECT_EQ(window_live_count(), 2) << "the other window and its child only";
}

// A top-level window needs a framebuffer for its size, so one that is too large is refused at
// creation and when moved. Bitmaps are held to limits as well.
TEST_F(win_limits, FramebuffersAndBitmapsPastTheLimitsAreRefused) {
  EXPECT_EQ(window_create("TestWin", "huge", WS_OVERLAPPEDWINDOW, 0, 0, 32767, 32767), 0u);
  EXPECT_EQ(window_create("TestWin", "huge", WS_POPUP, 0, 0, kMaxSurfaceSide + 1, 10), 0u);
  EXPECT_EQ(window_live_count(), 0);
  Hwnd t = top({10, 10, 210, 110});
  Rect before = window_get_rect(t);
  EXPECT_FALSE(window_move(t, 0, 0, 32767, 32767, true));
  EXPECT_FALSE(window_move(t, 0, 0, INT_MAX, INT_MAX, true));
  EXPECT_EQ(window_get_rect(t), before) << "a refused size changes nothing";
  // After two refusals the window still accepts a size within the limits.
  EXPECT_TRUE(window_move(t, 0, 0, 300, 200, true));
  EXPECT_EQ(window_get_rect(t).width(), 300);
  // A child has no framebuffer: any size is kept, held to the coordinate limit.
  Hwnd c = child(t, {0, 0, 10, 10});
  EXPECT_TRUE(window_move(c, INT_MIN, INT_MIN, INT_MAX, INT_MAX, true));
  Rect r = window_get_rect(c);
  // The exact values are left open: the width must stay positive and the left edge must still be
  // far out on the negative side.
  EXPECT_GT(r.width(), 0);
  EXPECT_LT(r.left, -kCoordLimit / 2);

  struct Case {
    int w, h;
    bool made;
  } cases[] = {{100000, 100000, false}, {kMaxSurfaceSide + 1, 1, false}, {1, kMaxSurfaceSide + 1, false},
               {8192, 8192, false},     {kMaxSurfaceSide, 16, true},     {64, 64, true},
               {0, 0, true},            {-5, 7, true}};
  for (const Case& k : cases) {
    uint32_t b = gdi_bitmap_create(k.w, k.h);
    // kMaxSurfaceSide itself is accepted and one more is refused, in either direction. Sizes of
    // zero or below, such as {-5, 7}, still give a bitmap that has to be deleted.
    EXPECT_EQ(b != 0, k.made) << k.w << " x " << k.h;
    if (b) {
      EXPECT_TRUE(gdi_object_delete(b));
    }
  }
  // The refused bitmaps have left nothing counted either.
  EXPECT_EQ(gdi_live_count(GDI_KIND_BITMAP), 0);
}

TEST_F(win_limits, CoordinatesAtTheEndsOfIntSaturate) {
  // The true width is INT_MAX - INT_MIN, about twice what an int holds, so it stops at INT_MAX.
  // The height on the next line goes the other way and stops at INT_MIN.
  EXPECT_EQ((Rect{INT_MIN, 0, INT_MAX, 1}).width(), INT_MAX);
  EXPECT_EQ((Rect{0, INT_MAX, 1, INT_MIN}).height(), INT_MIN);
  EXPECT_EQ(rect_offset({0, 0, 10, 10}, INT_MAX, 0).right, INT_MAX);
  Hwnd t = top();
  Hwnd c = child(t, {0, 0, 50, 50});
  Hwnd g = child(c, {0, 0, 5, 5});
  // Both levels are pushed out, so converting a point in g adds up two large offsets on the way to
  // the screen.
  for (Hwnd h : {c, g}) window_move(h, INT_MAX, INT_MAX, 10, 10, true);
  Point far = window_client_to_screen(g, {INT_MAX, INT_MAX});
  EXPECT_EQ(far, (Point{INT_MAX, INT_MAX}));
  EXPECT_EQ(window_screen_to_client(g, {INT_MIN, INT_MIN}), (Point{INT_MIN, INT_MIN}));
  EXPECT_EQ(window_from_point({INT_MAX, INT_MAX}), 0u);
  // Adding the frame to a rectangle that already spans the whole range must not wrap round and
  // turn it inside out.
  Rect adj = window_adjust_rect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, WS_OVERLAPPEDWINDOW, true);
  EXPECT_LT(adj.left, adj.right);
  EXPECT_TRUE(window_scroll(t, INT_MAX, INT_MIN));
  window_invalidate(t, nullptr, true);
  ASSERT_TRUE(caret_create(c, 0, INT_MAX, INT_MAX));
  EXPECT_TRUE(caret_set_pos(INT_MAX, INT_MIN));
  EXPECT_TRUE(caret_show(c));
  // The paint runs with the scroll, the invalidated window and the oversized caret all in effect.
  headless_pump();
  EXPECT_TRUE(caret_destroy());
  EXPECT_EQ(window_live_count(), 3);
}

}  // namespace wintest

namespace plat::test {

using gdi_limits = GdiSurfaceTest;

TEST_F(gdi_limits, DrawingAtTheEndsOfIntTouchesOnlyWhatIsInside) {
  use(gdi_brush_create_solid(0));
  // The edges of the figure are far outside, so what the surface shows is its black inside.
  EXPECT_TRUE(gdi_rectangle(dc, {INT_MIN, INT_MIN, INT_MAX, INT_MAX}));
  EXPECT_EQ(count(kBlack), surface.width * surface.height) << "the whole surface is inside";
  gdi_fill_rect(dc, surface.bounds(), gdi_stock_object(WHITE_BRUSH));

  gdi_move_to(dc, INT_MIN, 10);
  EXPECT_TRUE(gdi_line_to(dc, INT_MAX, 10));
  // A line across the whole range leaves exactly one row of ink, row 10, from edge to edge.
  EXPECT_EQ(ink_box(), (Rect{0, 10, surface.width, 11}));
  gdi_fill_rect(dc, surface.bounds(), gdi_stock_object(WHITE_BRUSH));

  // Every primitive with extreme coordinates: nothing outside, no overflow.
  const int e[] = {INT_MIN, -kCoordLimit - 1, -1, 0, 50, kCoordLimit + 1, INT_MAX};
  Point pts[3];
  // Seven values in each direction give 49 pairs. The calls have no expectations of their own;
  // what counts is that they come back without overflow or stray access.
  for (int a : e)
    for (int b : e) {
      // Unless a equals b, one axis is reversed: a = 0 and b = 50 gives left 0, right 50, top 50,
      // bottom 0. Equal values give an empty rectangle.
      Rect r{a, b, b, a};
      gdi_ellipse(dc, r);
      gdi_round_rect(dc, r, a, b);
      gdi_arc(dc, r, {a, a}, {b, b});
      gdi_chord(dc, r, {b, a}, {a, b});
      gdi_pie(dc, r, {a, b}, {b, a});
      gdi_frame_rect(dc, r, gdi_stock_object(BLACK_BRUSH));
      gdi_invert_rect(dc, r);
      gdi_draw_focus_rect(dc, r);
      gdi_set_pixel(dc, a, b, 0);
      gdi_get_pixel(dc, b, a);
      pts[0] = {a, b}, pts[1] = {b, a}, pts[2] = {a, a};
      gdi_polygon(dc, pts, 3);
      gdi_polyline(dc, pts, 3);
      gdi_pat_blt(dc, a, b, b, a, PATCOPY);
      // Source and destination are the same context, so copies that overlap themselves are covered
      // too.
      gdi_bit_blt(dc, a, b, b, a, dc, b, a, SRCCOPY);
      gdi_stretch_blt(dc, a, b, b, a, dc, b, a, a, b, SRCCOPY);
      gdi_text_out(dc, a, b, "extreme", 7);
      // A copy, because the text call gets a pointer it may write through, and r is needed again
      // below.
      Rect t = r;
      gdi_draw_text(dc, "one two three", -1, &t, DT_WORDBREAK);
      gdi_dc_set_origin(dc, {a, b});
      gdi_dc_intersect_clip(dc, r);
      gdi_rectangle(dc, {0, 0, 10, 10});
      // The origin and the clip are put back before the next pair; otherwise its figures would be
      // shifted or clipped away and test nothing.
      gdi_dc_set_origin(dc, {0, 0});
      gdi_dc_set_clip(dc, surface.bounds());
    }
  uint32_t wide = use(gdi_pen_create(PS_SOLID, INT_MAX, 0));
  int style = 0, width = 0;
  ColorRef color = 0;
  // Reads the pen back to see the width it was given in place of INT_MAX.
  ASSERT_TRUE(gdi_pen_info(wide, &style, &width, &color));
  EXPECT_LT(width, 1 << 16) << "a pen is held to the era's widths";
  EXPECT_TRUE(gdi_ellipse(dc, {-1000, -1000, 1000, 1000}));
}

// Only the rows of a figure that the clip can reach are made: a huge figure
// seen through a small surface draws what the same figure drawn in full shows.
TEST_F(gdi_limits, AHugeFigureDrawsItsVisibleRowsExactly) {
  // A thin outline and a wide one, since the width decides which rows the edge can reach.
  for (int pen_width : {1, 7}) {
    // Large enough for the whole figure, so this drawing serves as the reference.
    Surface big(1400, 1400, kWhite);
    uint32_t big_dc = gdi_dc_create_for_surface(&big, {0, 0}, big.bounds());
    uint32_t pen = gdi_pen_create(PS_SOLID, pen_width, 0x000000FF);
    uint32_t brush = gdi_brush_create_solid(0x0000FF00);
    gdi_select_object(big_dc, pen);
    gdi_select_object(big_dc, brush);
    Rect figure{20, 30, 1380, 1370};
    ASSERT_TRUE(gdi_ellipse(big_dc, figure));
    // The small surface looks at (660, 12) of the big one: the top of the curve.
    gdi_fill_rect(dc, surface.bounds(), gdi_stock_object(WHITE_BRUSH));
    gdi_select_object(dc, pen);
    gdi_select_object(dc, brush);
    // Shifts the figure so that its point (660, 12) lands on (0, 0) here. Its top at y 30 comes to
    // row 18 and its middle at x 700 to column 40; the comparison below adds the same 660 and 12
    // back.
    gdi_dc_set_origin(dc, {-660, -12});
    ASSERT_TRUE(gdi_ellipse(dc, figure));
    // Back to zero before the next round, whose fill has to cover the surface from its corner.
    gdi_dc_set_origin(dc, {0, 0});
    int differ = 0;
    for (int y = 0; y < surface.height; ++y)
      for (int x = 0; x < surface.width; ++x) differ += px(x, y) != big.at(x + 660, y + 12);
    EXPECT_EQ(differ, 0) << "pen " << pen_width;
    // Without this, two views showing nothing of the curve would also compare as equal.
    EXPECT_GT(count(pixel_from_color(0x000000FF)), 0) << "the edge is in sight";
    // Pen and brush are selected in both contexts. Stock objects replace them here and big_dc is
    // deleted next, so neither is in use when it is deleted.
    gdi_select_object(dc, gdi_stock_object(BLACK_PEN));
    gdi_select_object(dc, gdi_stock_object(WHITE_BRUSH));
    gdi_dc_delete(big_dc);
    gdi_object_delete(pen);
    gdi_object_delete(brush);
  }
}

// A request far past the limit still gives a usable font: it is large, but its height stays within
// 512 and its widest character within 2048.
TEST_F(gdi_limits, AFontPastTheLimitIsRealisedAtTheLimit) {
  LogFont lf;
  lf.height = 8000;
  lf.width = 9000;
  use(gdi_font_create(lf));
  TextMetrics tm;
  ASSERT_TRUE(gdi_text_metrics(dc, &tm));
  EXPECT_GT(tm.height, 100);
  EXPECT_LE(tm.height, 512);
  EXPECT_LE(tm.max_char_width, 2048);
  Extent e = gdi_text_extent(dc, "abc", 3);
  // Measuring text uses the font as realised, not the 8000 that was asked for.
  EXPECT_EQ(e.cy, tm.height);
}

}  // namespace plat::test
