// Destruction: children before their parent, queued messages of a dead
// window dropped, and a window destroyed inside its own handler.
#include "win_fixture.h"

namespace wintest {

using win_destroy = WinTest;

// Destroying the top of a three-deep chain tells the windows twice: WM_DESTROY goes from p down to
// g, then WM_NCDESTROY comes back from g up to p. A parent therefore still has its children during
// WM_DESTROY and has lost them by its own WM_NCDESTROY.
TEST_F(win_destroy, ChildrenGoBeforeTheirParent) {
  Hwnd p = top();
  Hwnd c = child(p, {0, 0, 50, 50}, 1);
  Hwnd g = child(c, {0, 0, 10, 10}, 2);
  // Drains what creation queued, so the two posts below are what the queue length check at the end
  // is about.
  headless_pump();
  msg_post(g, WM_USER, 0, 0);
  msg_post(p, WM_USER, 0, 0);
  record();
  ASSERT_TRUE(window_destroy(p));
  std::vector<std::pair<Hwnd, uint32_t>> got;
  // Destruction may trace other messages as well; they are filtered out so that the comparison
  // pins the order of these two kinds alone.
  for (const auto& d : log)
    if (d.message == WM_DESTROY || d.message == WM_NCDESTROY) got.push_back({d.hwnd, d.message});
  std::vector<std::pair<Hwnd, uint32_t>> expected = {{p, WM_DESTROY},   {c, WM_DESTROY},
                                                     {g, WM_DESTROY},   {g, WM_NCDESTROY},
                                                     {c, WM_NCDESTROY}, {p, WM_NCDESTROY}};
  EXPECT_EQ(got, expected);
  for (Hwnd h : {p, c, g}) EXPECT_FALSE(window_is(h));
  EXPECT_EQ(msg_queue_length(), 0) << "their queued messages went with them";
  EXPECT_EQ(window_live_count(), 0);
  EXPECT_EQ(window_get_active(), 0u);
  EXPECT_EQ(window_get_focus(), 0u);
  EXPECT_FALSE(window_destroy(p)) << "twice";
}

TEST_F(win_destroy, InsideItsOwnHandler) {
  Hwnd a = top({100, 100, 300, 300});
  Hwnd b = top({400, 100, 600, 300});
  headless_pump();
  // Static because the deferred callback is a lambda without captures, passed with a null
  // argument, and cannot reach a local. It is set to zero separately since a static keeps its
  // value if the test runs again in the same process.
  static int freed;
  freed = 0;
  bool alive_after = true;
  bool record_kept = false;
  hooks()[a] = [&](Hwnd h, uint32_t msg, WParam, LParam, LResult*) {
    if (msg != WM_USER) return false;
    window_defer_delete([](void*) { ++freed; }, nullptr);
    window_destroy(h);
    // Both flags are sampled while the handler is still on the stack: the handle is already dead,
    // yet the deferred deletion has not run.
    alive_after = window_is(h);
    record_kept = freed == 0;  // the framework object outlives the handler
    return true;
  };
  // The first of the three destroys the window, so the other two are still queued for a dead
  // handle when that dispatch ends.
  for (int i = 0; i < 3; ++i) msg_post(a, WM_USER, 0, 0);
  msg_post(b, WM_USER + 5, 0, 0);
  record();
  int n = headless_pump();
  EXPECT_FALSE(alive_after) << "the handle is refused at once";
  EXPECT_TRUE(record_kept);
  EXPECT_EQ(freed, 1) << "deferred work ran when the dispatch ended";
  std::vector<uint32_t> dispatched_to_a;
  // The destruction itself sends messages to a; leaving out the sent ones keeps what came through
  // the queue.
  for (const auto& d : log)
    if (d.hwnd == a && !d.sent) dispatched_to_a.push_back(d.message);
  EXPECT_EQ(dispatched_to_a, std::vector<uint32_t>{WM_USER}) << "the other two were dropped";
  EXPECT_EQ(messages_of(b).back(), WM_USER + 5u);
  // A lower bound: WM_USER to a and WM_USER + 5 to b must be counted, and the pump may dispatch
  // more.
  EXPECT_GE(n, 2);
  EXPECT_EQ(window_live_count(), 1);
  EXPECT_EQ(window_get_active(), b) << "activation moved to the remaining window";
}

TEST_F(win_destroy, DefaultCloseDestroysAndOwnedWindowsGoFirst) {
  Hwnd owner = top({100, 100, 300, 300});
  Hwnd owned = window_create("TestWin", "owned", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, owner);
  ASSERT_NE(owned, 0u);
  EXPECT_EQ(window_get_parent(owned), owner);
  headless_pump();
  record();
  // No hook is set, so test_proc hands WM_CLOSE to the default procedure, which destroys the
  // window before the send returns. No pump is needed.
  msg_send(owner, WM_CLOSE, 0, 0);
  EXPECT_FALSE(window_is(owner));
  EXPECT_FALSE(window_is(owned));
  ASSERT_FALSE(log.empty());
  // An owned window is finished off before its owner hears WM_DESTROY, unlike a child, whose
  // parent hears it first.
  auto first_destroy = std::find_if(log.begin(), log.end(), [](const Delivery& d) { return d.message == WM_DESTROY; });
  ASSERT_NE(first_destroy, log.end());
  EXPECT_EQ(first_destroy->hwnd, owned);
}

}  // namespace wintest
