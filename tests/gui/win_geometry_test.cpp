// Showing, hiding, minimising and maximising: the messages a program relies
// on and what gets repainted.
#include "win_fixture.h"

namespace wintest {

using win_geometry = WinTest;

// Goes through minimise, restore and maximise, and checks the kind and size each WM_SIZE reports.
// The second window exists so that activation has somewhere to go.
TEST_F(win_geometry, MinimiseAndRestoreReportTheirSizes) {
  Hwnd other = top({600, 100, 800, 300});
  Hwnd h = top({100, 100, 400, 300});
  headless_pump();
  record();
  // The start values match no real report, so a WM_SIZE that never came cannot pass for one.
  LParam sizes[3] = {-1, -1, -1};
  WParam kinds[3] = {9, 9, 9};
  int n = 0;
  hooks()[h] = [&](Hwnd, uint32_t msg, WParam wp, LParam lp, LResult*) {
    // The restore at the end sends WM_SIZE too, and the limit keeps it from writing past the
    // arrays.
    if (msg == WM_SIZE && n < 3) {
      kinds[n] = wp;
      sizes[n++] = lp;
    }
    return false;
  };
  window_show(h, SW_MINIMIZE);
  EXPECT_TRUE(window_is_iconic(h));
  EXPECT_EQ(window_get_active(), other) << "a minimised window gives up activation";
  window_show(h, SW_RESTORE);
  EXPECT_FALSE(window_is_iconic(h));
  window_show(h, SW_SHOWMAXIMIZED);
  EXPECT_TRUE(window_is_zoomed(h));
  ASSERT_EQ(n, 3);
  EXPECT_EQ(kinds[0], SIZE_MINIMIZED);
  EXPECT_EQ(kinds[1], SIZE_RESTORED);
  // The client area from before: 400 - 100 wide and 300 - 100 high.
  EXPECT_EQ(sizes[1], make_lparam(300, 200));
  EXPECT_EQ(kinds[2], SIZE_MAXIMIZED);
  EXPECT_EQ(lparam_lo(sizes[2]), system_metric(SM_CXSCREEN));
  window_show(h, SW_RESTORE);
  EXPECT_EQ(window_get_client_rect(h), (Rect{0, 0, 300, 200}));
  EXPECT_EQ(window_client_to_screen(h, {0, 0}), (Point{100, 100}));
}

TEST_F(win_geometry, HidingAChildRepaintsWhatItCovered) {
  Hwnd p = top();
  Hwnd c = child(p, {10, 20, 60, 70});
  headless_pump();
  // The result tells whether the window was visible before the call: true here, and false when the
  // hidden child is shown again below.
  EXPECT_TRUE(window_show(c, SW_HIDE));
  Rect r;
  ASSERT_TRUE(window_get_update_rect(p, &r));
  EXPECT_EQ(r, (Rect{10, 20, 60, 70}));
  EXPECT_FALSE(window_is_visible(c));
  // Client point {15, 25} lies inside the child's rectangle, so a hit on the parent shows that the
  // hidden child is skipped.
  EXPECT_EQ(window_from_point(window_client_to_screen(p, {15, 25})), p);
  // Painting clears the parent's update region, so that whatever is found after the show comes
  // from the show.
  headless_pump();
  EXPECT_FALSE(window_show(c, SW_SHOWNA));
  EXPECT_EQ(window_from_point(window_client_to_screen(p, {15, 25})), c);
  EXPECT_FALSE(window_get_update_rect(p, &r)) << "showing a child paints the child only";
  EXPECT_TRUE(window_get_update_rect(c, &r));
}

}  // namespace wintest
