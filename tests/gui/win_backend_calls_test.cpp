// What the window module asks of its backend beyond pixels: the pointer
// grab around every capture, minimised windows left with the manager and
// brought back by it, the size limits.
#include "platform/headless/headless_backend.h"
#include "tests/gui/win_fixture.h"

using namespace wintest;

namespace {

class BackendCalls : public WinTest {
 protected:
  const HeadlessBackend::Shown* shown(Hwnd h) { return headless_backend()->shown(h); }
};

TEST_F(BackendCalls, ThePointerIsGrabbedForAsLongAsAnyCaptureLasts) {
  Hwnd w = top();
  headless_pump();
  headless_clear_records();
  window_set_capture(w);
  headless_pump();
  EXPECT_EQ(headless_pointer_grabs(), std::vector<bool>{true});
  window_release_capture();
  headless_pump();
  EXPECT_EQ(headless_pointer_grabs(), (std::vector<bool>{true, false}));
  // A button held in the client area captures the mouse until released.
  headless_clear_records();
  headless_mouse_down({200, 200});
  headless_pump();
  EXPECT_EQ(headless_pointer_grabs(), std::vector<bool>{true});
  headless_mouse_up({900, 700});
  headless_pump();
  EXPECT_EQ(headless_pointer_grabs(), (std::vector<bool>{true, false}));
  // A captor that goes away takes the grab with it.
  headless_clear_records();
  window_set_capture(w);
  headless_pump();
  window_destroy(w);
  headless_pump();
  EXPECT_EQ(headless_pointer_grabs(), (std::vector<bool>{true, false}));
}

TEST_F(BackendCalls, AMinimisedWindowStaysWithTheManagerAndComesBackFromIt) {
  Hwnd w = top();
  window_show(w, SW_MINIMIZE);
  headless_pump();
  ASSERT_TRUE(shown(w));
  EXPECT_TRUE(shown(w)->minimized);
  EXPECT_FALSE(shown(w)->visible);
  record();
  headless_wm_restore(w);
  headless_pump();
  EXPECT_FALSE(window_is_iconic(w));
  EXPECT_TRUE(shown(w)->visible);
  EXPECT_FALSE(shown(w)->minimized);
  EXPECT_EQ(window_get_active(), w);
  // A restore of a window that is not minimised changes nothing.
  log.clear();
  headless_wm_restore(w);
  headless_pump();
  EXPECT_TRUE(log.empty());
  window_show(w, SW_HIDE);
  EXPECT_FALSE(shown(w)->visible || shown(w)->minimized);
}

TEST_F(BackendCalls, TheManagerIsToldTheSizeLimits) {
  // The limits come with the window's first WM_GETMINMAXINFO, before a
  // hook by handle could answer it: a class of its own.
  WndClass wc;
  wc.proc = [](Hwnd h, uint32_t msg, WParam wp, LParam lp) -> LResult {
    if (msg != WM_GETMINMAXINFO) return window_def_proc(h, msg, wp, lp);
    auto* mmi = reinterpret_cast<MinMaxInfo*>(lp);
    mmi->min_track_size = {120, 90};
    mmi->max_track_size = {640, 480};
    return 0;
  };
  wc.class_name = "Limited";
  ASSERT_TRUE(wclass_register(wc));
  Hwnd w = window_create("Limited", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 10, 300, 200);
  ASSERT_TRUE(shown(w));
  EXPECT_EQ(shown(w)->min_size, (Point{120, 90}));
  EXPECT_EQ(shown(w)->max_size, (Point{640, 480}));
}

}  // namespace
