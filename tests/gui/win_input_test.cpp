// Input routing on the headless backend: clicks to the window under the
// pointer, the held button keeps the window it went down in, double
// clicks for classes that ask, activation by click, and the window
// manager's move, resize and close.
#include "win_fixture.h"

namespace wintest {

using win_input = WinTest;

// A click reaches the deepest window under the pointer, and its parent when it misses the child.
TEST_F(win_input, ClickGoesToTheChildUnderThePointerInClientCoordinates) {
  Hwnd p = top({100, 100, 400, 300});
  Hwnd c = child(p, {50, 40, 150, 90});
  headless_pump();
  record();
  // Screen (160, 145) is client (60, 45), inside the child's {50, 40, 150, 90}. The second click
  // is at client (10, 10), which misses it.
  headless_click({100 + 60, 100 + 45});
  headless_click({100 + 10, 100 + 10});
  headless_pump();
  std::vector<std::pair<Hwnd, uint32_t>> clicks;
  // Activation by click sends messages of its own; the posted button messages are the ones being
  // compared.
  for (const auto& d : log)
    if (!d.sent && (d.message == WM_LBUTTONDOWN || d.message == WM_LBUTTONUP)) clicks.push_back({d.hwnd, d.message});
  std::vector<std::pair<Hwnd, uint32_t>> expected = {
      {c, WM_LBUTTONDOWN}, {c, WM_LBUTTONUP}, {p, WM_LBUTTONDOWN}, {p, WM_LBUTTONUP}};
  EXPECT_EQ(clicks, expected);
  EXPECT_EQ(msg_pos(), (Point{110, 110}));
}

// Between press and release, mouse input stays with the window that was pressed, even far outside
// it.
TEST_F(win_input, HeldButtonKeepsItsWindowAndDragReportsButtons) {
  Hwnd p = top({100, 100, 400, 300});
  Hwnd c = child(p, {0, 0, 50, 50});
  headless_pump();
  headless_mouse_down({110, 110});
  headless_mouse_move({300, 250});  // far outside the child
  headless_mouse_up({300, 250});
  headless_mouse_move({301, 250});
  Msg m;
  // The messages are taken straight from the queue and never dispatched, so no window procedure
  // has a part in the routing. Four are expected: press, move, release, move.
  std::vector<Msg> got;
  while (msg_peek(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE)) got.push_back(m);
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[1].hwnd, c);
  EXPECT_EQ(got[1].message, WM_MOUSEMOVE);
  EXPECT_EQ(got[1].wparam & MK_LBUTTON, MK_LBUTTON);
  // Still in the child's coordinates: screen x 300 less its origin at 100 gives 200, although the
  // child is 50 wide.
  EXPECT_EQ(lparam_x(got[1].lparam), 200);
  EXPECT_EQ(got[2].hwnd, c);
  EXPECT_EQ(got[3].hwnd, p) << "released: the window under the pointer again";
  EXPECT_EQ(got[3].wparam & MK_LBUTTON, 0u);
}

// The second press becomes a double click only if the class has CS_DBLCLKS and the press comes
// soon enough; a pause of 600 ms is too long.
TEST_F(win_input, DoubleClickOnlyForClassesThatAskAndInTime) {
  struct Case {
    const char* cls;
    uint32_t pause_ms;
    uint32_t second_down;
  } cases[] = {
      {"TestDbl", 0, WM_LBUTTONDBLCLK},
      {"TestDbl", 600, WM_LBUTTONDOWN},
      {"TestWin", 0, WM_LBUTTONDOWN},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.cls) + " after " + std::to_string(k.pause_ms));
    Hwnd h = top({100, 100, 300, 300}, WS_OVERLAPPEDWINDOW | WS_VISIBLE, k.cls);
    headless_pump();
    headless_click({150, 150});
    headless_clock_advance(k.pause_ms);
    // One pixel away from the first click, which still counts as the same place.
    headless_click({151, 150});
    std::vector<uint32_t> got;
    // The filter below starts one past WM_MOUSEFIRST, which is WM_MOUSEMOVE, so the small move
    // between the clicks does not appear in the list.
    Msg m;
    while (msg_peek(&m, h, WM_MOUSEFIRST + 1, WM_MOUSELAST, PM_REMOVE)) got.push_back(m.message);
    EXPECT_EQ(got, (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONUP, k.second_down, WM_LBUTTONUP}));
    window_destroy(h);
    // Keeps the first click of the next case from pairing with the last one here.
    headless_clock_advance(1000);
  }
}

TEST_F(win_input, ClickActivatesAnInactiveWindowAndSetsTheCursor) {
  Hwnd a = top({100, 100, 300, 300});
  Hwnd b = top({400, 100, 600, 300});
  headless_pump();
  ASSERT_EQ(window_get_active(), b);
  // Forgets the cursors set so far, so the list checked at the end belongs to this click.
  headless_clear_records();
  record();
  headless_click({150, 150});
  headless_pump();
  EXPECT_EQ(window_get_active(), a);
  EXPECT_EQ(window_get_focus(), a);
  std::vector<uint32_t> to_a = messages_of(a);
  // A message that never came gets the index past the end. The strict comparisons below then fail
  // if WM_MOUSEACTIVATE or WM_ACTIVATE is missing, not just when they are out of order.
  auto at = [&](uint32_t msg) { return std::find(to_a.begin(), to_a.end(), msg) - to_a.begin(); };
  EXPECT_LT(at(WM_MOUSEACTIVATE), at(WM_ACTIVATE));
  EXPECT_LT(at(WM_ACTIVATE), at(WM_LBUTTONDOWN));
  EXPECT_EQ(headless_cursors(), std::vector<int>{IDC_ARROW}) << "the class cursor, set once";
}

// Requests from the window manager take effect in the pump, and the window is held to the same
// rules as when the user drags it: the smallest tracking size and the greyed Close.
TEST_F(win_input, WindowManagerMovesResizesAndCloses) {
  Hwnd h = top({100, 100, 300, 300});
  Hwnd fixed = window_create("TestWin", "f", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 500, 100, 200, 200);
  menu_enable_item(window_get_system_menu(fixed, false), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  headless_pump();
  record();
  headless_wm_move(h, {10, 20});
  headless_wm_resize(h, 50, 10);  // below the smallest tracking size
  headless_wm_close(fixed);
  headless_pump();
  EXPECT_EQ(window_get_rect(h).left, 10);
  EXPECT_EQ(window_get_rect(h).top, 20);
  // The request for 50 by 10 is raised to the minimum in both directions, while the position asked
  // for is kept.
  EXPECT_EQ(window_get_rect(h).width(), system_metric(SM_CXMINTRACK));
  EXPECT_EQ(window_get_rect(h).height(), system_metric(SM_CYMINTRACK));
  std::vector<uint32_t> got = messages_of(h);
  EXPECT_NE(std::find(got.begin(), got.end(), WM_MOVE), got.end());
  EXPECT_NE(std::find(got.begin(), got.end(), WM_SIZE), got.end());
  EXPECT_TRUE(window_is(fixed)) << "its Close is greyed";
  headless_wm_close(h);
  headless_pump();
  EXPECT_FALSE(window_is(h)) << "close: WM_SYSCOMMAND, WM_CLOSE, destroyed by default";
}

}  // namespace wintest
