// The drawn frame under the mouse: dragging the caption, sizing by the
// border within the size limits, the minimise and maximise boxes, caption
// double clicks and the rule for closing. Input that must arrive while a
// loop runs is injected step by step from a timer the loop dispatches.
#include <stdexcept>

#include "platform/controls/style.h"
#include "tests/gui/win_fixture.h"

namespace wintest {
namespace {

// The hook takes this timer id for itself. A timer with another id passes on to the throw check
// and the default procedure.
constexpr uint16_t kScriptTimer = 91;

// Holds one window whose hook counts moves, answers the size limits, runs scripted input and can
// throw on a chosen message. A frame loop keeps control inside headless_pump until the button is
// released, so a test arms its script first, then presses the button, then pumps.
class FrameTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    h_ = top({100, 100, 400, 300});
    // Most branches observe and then return false, so the default procedure still handles the
    // message. Only the script timer is taken. It is tested before the throw, so throw_on_ =
    // WM_TIMER does not hit a scripted step.
    hooks()[h_] = [this](Hwnd h, uint32_t msg, WParam wp, LParam lp, LResult* r) {
      if (msg == WM_MOVE) ++moves_;
      // A nonzero x marks a limit as set, and then the whole point is written: {180, 0} also
      // writes 0 as the minimum height. With both x values zero the defaults stand.
      if (msg == WM_GETMINMAXINFO && (min_.x || max_.x)) {
        auto* mmi = reinterpret_cast<MinMaxInfo*>(lp);
        if (min_.x) mmi->min_track_size = min_;
        if (max_.x) mmi->max_track_size = max_;
      }
      if (msg == WM_TIMER && wp == kScriptTimer) {
        run_step(h);
        *r = 0;
        return true;
      }
      if (throw_on_ && msg == throw_on_) throw std::runtime_error("handler failed");
      return false;
    };
    // Clears the messages of creation before a test starts counting or capturing.
    headless_pump();
  }

  // Steps run one per timer tick, from inside whatever loop is running.
  void script(std::vector<std::function<void()>> steps) {
    // A new script replaces the old one and starts again at its first step.
    steps_ = std::move(steps);
    next_ = 0;
    timer_set(h_, kScriptTimer, 10);
  }
  void run_step(Hwnd h) {
    if (next_ >= steps_.size()) return;
    // The step is copied out, and the index and timer are settled, before it is called. A step
    // that throws, or that installs another script, therefore leaves nothing half advanced. With
    // two steps the timer is killed on the second tick, just before the second step runs.
    auto step = steps_[next_++];
    if (next_ == steps_.size()) timer_kill(h, kScriptTimer);
    step();
  }

  Rect frame() const { return window_get_rect(h_); }
  // The border width is measured from the window instead of assumed: a frame starting at x 96 with
  // its client area at x 100 gives b = 4. The caption lies inside that border on the left, top and
  // right, SM_CYCAPTION high.
  Rect caption() const {
    Rect f = frame();
    int b = window_client_to_screen(h_, {0, 0}).x - f.left;
    return {f.left + b, f.top + b, f.right - b, f.top + b + system_metric(SM_CYCAPTION)};
  }
  // Computed from the current frame and style on each call. Positions kept from before a maximise
  // or restore no longer fit, so the tests ask again after the frame changes.
  CaptionLayout boxes() const {
    return style_caption_layout(caption(), static_cast<uint32_t>(window_get_long(h_, GWL_STYLE)));
  }
  static Point centre(Rect r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  static Point add(Point p, Point d) { return {p.x + d.x, p.y + d.y}; }

  Hwnd h_ = 0;
  int moves_ = 0;
  Point min_, max_;
  // Zero throws nothing; another value makes the hook throw when that message arrives.
  uint32_t throw_on_ = 0;
  std::vector<std::function<void()>> steps_;
  size_t next_ = 0;
};

// Each path point is an offset from the press, not from the point before it. The path {-20, 0},
// {-20, -10}, {5, 7} therefore ends with the frame moved by {5, 7}, after three moves.
TEST_F(FrameTest, DraggingTheCaptionMovesTheFrameOneMovePerStepAndEscapePutsItBack) {
  struct Case {
    const char* name;
    std::vector<Point> path;  // pointer offsets from the press
    bool escape;
    Point expect;
  } cases[] = {
      {"two steps", {{10, 5}, {30, 40}}, false, {30, 40}},
      {"back and forth", {{-20, 0}, {-20, -10}, {5, 7}}, false, {5, 7}},
      {"escape", {{50, 50}}, true, {0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    headless_clock_advance(1000);  // no double click with the previous case
    Rect f0 = frame();
    Point p = add(Point{caption().left, caption().top}, {60, 5});
    moves_ = 0;
    std::vector<std::function<void()>> steps;
    // The point is captured by value because the steps run later, from the pump, when this loop is
    // over.
    for (Point d : c.path) steps.push_back([=] { headless_mouse_move(add(p, d)); });
    Point last = add(p, c.path.back());
    // The button is released even after Escape, so that the next case does not begin with it still
    // held.
    steps.push_back([=, esc = c.escape] {
      if (esc) headless_key_press(VK_ESCAPE);
      headless_mouse_up(last);
    });
    script(steps);
    headless_mouse_down(p);
    headless_pump();
    EXPECT_EQ(frame(), rect_offset(f0, c.expect.x, c.expect.y));
    // One WM_MOVE for each path point, and one more when Escape puts the frame back: {50, 50} with
    // Escape gives two. The release at the last point adds none.
    EXPECT_EQ(moves_, static_cast<int>(c.path.size()) + (c.escape ? 1 : 0));
    EXPECT_EQ(window_get_capture(), 0u);
  }
}

// Drags an edge or the corner and compares the frame with one worked out from the limits. The edge
// opposite the dragged one must stay where it was, also when a limit stops the drag.
TEST_F(FrameTest, SizingFollowsTheEdgeWithinTheTrackingLimits) {
  struct Case {
    const char* name;
    int edge;  // where the press is: HTLEFT, HTTOP or HTBOTTOMRIGHT
    Point delta;
    Point min, max;  // what WM_GETMINMAXINFO answers (0: the defaults)
    Rect expect;     // from the first frame: left, top, right, bottom moved by
  } cases[] = {
      {"grow the corner", HTBOTTOMRIGHT, {30, 20}, {}, {}, {0, 0, 30, 20}},
      {"shrink the corner to the default minimum", HTBOTTOMRIGHT, {-1000, -1000}, {}, {}, {}},
      {"shrink to the window's minimum", HTBOTTOMRIGHT, {-1000, -1000}, {200, 150}, {}, {}},
      {"grow to the window's maximum", HTBOTTOMRIGHT, {1000, 1000}, {}, {350, 260}, {}},
      {"the left edge keeps the right one", HTLEFT, {1000, 0}, {180, 0}, {}, {}},
      {"the top edge up", HTTOP, {0, -50}, {}, {}, {0, -50, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Undoes the previous case's sizing, so each case starts from the frame {100, 100, 420, 350}.
    // The previous limits are still set at this point, and 320 by 250 lies within all of those
    // used here.
    window_move(h_, 100, 100, 320, 250, true);
    headless_clock_advance(1000);
    min_ = c.min;
    max_ = c.max;
    Rect f0 = frame();
    // One pixel inside the frame, so that the press hits the sizing border. Right and bottom are
    // exclusive, hence the minus one.
    Point p = c.edge == HTLEFT  ? Point{f0.left + 1, (f0.top + f0.bottom) / 2}
              : c.edge == HTTOP ? Point{(f0.left + f0.right) / 2, f0.top + 1}
                                : Point{f0.right - 1, f0.bottom - 1};
    script({[=] { headless_mouse_move(add(p, c.delta)); }, [=] { headless_mouse_up(add(p, c.delta)); }});
    headless_mouse_down(p);
    headless_pump();
    Rect f = frame();
    int min_w = c.min.x ? c.min.x : system_metric(SM_CXMINTRACK);
    int min_h = c.min.y ? c.min.y : system_metric(SM_CYMINTRACK);
    Rect want{f0.left + c.expect.left, f0.top + c.expect.top, f0.right + c.expect.right, f0.bottom + c.expect.bottom};
    // A pull of -1000 is far past any minimum, so the minimum decides the size. With {200, 150}
    // the frame becomes {100, 100, 300, 250}.
    if (c.delta.x <= -1000) want.right = f0.left + min_w;
    if (c.delta.y <= -1000) want.bottom = f0.top + min_h;
    // With a maximum of {350, 260} the corner stops at {450, 360}, however far the pointer goes.
    if (c.max.x) want = {f0.left, f0.top, f0.left + c.max.x, f0.top + c.max.y};
    // Here the pointer goes right and the left edge follows until the width is at its minimum: 420
    // - 180 puts it at 240, with the right edge still at 420.
    if (c.edge == HTLEFT) want.left = f0.right - min_w;
    EXPECT_EQ(f, want);
    EXPECT_EQ(window_get_capture(), 0u);
  }
  min_ = max_ = {};
}

// A box acts on the release, not on the press, and only if the release is inside it. The pixels
// are compared to show that it is drawn pressed in between and drawn up again after a release
// outside.
TEST_F(FrameTest, TheBoxesActOnAReleaseInsideAndShowPressedWhileHeld) {
  Surface up_pixels = headless_capture(h_);
  // The capture starts at the frame's corner, so the box is moved from screen to window
  // coordinates. This is done before the click, because maximising changes both the frame and the
  // boxes.
  Rect max_box = rect_offset(boxes().maximize, -frame().left, -frame().top);
  Surface held;
  // Pressed: the box looks different while the button is down.
  Point in = centre(boxes().maximize);
  // The first step captures the window while the pump is still inside the press; after the pump
  // returns the button would be up again.
  script({[&] { held = headless_capture(h_); }, [=] { headless_mouse_up(in); }});
  headless_mouse_down(in);
  headless_pump();
  int differ = 0;
  for (int y = max_box.top; y < max_box.bottom; ++y)
    for (int x = max_box.left; x < max_box.right; ++x) differ += held.at(x, y) != up_pixels.at(x, y);
  // The threshold asks for a visible change without fixing how the pressed box is drawn.
  EXPECT_GT(differ, 10);
  EXPECT_TRUE(window_is_zoomed(h_));

  // The maximise box is now the restore box.
  headless_clock_advance(1000);
  // The box is looked up again, since the maximised frame has it somewhere else.
  headless_click(centre(boxes().maximize));
  headless_pump();
  EXPECT_FALSE(window_is_zoomed(h_));

  // Released outside: nothing.
  headless_clock_advance(1000);
  Point min_in = centre(boxes().minimize);
  // The pointer leaves the box, 100 pixels down, before the button is released there.
  script({[=] { headless_mouse_move({min_in.x, min_in.y + 100}); },
          [=] { headless_mouse_up({min_in.x, min_in.y + 100}); }});
  headless_mouse_down(min_in);
  headless_pump();
  EXPECT_FALSE(window_is_iconic(h_));
  Surface after = headless_capture(h_);
  EXPECT_EQ(after.pixels, up_pixels.pixels);  // drawn up again

  headless_clock_advance(1000);
  headless_click(min_in);
  headless_pump();
  EXPECT_TRUE(window_is_iconic(h_));
}

// The clock stands still between the two clicks, which makes them a double click. The advance
// before them keeps the first click from pairing with the previous round, and the point is worked
// out again because the frame has changed size.
TEST_F(FrameTest, DoubleClickOnTheCaptionMaximisesAndRestores) {
  for (bool zoomed : {true, false}) {
    Point p = add(Point{caption().left, caption().top}, {60, 5});
    headless_clock_advance(1000);
    headless_click(p);
    headless_pump();
    headless_click(p);
    headless_pump();
    EXPECT_EQ(window_is_zoomed(h_), zoomed);
  }
}

// Three routes lead to closing: the keyboard, the window manager and a sent SC_CLOSE. A greyed
// Close item or a CS_NOCLOSE class must block a route just as it blocks the others.
TEST_F(FrameTest, CloseIsRefusedByTheGreyedItemOrTheClassEverywhere) {
  WndClass wc;
  wc.proc = test_proc;
  wc.class_name = "NoClose";
  wc.style = CS_NOCLOSE;
  ASSERT_NE(wclass_register(wc), 0);
  enum How { alt_f4, window_manager, sys_command };
  struct Case {
    const char* name;
    const char* cls;
    bool greyed;
    How how;
    bool closes;
  } cases[] = {
      {"Alt+F4", "TestWin", false, alt_f4, true},
      {"Alt+F4, Close greyed", "TestWin", true, alt_f4, false},
      {"Alt+F4, no-close class", "NoClose", false, alt_f4, false},
      {"window manager", "TestWin", false, window_manager, true},
      {"window manager, Close greyed", "TestWin", true, window_manager, false},
      {"SC_CLOSE sent, no-close class", "NoClose", false, sys_command, false},
      {"SC_CLOSE sent, Close greyed", "TestWin", true, sys_command, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case makes its own window, so greying one system menu does not carry over. The newest
    // window is also the active one, which is where Alt+F4 goes.
    Hwnd h = top({150, 150, 350, 250}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, c.cls);
    if (c.greyed) menu_enable_item(window_get_system_menu(h, false), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    if (c.how == alt_f4) headless_key_press(VK_F4, HEADLESS_ALT);
    if (c.how == window_manager) headless_wm_close(h);
    if (c.how == sys_command) msg_send(h, WM_SYSCOMMAND, SC_CLOSE, 0);
    // SC_CLOSE was sent and is already handled; the pump delivers what the other two routes have
    // queued.
    headless_pump();
    EXPECT_EQ(!window_is(h), c.closes);
    if (window_is(h)) window_destroy(h);
  }
}

// A frame loop left by an exception must clean up as if it had ended normally: no capture, no
// pressed box, and no action from the box.
TEST_F(FrameTest, AnExceptionInsideAFrameLoopReleasesTheCaptureAndTheBox) {
  Surface up_pixels = headless_capture(h_);
  // From a WM_MOVE of the move loop.
  throw_on_ = WM_MOVE;
  Point p = add(Point{caption().left, caption().top}, {60, 5});
  // A single step, so its timer is already killed when the throw comes and nothing keeps ticking
  // afterwards.
  script({[=] { headless_mouse_move(add(p, {10, 10})); }});
  headless_mouse_down(p);
  EXPECT_THROW(headless_pump(), std::runtime_error);
  EXPECT_EQ(window_get_capture(), 0u);
  // From a timer handler while a box is held.
  throw_on_ = 0;
  // The exception came before any release, so the button is still down; it is let go before the
  // second half presses again.
  headless_mouse_up(p);
  headless_pump();
  headless_clock_advance(1000);
  throw_on_ = WM_TIMER;
  // A timer of its own, because the hook takes the script timer before it reaches the throw.
  timer_set(h_, 5, 10);
  headless_mouse_down(centre(boxes().maximize));
  EXPECT_THROW(headless_pump(), std::runtime_error);
  // The throw and the timer are both switched off before the next pump, which would otherwise
  // throw again.
  throw_on_ = 0;
  timer_kill(h_, 5);
  EXPECT_EQ(window_get_capture(), 0u);
  headless_pump();
  EXPECT_EQ(headless_capture(h_).pixels, up_pixels.pixels);  // the box is up again
  EXPECT_FALSE(window_is_zoomed(h_));
}

// The caption's right end, eight times as large, to look at the boxes.
Surface zoomed(const Surface& s, Rect r, int k) {
  Surface out(r.width() * k, r.height() * k);
  // Each source pixel becomes a k by k block: with k = 8, output columns 0 to 7 all read column
  // r.left.
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.row(y)[x] = s.at(r.left + x / k, r.top + y / k);
  return out;
}

// Writes two pictures to look at while the maximise box is held down. What is asserted is that
// they could be written and that a release outside the box does not maximise.
TEST_F(FrameTest, Snapshot) {
  Point in = centre(boxes().maximize);
  std::string dir = ::testing::TempDir();
  Rect f = frame();
  // From 4 pixels left of the minimise box to the frame's right edge, and 2 pixels below the
  // caption, in the window's own coordinates.
  Rect ends = rect_offset(Rect{boxes().minimize.left - 4, f.top, f.right, caption().bottom + 2}, -f.left, -f.top);
  script({[&] {
            EXPECT_TRUE(headless_snapshot(h_, dir + "frame_pressed_max.png"));
            EXPECT_TRUE(png_write_surface(zoomed(headless_capture(h_), ends, 8), dir + "frame_boxes_zoom.png"));
          },
          [=] {
            headless_mouse_move({in.x, in.y + 100});
            headless_mouse_up({in.x, in.y + 100});
          }});
  headless_mouse_down(in);
  headless_pump();
  EXPECT_FALSE(window_is_zoomed(h_));
}

}  // namespace
}  // namespace wintest
