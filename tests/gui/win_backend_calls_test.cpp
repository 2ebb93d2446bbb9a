// What the window module asks of its backend beyond pixels: the pointer
// grab around every capture, minimised windows left with the manager and
// brought back by it, the size limits.
#include "platform/drop.h"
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

namespace {

TEST_F(BackendCalls, DroppedFilesGoToTheWindowThatTakesThemOrItsNearestAncestorThatDoes) {
  Hwnd frame = top({100, 100, 400, 300});
  Hwnd view = child(frame, {0, 0, 150, 200});
  Hwnd other = top({500, 100, 700, 300});
  headless_pump();
  EXPECT_FALSE(shown(frame)->accepts_files);
  ASSERT_TRUE(window_accept_files(frame, true));
  EXPECT_TRUE(shown(frame)->accepts_files);
  std::vector<std::pair<Hwnd, WParam>> got;
  hooks()[frame] = hooks()[view] = hooks()[other] = [&](Hwnd h, uint32_t msg, WParam wp, LParam, LResult*) {
    if (msg == WM_DROPFILES) got.push_back({h, wp});
    return msg == WM_DROPFILES;
  };
  headless_drop_files({110, 120}, {"/tmp/a b.zub", "/home/u/caf\xE9.txt"});
  headless_drop_files({600, 200}, {"/tmp/ignored"});  // a window that does not take files
  headless_pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, frame);
  uint32_t drop = got[0].second;
  EXPECT_EQ(drop_file_count(drop), 2);
  EXPECT_EQ(drop_query_file(drop, 0), "/tmp/a b.zub");
  EXPECT_EQ(drop_query_file(drop, 1), "/home/u/caf\xE9.txt");
  EXPECT_EQ(drop_query_file(drop, 2), "");
  Point at;
  EXPECT_TRUE(drop_query_point(drop, &at));
  EXPECT_EQ(at, (Point{10, 20}));
  EXPECT_TRUE(drop_finish(drop));
  EXPECT_FALSE(drop_finish(drop));
  EXPECT_EQ(drop_file_count(drop), -1);
  EXPECT_EQ(drop_live_count(), 0);
  // The view itself takes them once it says so; its frame still counts.
  window_accept_files(view, true);
  window_accept_files(frame, false);
  EXPECT_TRUE(shown(frame)->accepts_files);
  got.clear();
  headless_drop_files({110, 120}, {"/x"});
  headless_pump();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].first, view);
  drop_finish(got[0].second);
  window_accept_files(view, false);
  EXPECT_FALSE(shown(frame)->accepts_files);
}

}  // namespace
