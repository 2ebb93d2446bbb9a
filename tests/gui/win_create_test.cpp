// Creation: the order of the messages a new window is sent, and its
// geometry from the frame rules.
#include "win_fixture.h"

namespace wintest {

using win_create = WinTest;

// Recording starts before the window exists, since its handle is known only once top() returns;
// messages_of then picks that window's messages out of the log. Size and move come before the
// window is shown, activation and focus after it.
TEST_F(win_create, VisibleOverlappedWindowMessageOrder) {
  record();
  Hwnd h = top();
  ASSERT_NE(h, 0u);
  std::vector<uint32_t> expected = {WM_GETMINMAXINFO, WM_NCCREATE,  WM_NCCALCSIZE, WM_CREATE,
                                    WM_SIZE,          WM_MOVE,      WM_SHOWWINDOW, WM_NCACTIVATE,
                                    WM_ACTIVATE,      WM_SETFOCUS};
  EXPECT_EQ(messages_of(h), expected);
  for (const auto& d : log) EXPECT_TRUE(d.sent) << d;
  EXPECT_EQ(window_get_active(), h);
  EXPECT_EQ(window_get_focus(), h);
  EXPECT_EQ(msg_queue_length(), 0) << "creation posts nothing";
}

TEST_F(win_create, ChildWindowNotifiesItsParent) {
  Hwnd p = top();
  record();
  // Without WS_VISIBLE the child is neither shown nor activated, so its own messages end with
  // WM_MOVE and the parent's notice comes last.
  Hwnd c = child(p, {10, 10, 50, 30}, 7, WS_CHILD);
  ASSERT_NE(c, 0u);
  std::vector<Delivery> expected = {{c, WM_NCCREATE, true, 1}, {c, WM_NCCALCSIZE, true, 1},
                                    {c, WM_CREATE, true, 1},   {c, WM_SIZE, true, 1},
                                    {c, WM_MOVE, true, 1},     {p, WM_PARENTNOTIFY, true, 1}};
  EXPECT_EQ(log, expected);
  EXPECT_EQ(window_get_id(c), 7);
  EXPECT_EQ(window_child_by_id(p, 7), c);
}

// The frame rules: the window made around (100, 50)-(399, 249) has exactly
// that client area on the screen, and size and move report it.
TEST_F(win_create, ClientAreaFromAdjustedFrame) {
  // Both calls need the same style, because the frame added around the client area depends on it.
  // Right and bottom are exclusive: 399 - 100 gives the width 299, 249 - 50 the height 199.
  Rect r = window_adjust_rect({100, 50, 399, 249}, 0x10CF0000, false);
  record();
  Hwnd h = window_create("TestWin", "Untitled", 0x10CF0000, r.left, r.top, r.width(), r.height());
  ASSERT_NE(h, 0u);
  EXPECT_EQ(window_get_client_rect(h), (Rect{0, 0, 299, 199}));
  EXPECT_EQ(window_client_to_screen(h, {0, 0}), (Point{100, 50}));
  EXPECT_EQ(window_get_rect(h), r);
  EXPECT_EQ(window_get_text(h), "Untitled");
}

static LResult refusing_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  // This answer refuses the window: window_create destroys it and returns 0.
  if (msg == WM_CREATE) return -1;
  return window_def_proc(h, msg, wp, lp);
}

TEST_F(win_create, RefusedCreationLeavesNothing) {
  int before = window_live_count();
  WndClass wc;
  wc.class_name = "Refuses";
  wc.proc = refusing_proc;
  ASSERT_NE(wclass_register(wc), 0);
  record();
  EXPECT_EQ(window_create("Refuses", "x", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100), 0u);
  ASSERT_FALSE(log.empty());
  // The caller gets 0, so the dead window's handle has to come from the log. Its messages go from
  // WM_CREATE straight to destruction, with no size, move or show.
  Hwnd h = log.front().hwnd;
  std::vector<uint32_t> got = messages_of(h);
  std::vector<uint32_t> expected = {WM_GETMINMAXINFO, WM_NCCREATE, WM_NCCALCSIZE,
                                    WM_CREATE,        WM_DESTROY,  WM_NCDESTROY};
  EXPECT_EQ(got, expected);
  EXPECT_FALSE(window_is(h));
  EXPECT_EQ(window_live_count(), before);
  EXPECT_EQ(window_create("NoSuchClass", "x", 0, 0, 0, 10, 10), 0u);
  EXPECT_EQ(window_create("TestWin", "x", WS_CHILD, 0, 0, 10, 10, 0x1234), 0u) << "bad parent";
}

// A test's failing creation: only the next one fails, and it sends nothing.
TEST_F(win_create, HeadlessFailNextCreateFailsOnlyTheNextOne) {
  int before = window_live_count();
  // Arms a single failure, used up by the next creation. It strikes before the first message,
  // unlike a refusal in WM_CREATE, so the log stays empty.
  headless_fail_next_create();
  record();
  EXPECT_EQ(top(), 0u);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(window_live_count(), before);
  EXPECT_NE(top(), 0u);
}

}  // namespace wintest
