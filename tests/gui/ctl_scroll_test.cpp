// Scroll bars, the control and a window's own: what a press sends on the
// virtual clock, that it all happens nested in the call that handled the
// press, that a press handled after its button went up is one step, that a
// handler may destroy the bar, the range and position rules, and that an
// empty window range gives the strip back to the client area.
#include "ctl_fixture.h"

namespace wintest {

class ctl_scroll : public CtlTest {
 protected:
  void SetUp() override {
    CtlTest::SetUp();
    bar = control("SCROLLBAR", "", SBS_VERT, {20, 20, 37, 220}, 30);
    scroll_set_range(bar, SB_CTL, 0, 100, false);
    // The owner moves the bar, as programs do.
    on_notice = [this](const Notice& n) {
      if (n.message != WM_VSCROLL && n.message != WM_HSCROLL) return;
      Hwnd h = n.hi ? Hwnd{n.hi} : moving;
      int bar_kind = n.hi ? SB_CTL : (n.message == WM_VSCROLL ? SB_VERT : SB_HORZ);
      int pos = scroll_get_pos(h, bar_kind);
      switch (n.id_or_code) {
        case SB_LINEDOWN: pos += 1; break;
        case SB_LINEUP: pos -= 1; break;
        case SB_PAGEDOWN: pos += 10; break;
        case SB_PAGEUP: pos -= 10; break;
        case SB_THUMBPOSITION: pos = static_cast<int16_t>(n.lo); break;
        default: break;
      }
      scroll_set_pos(h, bar_kind, pos, true);
      if (then) then(n);
    };
  }

  std::vector<uint16_t> codes() const {
    std::vector<uint16_t> v;
    for (const Notice& n : notices)
      if (n.message == WM_VSCROLL || n.message == WM_HSCROLL) v.push_back(n.id_or_code);
    return v;
  }

  // The button comes up at `p` after `ms` of the clock: a timer of the
  // bar's own, since the tracking loop takes only the bar's messages.
  static void release_after(Hwnd h, uint32_t ms, Point p) {
    release_point() = p;
    timer_set(h, 77, ms, [](Hwnd hh, uint32_t, uint16_t id, uint32_t) {
      timer_kill(hh, id);
      headless_mouse_up(release_point());
    });
  }
  static Point& release_point() {
    static Point p;
    return p;
  }

  Point arrow_down() const { return at(bar, 8, 200 - 5); }
  Point shaft(int y) const { return at(bar, 8, y); }

  Hwnd bar = 0;
  Hwnd moving = 0;  // the window whose own bars are pressed
  std::function<void(const Notice&)> then;
};

std::vector<uint16_t> repeat(uint16_t code, int n) { return std::vector<uint16_t>(static_cast<size_t>(n), code); }

TEST_F(ctl_scroll, AnArrowReleasedAtOnceIsOneLineAndTheEnd) {
  headless_click(arrow_down());
  headless_pump();
  EXPECT_EQ(codes(), (std::vector<uint16_t>{SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(notices[0], (Notice{WM_VSCROLL, SB_LINEDOWN, 0, static_cast<uint16_t>(bar)}));
  EXPECT_EQ(scroll_get_pos(bar, SB_CTL), 1);
  EXPECT_EQ(window_get_capture(), 0u);
}

TEST_F(ctl_scroll, AHeldArrowRepeatsOnTheClock) {
  constexpr uint32_t kHeld = 1025;
  // While held the arrow shows pushed: a shadow where its highlight was.
  std::vector<uint32_t> corner;
  then = [&](const Notice&) { corner.push_back(headless_capture(bar, true).at(1, 200 - 17 + 1)); };
  headless_mouse_down(arrow_down());
  release_after(bar, kHeld, arrow_down());
  uint32_t start = headless_clock();
  headless_pump();
  int steps = 1 + 1 + static_cast<int>((kHeld - kScrollRepeatDelay) / kScrollRepeatInterval);
  std::vector<uint16_t> want = repeat(SB_LINEDOWN, steps);
  want.push_back(SB_ENDSCROLL);
  EXPECT_EQ(codes(), want);
  EXPECT_EQ(headless_clock() - start, kHeld);
  EXPECT_EQ(scroll_get_pos(bar, SB_CTL), steps);
  ASSERT_EQ(corner.size(), want.size());
  EXPECT_EQ(corner.front(), 0x00808080u);
  EXPECT_EQ(headless_capture(bar, true).at(1, 200 - 17 + 1), 0x00FFFFFFu);  // up again
}

TEST_F(ctl_scroll, TheShaftPagesUntilTheThumbReachesThePointer) {
  // Shaft from 16 to 184, thumb 17 long: position p puts it at 16 + p * 151 / 100.
  // While pressed, the part of the shaft being paged through shows dark.
  std::vector<uint32_t> under;
  then = [&](const Notice& n) {
    if (n.id_or_code != SB_PAGEDOWN || !under.empty()) return;
    headless_snapshot(parent, ::testing::TempDir() + "ctl_scroll_pressed_shaft.png");
    under.push_back(headless_capture(bar, true).at(8, 170));
  };
  headless_mouse_down(shaft(120));
  release_after(bar, 3000, shaft(120));
  headless_pump();
  std::vector<uint16_t> got = codes();
  ASSERT_FALSE(got.empty());
  EXPECT_EQ(got.back(), SB_ENDSCROLL);
  got.pop_back();
  EXPECT_EQ(got, repeat(SB_PAGEDOWN, 6));  // at 60 the thumb covers y 106..122
  EXPECT_EQ(scroll_get_pos(bar, SB_CTL), 60);
  EXPECT_EQ(under, std::vector<uint32_t>{0x003F3F3Fu});
  EXPECT_EQ(headless_capture(bar, true).at(8, 170), 0x00C0C0C0u);
  // Above the thumb it pages up the same way.
  notices.clear();
  headless_mouse_down(shaft(40));
  release_after(bar, 3000, shaft(40));
  headless_pump();
  got = codes();
  got.pop_back();
  EXPECT_EQ(got, repeat(SB_PAGEUP, 5));  // at 10 the thumb covers y 31..47
  EXPECT_EQ(scroll_get_pos(bar, SB_CTL), 10);
}

TEST_F(ctl_scroll, DraggingTheThumbTracksThenSetsThePosition) {
  scroll_set_pos(bar, SB_CTL, 20, true);  // thumb at 46..63
  std::vector<Point> path = {shaft(70), shaft(90), shaft(110)};
  size_t next = 1;
  then = [&](const Notice& n) {
    if (n.id_or_code != SB_THUMBTRACK) return;
    if (next < path.size())
      headless_mouse_move(path[next++]);
    else if (next++ == path.size())
      headless_mouse_up(path.back());
  };
  headless_mouse_down(shaft(50));
  headless_mouse_move(path[0]);
  headless_pump();
  std::vector<uint16_t> want = repeat(SB_THUMBTRACK, 3);
  want.push_back(SB_THUMBPOSITION);
  want.push_back(SB_ENDSCROLL);
  EXPECT_EQ(codes(), want);
  std::vector<int> pos;
  for (const Notice& n : notices) pos.push_back(static_cast<int16_t>(n.lo));
  EXPECT_LT(pos[0], pos[1]);
  EXPECT_LT(pos[1], pos[2]);
  EXPECT_EQ(pos[2], pos[3]);  // the release gives the last tracked place
  EXPECT_EQ(pos[2], (90 * 100 + 75) / 151);  // leading edge 106, 90 into the shaft
  EXPECT_EQ(scroll_get_pos(bar, SB_CTL), pos[3]);
}

TEST_F(ctl_scroll, APressHandledLaterRunsNestedInThatCall) {
  bool inside = false;
  std::vector<bool> nested;
  then = [&](const Notice&) { nested.push_back(inside); };
  // The button is still down: the loop runs until it comes up.
  headless_mouse_down(arrow_down());
  Msg m;
  ASSERT_TRUE(msg_peek(&m, bar, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
  release_after(bar, 525, arrow_down());  // steps at 0, 400, 450 and 500
  inside = true;
  window_call_proc(window_get_proc(bar), bar, m.message, m.wparam, m.lparam);
  inside = false;
  EXPECT_EQ(codes(), (std::vector<uint16_t>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(nested, std::vector<bool>(5, true));

  // Handled after the button went up: one step and the end, at once.
  notices.clear();
  nested.clear();
  headless_click(arrow_down());
  ASSERT_TRUE(msg_peek(&m, bar, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
  uint32_t before = headless_clock();
  inside = true;
  window_call_proc(window_get_proc(bar), bar, m.message, m.wparam, m.lparam);
  inside = false;
  EXPECT_EQ(codes(), (std::vector<uint16_t>{SB_LINEDOWN, SB_ENDSCROLL}));
  EXPECT_EQ(nested, std::vector<bool>(2, true));
  EXPECT_EQ(headless_clock(), before);
  EXPECT_EQ(window_get_capture(), 0u);
}

TEST_F(ctl_scroll, AHandlerThatDestroysTheBarEndsTheLoop) {
  then = [&](const Notice& n) {
    if (n.id_or_code == SB_LINEDOWN) window_destroy(bar);
  };
  headless_mouse_down(arrow_down());  // held: only the destruction can end it
  int live = window_live_count();
  headless_pump();
  EXPECT_EQ(codes(), std::vector<uint16_t>{SB_LINEDOWN});
  EXPECT_FALSE(window_is(bar));
  EXPECT_EQ(window_live_count(), live - 1);
  EXPECT_EQ(window_get_capture(), 0u);
  headless_mouse_up(arrow_down());
  headless_pump();
  EXPECT_EQ(codes().size(), 1u);
}

TEST_F(ctl_scroll, AnExceptionFromAHandlerLeavesNoCapture) {
  then = [&](const Notice& n) {
    if (n.id_or_code == SB_LINEDOWN && scroll_get_pos(bar, SB_CTL) == 3) throw std::runtime_error("handler");
  };
  headless_mouse_down(arrow_down());
  release_after(bar, 2000, arrow_down());
  EXPECT_THROW(headless_pump(), std::runtime_error);
  EXPECT_EQ(window_get_capture(), 0u);
  // The repeat timer went with the loop: nothing more arrives.
  notices.clear();
  headless_mouse_up(arrow_down());
  headless_clock_advance(1000);
  headless_pump();
  EXPECT_TRUE(codes().empty());
}

TEST_F(ctl_scroll, RangeAndPositionClampTable) {
  struct Row {
    const char* name;
    int min, max;   // range set first (INT_MIN: leave it)
    int set;        // position asked for
    int previous;   // what scroll_set_pos answers
    int pos;        // where it stays
  } rows[] = {
      {"inside", 0, 100, 50, 0, 50},
      {"above", INT32_MIN, 0, 150, 50, 100},
      {"below", INT32_MIN, 0, -5, 100, 0},
      {"narrowed range moves it", 10, 20, 15, 10, 15},
      {"range below the position", 0, 5, 3, 5, 3},
      {"inverted range: min", 20, 10, 15, 20, 20},
      {"empty range", 7, 7, 100, 7, 7},
      {"negative range", -50, -10, -30, -10, -30},
  };
  for (const Row& r : rows) {
    if (r.min != INT32_MIN) {
      ASSERT_TRUE(scroll_set_range(bar, SB_CTL, r.min, r.max, true));
    }
    EXPECT_EQ(scroll_set_pos(bar, SB_CTL, r.set, true), r.previous) << r.name;
    EXPECT_EQ(scroll_get_pos(bar, SB_CTL), r.pos) << r.name;
  }
  int lo = 0, hi = 0;
  EXPECT_TRUE(scroll_get_range(bar, SB_CTL, &lo, &hi));
  EXPECT_EQ(lo, -50);
  EXPECT_EQ(hi, -10);
  // Refused: a stale handle, an unknown bar, SB_CTL of a window that is no scroll bar.
  Hwnd gone = control("SCROLLBAR", "", 0, {0, 0, 50, 17}, 31);
  window_destroy(gone);
  EXPECT_FALSE(scroll_set_range(gone, SB_CTL, 0, 10, true));
  EXPECT_EQ(scroll_set_pos(gone, SB_CTL, 5, true), 0);
  EXPECT_FALSE(scroll_set_range(bar, 3, 0, 10, true));
  EXPECT_FALSE(scroll_set_range(parent, SB_CTL, 0, 10, true));
  // A press on a bar with an inverted range scrolls nothing and breaks nothing.
  scroll_set_range(bar, SB_CTL, 10, 0, true);
  notices.clear();
  headless_click(shaft(100));
  headless_pump();
  EXPECT_TRUE(codes().empty());
}

TEST_F(ctl_scroll, AnEmptyWindowRangeGivesTheStripBackToTheClient) {
  Hwnd w = top({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE);
  std::vector<Point> sizes;
  hooks()[w] = [&](Hwnd, uint32_t msg, WParam, LParam lp, LResult*) {
    if (msg == WM_SIZE) sizes.push_back({lparam_lo(lp), lparam_hi(lp)});
    return false;
  };
  headless_pump();
  const int W = 300, H = 200;  // inside the frame; the bars take their strips from it
  int cx = system_metric(SM_CXVSCROLL), cy = system_metric(SM_CYHSCROLL);
  EXPECT_EQ(window_get_client_rect(w), (Rect{0, 0, W - cx, H - cy}));
  ASSERT_TRUE(scroll_set_range(w, SB_VERT, 0, 0, true));
  EXPECT_EQ(window_get_long(w, GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_EQ(sizes, (std::vector<Point>{{W, H - cy}}));
  headless_pump();
  // The strip is client area now, painted with the class background.
  EXPECT_EQ(headless_capture(w, true).at(W - cx / 2, 100), 0x00FFFFFFu);
  ASSERT_TRUE(scroll_set_range(w, SB_HORZ, 5, 5, true));
  ASSERT_TRUE(scroll_set_range(w, SB_VERT, 0, 10, true));
  EXPECT_EQ(sizes, (std::vector<Point>{{W, H - cy}, {W, H}, {W - cx, H}}));
  EXPECT_EQ(scroll_get_pos(w, SB_HORZ), 5);
  // A range that stays non-empty changes nothing on the frame.
  ASSERT_TRUE(scroll_set_range(w, SB_VERT, 0, 20, true));
  EXPECT_EQ(sizes.size(), 3u);
  // scroll_show puts a bar back whatever its range.
  ASSERT_TRUE(scroll_show(w, SB_HORZ, true));
  EXPECT_EQ(window_get_client_rect(w), (Rect{0, 0, W - cx, H - cy}));
}

TEST_F(ctl_scroll, AWindowsOwnBarsTellTheWindow) {
  moving = top({100, 100, 400, 300}, WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE);
  hooks()[moving] = hooks()[parent];  // the same recorder
  headless_pump();
  Rect c = window_get_client_rect(moving);
  headless_click(window_client_to_screen(moving, Point{c.right + 8, c.bottom - 5}));
  headless_click(window_client_to_screen(moving, Point{c.right - 5, c.bottom + 8}));
  headless_pump();
  EXPECT_EQ(notices, (std::vector<Notice>{{WM_VSCROLL, SB_LINEDOWN, 0, 0},
                                          {WM_VSCROLL, SB_ENDSCROLL, 1, 0},
                                          {WM_HSCROLL, SB_LINEDOWN, 0, 0},
                                          {WM_HSCROLL, SB_ENDSCROLL, 1, 0}}));
  EXPECT_EQ(scroll_get_pos(moving, SB_VERT), 1);
  EXPECT_EQ(scroll_get_pos(moving, SB_HORZ), 1);
  scroll_set_pos(moving, SB_VERT, 60, true);
  scroll_set_pos(moving, SB_HORZ, 25, true);
  headless_pump();
  ASSERT_TRUE(headless_snapshot(moving, ::testing::TempDir() + "ctl_scroll_window_bars.png"));
  Surface s = headless_capture(moving);
  Rect f = window_get_rect(moving);
  Point o = window_client_to_screen(moving, Point{0, 0});
  o = {o.x - f.left, o.y - f.top};  // the client area's place in the frame
  EXPECT_EQ(s.at(o.x + c.right + 8, o.y + c.bottom + 8), 0x00C0C0C0u);  // the corner
  EXPECT_EQ(s.at(o.x + c.right, o.y + 40), 0u);                        // the bar's left line
  EXPECT_EQ(s.at(o.x + c.right + 8, o.y + 40), 0x00C0C0C0u);           // the shaft above the thumb
  // The thumb (its frame, then its highlight) sits at 60% of the shaft,
  // which runs between the arrows; the bar overlaps the frame lines by one.
  int thick = system_metric(SM_CXVSCROLL) + 1, top = o.y - 1, len = c.height() + 2;
  int room = (len - 2 * (thick - 1)) - thick;
  int at = top + thick - 1 + 60 * room / 100;
  EXPECT_EQ(s.at(o.x + c.right + 8, at), 0u);
  EXPECT_EQ(s.at(o.x + c.right + 8, at + 1), 0x00FFFFFFu);

  // Dragging that thumb 20 pixels down: the point is read on the frame.
  notices.clear();
  then = [&](const Notice& n) {
    if (n.id_or_code == SB_THUMBTRACK) headless_mouse_up(cursor_pos());
  };
  Point grab = window_client_to_screen(moving, Point{c.right + 8, at - o.y + 5});
  headless_mouse_down(grab);
  headless_mouse_move(Point{grab.x + 3, grab.y + 20});
  headless_pump();
  EXPECT_EQ(codes(), (std::vector<uint16_t>{SB_THUMBTRACK, SB_THUMBPOSITION, SB_ENDSCROLL}));
  int moved = 60 * room / 100 + 20;  // the thumb's new distance into the shaft
  EXPECT_EQ(scroll_get_pos(moving, SB_VERT), (moved * 100 + room / 2) / room);
}

TEST_F(ctl_scroll, KeysOfAFocusedControl) {
  window_set_focus(bar);
  for (uint16_t vk : {VK_HOME, VK_END, VK_NEXT, VK_PRIOR, VK_DOWN, VK_UP}) headless_key_press(vk);
  headless_pump();
  EXPECT_EQ(codes(), (std::vector<uint16_t>{SB_TOP, SB_ENDSCROLL, SB_BOTTOM, SB_ENDSCROLL, SB_PAGEDOWN,
                                            SB_ENDSCROLL, SB_PAGEUP, SB_ENDSCROLL, SB_LINEDOWN, SB_ENDSCROLL,
                                            SB_LINEUP, SB_ENDSCROLL}));
  EXPECT_EQ(msg_send(bar, WM_GETDLGCODE), DLGC_WANTARROWS);
}

}  // namespace wintest
