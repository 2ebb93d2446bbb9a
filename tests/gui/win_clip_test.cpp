// Clipping between windows: a child's context leaves out the siblings above
// it (WS_CLIPSIBLINGS) and a parent's its children (WS_CLIPCHILDREN);
// raising, lowering, moving, hiding and scrolling repaint what they uncover,
// and clicks go to the window on top. Checked on the framebuffer.
#include "win_fixture.h"

namespace wintest {
namespace {

constexpr ColorRef kRed = rgb(255, 0, 0), kBlue = rgb(0, 0, 255), kGreen = rgb(0, 160, 0);
constexpr uint32_t kSibling = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS;

class WinClip : public WinTest {
 protected:
  // A window whose paint fills its client with one colour and counts itself,
  // and which records the clicks it takes.
  void paint_with(Hwnd h, ColorRef color) {
    hooks()[h] = [this, color](Hwnd w, uint32_t msg, WParam, LParam, LResult* r) {
      if (msg == WM_LBUTTONDOWN) clicked.push_back(w);
      if (msg != WM_PAINT) return false;
      PaintStruct ps;
      uint32_t dc = paint_begin(w, &ps);
      fill(dc, window_get_client_rect(w), color);
      paint_end(w, &ps);
      ++paints[w];
      *r = 0;
      return true;
    };
  }
  static void fill(uint32_t dc, Rect r, ColorRef color) {
    uint32_t brush = gdi_brush_create_solid(color);
    gdi_fill_rect(dc, r, brush);
    gdi_object_delete(brush);
  }
  // The colour at a point of the parent's client area.
  ColorRef at(Hwnd parent, Point p) {
    Surface s = headless_capture(parent, true);
    return color_from_pixel(s.at(p.x, p.y));
  }
  Rect update_of(Hwnd h) {
    Rect r;
    window_get_update_rect(h, &r);
    return r;
  }

  // Two overlapping children: a (lower, red) and b (upper, blue), in a
  // parent that clips them, each 100 pixels square, b 60 pixels further.
  void two_children(uint32_t a_style = kSibling) {
    p = top({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
    a = child(p, {20, 20, 120, 120}, 1, a_style);
    b = child(p, {80, 80, 180, 180}, 2, kSibling);
    paint_with(a, kRed);
    paint_with(b, kBlue);
    window_invalidate(p, nullptr, true);
    window_invalidate(a, nullptr, true);
    window_invalidate(b, nullptr, true);
    headless_pump();
    ASSERT_EQ(at(p, {50, 50}), kRed);
    // Siblings paint front first: one that does not clip paints over the
    // ones above it, as on that system.
    ASSERT_EQ(at(p, kOverlap), (a_style & WS_CLIPSIBLINGS) ? kBlue : kRed);
    ASSERT_EQ(at(p, {150, 150}), kBlue);
    paints.clear();
  }
  static constexpr Point kOverlap{100, 100};  // in the parent
  static constexpr Rect kOverlapInA{60, 60, 100, 100};

  Hwnd p = 0, a = 0, b = 0;
  std::vector<Hwnd> clicked;
  std::map<Hwnd, int> paints;
};

TEST_F(WinClip, DrawingIntoTheLowerLeavesTheUpperIfItClipsSiblings) {
  const struct {
    const char* name;
    uint32_t style;
    ColorRef overlap;
  } cases[] = {
      {"clips siblings", kSibling, kBlue},
      {"does not", WS_CHILD | WS_VISIBLE, kGreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    two_children(c.style);
    uint32_t dc = window_get_dc(a);
    EXPECT_EQ(gdi_dc_clip_box(dc), window_get_client_rect(a));
    fill(dc, {0, 0, 100, 100}, kGreen);
    window_release_dc(a, dc);
    EXPECT_EQ(at(p, {50, 50}), kGreen);
    EXPECT_EQ(at(p, {119, 70}), kGreen);  // a's edge beside b
    EXPECT_EQ(at(p, kOverlap), c.overlap);
    EXPECT_EQ(at(p, {150, 150}), kBlue);
    if (c.style == kSibling) {
      ASSERT_TRUE(headless_snapshot(p, ::testing::TempDir() + "win_clip_siblings.png", true));
    }
    window_destroy(p);
  }
}

TEST_F(WinClip, RaisingTheLowerRepaintsTheOverlapAndTakesTheClicks) {
  two_children();
  Point screen = window_client_to_screen(p, kOverlap);
  headless_click(screen);
  headless_pump();
  EXPECT_EQ(clicked, std::vector<Hwnd>{b});
  ASSERT_TRUE(window_bring_to_top(a));
  EXPECT_EQ(update_of(a), kOverlapInA);  // only what b hid of it
  EXPECT_EQ(update_of(b), Rect{});
  headless_pump();
  EXPECT_EQ(paints[a], 1);
  EXPECT_EQ(paints[b], 0);
  EXPECT_EQ(at(p, kOverlap), kRed);
  EXPECT_EQ(at(p, {150, 150}), kBlue);
  // b's own drawing now stays under a.
  uint32_t dc = window_get_dc(b);
  fill(dc, {0, 0, 100, 100}, kGreen);
  window_release_dc(b, dc);
  EXPECT_EQ(at(p, kOverlap), kRed);
  EXPECT_EQ(at(p, {150, 150}), kGreen);
  clicked.clear();
  headless_click(screen);
  headless_pump();
  EXPECT_EQ(clicked, std::vector<Hwnd>{a});
  ASSERT_TRUE(headless_snapshot(p, ::testing::TempDir() + "win_clip_raised.png", true));
  // Raising the top one again repaints nothing.
  paints.clear();
  ASSERT_TRUE(window_bring_to_top(a));
  headless_pump();
  EXPECT_TRUE(paints.empty());
}

TEST_F(WinClip, LoweringTheUpperRepaintsTheOneThatComesOut) {
  two_children();
  ASSERT_TRUE(window_set_pos(b, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE));
  EXPECT_EQ(update_of(a), kOverlapInA);
  EXPECT_EQ(update_of(b), Rect{});
  headless_pump();
  EXPECT_EQ(at(p, kOverlap), kRed);
  EXPECT_EQ(at(p, {150, 150}), kBlue);
}

// Parent coordinates: where a and b met, where b alone was, and where b is after.
struct UncoverCase {
  const char* name;
  std::function<void(Hwnd b)> change;
  ColorRef overlap, b_alone;
};

TEST_F(WinClip, MovingHidingOrDestroyingAChildRepaintsWhatItUncovered) {
  const ColorRef white = rgb(255, 255, 255);
  const UncoverCase cases[] = {
      {"hidden", [](Hwnd b) { window_show(b, SW_HIDE); }, kRed, white},
      {"destroyed", [](Hwnd b) { window_destroy(b); }, kRed, white},
      {"moved away", [](Hwnd b) { window_move(b, 200, 90, 100, 100, true); }, kRed, white},
      {"moved a little", [](Hwnd b) { window_move(b, 110, 110, 100, 100, true); }, kRed, kBlue},
      {"shrunk", [](Hwnd b) { window_move(b, 130, 130, 50, 50, true); }, kRed, kBlue},
  };
  for (const UncoverCase& c : cases) {
    SCOPED_TRACE(c.name);
    two_children();
    // Stale pixels where b was, so only a repaint can put the right ones back.
    Surface* fb = window_surface(p);
    uint32_t dc = gdi_dc_create_for_surface(fb, {0, 0}, fb->bounds());
    fill(dc, fb->bounds(), kGreen);
    gdi_dc_delete(dc);
    c.change(b);
    headless_pump();
    EXPECT_EQ(at(p, kOverlap), c.overlap);
    EXPECT_EQ(at(p, {150, 150}), c.b_alone);
    EXPECT_EQ(at(p, {50, 50}), kGreen);  // a itself was never uncovered
    window_destroy(p);
  }
}

TEST_F(WinClip, AParentThatClipsChildrenDrawsAroundThem) {
  const struct {
    const char* name;
    uint32_t style;
    ColorRef under_child;
  } cases[] = {
      {"clips children", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, kBlue},
      {"does not", WS_CHILD | WS_VISIBLE, kGreen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p = top();
    Hwnd mid = child(p, {10, 10, 210, 160}, 1, c.style);
    Hwnd kid = child(mid, {50, 50, 100, 100}, 2);
    Hwnd hidden = child(mid, {120, 50, 170, 100}, 3, WS_CHILD);
    paint_with(mid, kRed);
    paint_with(kid, kBlue);
    window_invalidate(mid, nullptr, true);
    window_invalidate(kid, nullptr, true);
    headless_pump();
    ASSERT_EQ(at(p, {80, 80}), kBlue);
    uint32_t dc = window_get_dc(mid);
    fill(dc, {0, 0, 200, 150}, kGreen);
    window_release_dc(mid, dc);
    EXPECT_EQ(at(p, {80, 80}), c.under_child);
    EXPECT_EQ(at(p, {20, 20}), kGreen);
    EXPECT_EQ(at(p, {150, 80}), kGreen);  // a hidden child takes nothing away
    if (c.style & WS_CLIPCHILDREN) {
      ASSERT_TRUE(headless_snapshot(p, ::testing::TempDir() + "win_clip_children.png", true));
    }
    window_destroy(hidden);
    window_destroy(p);
  }
}

TEST_F(WinClip, ScrollingUnderASiblingMovesOnlyTheWindowsOwnPixels) {
  two_children();
  ASSERT_TRUE(window_scroll(a, 0, -30, nullptr, nullptr));
  // Above b, a shows what scrolled up from under b: it had none of it, so
  // the old pixels stay until a paints them.
  EXPECT_EQ(at(p, {100, 65}), kRed);
  EXPECT_TRUE(update_of(a).contains({80, 45}));
  EXPECT_EQ(at(p, kOverlap), kBlue);
  headless_pump();
  EXPECT_EQ(at(p, {100, 65}), kRed);
  EXPECT_EQ(at(p, kOverlap), kBlue);
  EXPECT_EQ(paints[b], 0);
}

TEST_F(WinClip, AParentClippingItsChildrenScrollsAroundOrWithThem) {
  const struct {
    const char* name;
    bool whole;              // no scroll rectangle: the children move along
    Point kid_at;            // where the child's pixels are after, in p
    ColorRef where_kid_was;  // the child's bottom rows before
  } cases[] = {
      {"a part scrolled", false, {60, 60}, kBlue},
      {"the whole, children too", true, {60, 40}, kRed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    p = top();
    Hwnd mid = child(p, {10, 10, 210, 160}, 1, WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN);
    Hwnd kid = child(mid, {40, 40, 90, 90}, 2);
    paint_with(mid, kRed);
    paint_with(kid, kBlue);
    window_invalidate(mid, nullptr, true);
    window_invalidate(kid, nullptr, true);
    headless_pump();
    paints.clear();
    Rect all = window_get_client_rect(mid);
    ASSERT_TRUE(window_scroll(mid, 0, -20, c.whole ? nullptr : &all, nullptr));
    EXPECT_EQ(at(p, c.kid_at), kBlue);  // before any paint
    headless_pump();
    EXPECT_EQ(at(p, c.kid_at), kBlue);
    EXPECT_EQ(at(p, {60, 95}), c.where_kid_was);
    EXPECT_EQ(at(p, {60, 30}), c.whole ? kBlue : kRed);  // above the child, from it or not
    EXPECT_EQ(paints[kid], 0);
    window_destroy(p);
  }
}

}  // namespace
}  // namespace wintest
