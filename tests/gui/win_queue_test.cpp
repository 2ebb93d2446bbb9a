// The queue: sent against posted delivery, filters that leave the rest in
// order, mouse-move coalescing, translation with repeat counts, the quit
// message, timers on the virtual clock and waits that cannot hang.
#include <set>

#include "win_fixture.h"

namespace wintest {

using win_queue = WinTest;

// Takes every message left, answering (window, number) pairs.
static std::vector<std::pair<Hwnd, uint32_t>> drain(Hwnd filter = 0, uint32_t min = 0, uint32_t max = 0) {
  // With the default arguments nothing is filtered. Messages are taken but not dispatched, so a
  // WM_PAINT would come back for ever; validating the whole window ends it. The limit of 101
  // entries stops a queue that keeps producing.
  std::vector<std::pair<Hwnd, uint32_t>> out;
  Msg m;
  while (msg_peek(&m, filter, min, max, PM_REMOVE)) {
    out.push_back({m.hwnd, m.message});
    if (m.message == WM_PAINT) window_validate(m.hwnd, nullptr);
    if (out.size() > 100) break;
  }
  return out;
}

TEST_F(win_queue, SentIsNestedPostedWaits) {
  Hwnd h = top();
  // WM_USER posts first and sends second, yet the sent message is handled first, inside the call:
  // it answers 41, and the outer handler returns 42.
  hooks()[h] = [](Hwnd h, uint32_t msg, WParam, LParam, LResult* r) {
    if (msg == WM_USER) {
      msg_post(h, WM_USER + 1, 0, 0);
      *r = msg_send(h, WM_USER + 2, 0, 0) + 1;
      return true;
    }
    if (msg == WM_USER + 2) {
      *r = 41;
      return true;
    }
    return false;
  };
  headless_pump();
  record();
  EXPECT_EQ(msg_send(h, WM_USER, 0, 0), 42) << "the nested send's answer comes back at once";
  // The last number is the nesting depth: 1 for the outer send and 2 for the one made inside it.
  // The posted message is later logged as not sent, at depth 1.
  std::vector<Delivery> sent = {{h, WM_USER, true, 1}, {h, WM_USER + 2, true, 2}};
  EXPECT_EQ(log, sent);
  EXPECT_EQ(msg_queue_length(), 1);
  headless_pump();
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[2], (Delivery{h, WM_USER + 1, false, 1}));
}

// The evaluator's pump takes only 0x00A0..0x0209; paint, the editor's
// command and private messages wait, in their order, for the main loop.
TEST_F(win_queue, RangeFilterLeavesOthersQueuedInOrder) {
  Hwnd a = top({100, 100, 400, 300});
  Hwnd b = top({500, 100, 700, 300});
  headless_pump();
  msg_post(a, MSG_EDITOR_COMMAND, 24350, 0);
  msg_post(a, WM_COMMAND, 24352, 0);
  msg_post(b, WM_USER + 1, 0, 0);
  // Invalidated before the click and the last two posts, but WM_PAINT still comes last, since it
  // is made only when nothing else is waiting.
  window_invalidate(a, nullptr, true);
  headless_click(window_client_to_screen(b, {5, 5}));
  msg_post(a, WM_TIMER - 1, 0, 0);  // WM_SYSCOMMAND, inside the range
  msg_post(b, WM_SIZE, 0, 0);       // outside
  std::vector<std::pair<Hwnd, uint32_t>> pumped;
  Msg m;
  while (msg_peek(&m, 0, 0x00A0, 0x0209, PM_REMOVE)) pumped.push_back({m.hwnd, m.message});
  // WM_SYSCOMMAND was posted after the click was injected and is still taken before it: posted
  // messages come ahead of mouse input here.
  std::vector<std::pair<Hwnd, uint32_t>> expect_pumped = {
      {a, WM_COMMAND}, {a, WM_SYSCOMMAND}, {b, WM_LBUTTONDOWN}, {b, WM_LBUTTONUP}};
  EXPECT_EQ(pumped, expect_pumped) << "input is queued when injected, after the earlier posts";
  std::vector<std::pair<Hwnd, uint32_t>> rest = {
      {a, MSG_EDITOR_COMMAND}, {b, WM_USER + 1}, {b, WM_SIZE}, {a, WM_PAINT}};
  EXPECT_EQ(drain(), rest);
}

TEST_F(win_queue, WindowFilterTakesOnlyThatWindow) {
  Hwnd a = top({100, 100, 400, 300});
  Hwnd b = top({500, 100, 700, 300});
  headless_pump();
  // The posts alternate between the windows, so the filter on b must step over a's messages. The
  // second, unfiltered drain shows that those were neither lost nor reordered.
  for (uint32_t i = 0; i < 3; ++i) {
    msg_post(a, WM_USER + i, 0, 0);
    msg_post(b, WM_USER + i, 0, 0);
  }
  std::vector<std::pair<Hwnd, uint32_t>> only_b = {{b, WM_USER}, {b, WM_USER + 1}, {b, WM_USER + 2}};
  EXPECT_EQ(drain(b), only_b);
  std::vector<std::pair<Hwnd, uint32_t>> then_a = {{a, WM_USER}, {a, WM_USER + 1}, {a, WM_USER + 2}};
  EXPECT_EQ(drain(), then_a);
}

TEST_F(win_queue, MouseMovesCoalesceUntilSomethingElseComes) {
  Hwnd a = top({100, 100, 400, 300});
  Hwnd b = top({500, 100, 700, 300});
  headless_pump();
  // Nine moves are injected in this test and three messages come out. These five become one at x =
  // 50. The click keeps the next two from joining it, and the change of window separates the last
  // two from those.
  for (int x = 10; x <= 50; x += 10) headless_mouse_move(window_client_to_screen(a, {x, 20}));
  headless_click(window_client_to_screen(a, {50, 20}));
  headless_mouse_move(window_client_to_screen(a, {60, 21}));
  headless_mouse_move(window_client_to_screen(a, {70, 22}));
  headless_mouse_move(window_client_to_screen(b, {1, 2}));
  headless_mouse_move(window_client_to_screen(b, {3, 4}));
  struct Expect {
    Hwnd hwnd;
    uint32_t msg;
    int x, y;
  };
  std::vector<Expect> expected = {{a, WM_MOUSEMOVE, 50, 20}, {a, WM_LBUTTONDOWN, 50, 20},
                                  {a, WM_LBUTTONUP, 50, 20}, {a, WM_MOUSEMOVE, 70, 22},
                                  {b, WM_MOUSEMOVE, 3, 4}};
  Msg m;
  for (const Expect& e : expected) {
    ASSERT_TRUE(msg_peek(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
    EXPECT_EQ(m.hwnd, e.hwnd);
    EXPECT_EQ(m.message, e.msg);
    EXPECT_EQ(lparam_x(m.lparam), e.x);
    EXPECT_EQ(lparam_y(m.lparam), e.y);
  }
  EXPECT_FALSE(msg_peek(&m, 0, WM_MOUSEFIRST, WM_MOUSELAST, PM_REMOVE));
}

TEST_F(win_queue, TranslateQueuesTheCharacterNextWithItsRepeatCount) {
  Hwnd h = top();
  headless_pump();
  headless_key_press('A', HEADLESS_SHIFT);
  headless_key_down('B');
  // The repeats of 2 and 3 join into one WM_KEYDOWN with a count of 5. The first press stays a
  // message of its own with a count of 1.
  headless_key_repeat('B', 2);
  headless_key_repeat('B', 3);  // not taken yet: adds to the repeat above
  headless_key_up('B');
  struct Expect {
    uint32_t msg;
    WParam wp;
    unsigned repeat;
  };
  std::vector<Expect> expected = {
      {WM_KEYDOWN, VK_SHIFT, 1}, {WM_KEYDOWN, 'A', 1}, {WM_CHAR, 'A', 1}, {WM_KEYUP, 'A', 1},
      {WM_KEYUP, VK_SHIFT, 1},   {WM_KEYDOWN, 'B', 1}, {WM_CHAR, 'b', 1}, {WM_KEYDOWN, 'B', 5},
      {WM_CHAR, 'b', 5},         {WM_KEYUP, 'B', 1}};
  Msg m;
  for (const Expect& e : expected) {
    ASSERT_TRUE(msg_peek(&m, 0, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE));
    EXPECT_EQ(m.hwnd, h);
    EXPECT_EQ(m.message, e.msg);
    EXPECT_EQ(m.wparam, e.wp);
    EXPECT_EQ(key_repeat_count(m.lparam), e.repeat) << "message 0x" << std::hex << m.message;
    // The key's release is already queued when its press is translated, so the character has to go
    // ahead of it to match the expected order. Its case follows the Shift state of the messages
    // taken: 'A' first, then 'b' once Shift was released.
    msg_translate(m);
  }
  EXPECT_FALSE(msg_peek(&m, 0, 0, 0, PM_REMOVE));
}

// GetKeyState answers for the message being handled, not the keyboard now.
TEST_F(win_queue, KeyStateFollowsTheMessagesTaken) {
  top();
  headless_pump();
  headless_key_down(VK_SHIFT);
  headless_key_press(VK_CAPITAL);
  headless_key_down('X');
  Msg m;
  // Two key states are compared from here on: key_async_state changes when the input arrives,
  // key_state only when the message is taken. A negative value means the key is down.
  msg_peek(&m, 0, 0, 0, PM_NOREMOVE);  // input reaches the queue
  EXPECT_LT(key_async_state(VK_SHIFT), 0);
  EXPECT_GE(key_state(VK_SHIFT), 0) << "shift's message was not taken yet";
  ASSERT_TRUE(msg_peek(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_LT(key_state(VK_SHIFT), 0);
  EXPECT_EQ(key_state(VK_CAPITAL) & 1, 0);
  ASSERT_TRUE(msg_peek(&m, 0, 0, 0, PM_REMOVE));  // caps lock down
  ASSERT_TRUE(msg_peek(&m, 0, 0, 0, PM_REMOVE));  // caps lock up
  // Bit 0 is the toggle and the sign is the held state, so exactly 1 means on and released.
  EXPECT_EQ(key_state(VK_CAPITAL), 1) << "toggled on, not held";
  ASSERT_TRUE(msg_peek(&m, 0, 0, 0, PM_REMOVE));
  msg_translate(m);
  ASSERT_TRUE(msg_peek(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_CHAR);
  EXPECT_EQ(m.wparam, static_cast<WParam>('x')) << "Shift with Caps Lock gives lower case";
}

TEST_F(win_queue, QuitComesAfterPostedAndBeforePaint) {
  Hwnd h = top();
  headless_pump();
  window_invalidate(h, nullptr, false);
  // The quit is requested before WM_USER is posted and still comes after it. Once msg_get has
  // answered false for it the quit is used up, so the next call goes on to the paint.
  msg_post_quit(7);
  msg_post(h, WM_USER, 0, 0);
  Msg m;
  ASSERT_TRUE(msg_get(&m));
  EXPECT_EQ(m.message, WM_USER);
  EXPECT_FALSE(msg_get(&m)) << "WM_QUIT ends a loop";
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wparam, 7u);
  ASSERT_TRUE(msg_get(&m));
  EXPECT_EQ(m.message, WM_PAINT);
}

TEST_F(win_queue, TimersRunOnTheVirtualClock) {
  Hwnd h = top();
  headless_pump();
  uint32_t start = headless_clock();
  ASSERT_EQ(timer_set(h, 5, 250), 5);
  Msg m;
  EXPECT_FALSE(msg_peek(&m, 0, 0, 0, PM_REMOVE)) << "not due yet";
  // The peek before does not move the virtual clock; msg_get does, by exactly the 250 that are
  // missing.
  ASSERT_TRUE(msg_get(&m)) << "the wait moves the clock to the timer";
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.wparam, 5u);
  EXPECT_EQ(headless_clock() - start, 250u);
  // 1000 covers four periods of 250, but they collapse into one WM_TIMER.
  headless_clock_advance(1000);  // late: one WM_TIMER, not four
  ASSERT_TRUE(msg_peek(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_FALSE(msg_peek(&m, 0, 0, 0, PM_REMOVE));
  // With its only timer gone the queue has no source of messages left: msg_get throws and msg_wait
  // answers false.
  EXPECT_TRUE(timer_kill(h, 5));
  EXPECT_THROW(msg_get(&m), PlatformStall) << "nothing can ever arrive: fail, do not hang";
  EXPECT_FALSE(msg_wait());
}

TEST_F(win_queue, BroadcastReachesEveryTopLevelWindow) {
  Hwnd a = top({100, 100, 400, 300});
  Hwnd b = top({500, 100, 700, 300});
  child(a, {0, 0, 10, 10});
  headless_pump();
  EXPECT_TRUE(msg_post(HWND_BROADCAST, MSG_EDITOR_COMMAND, 24355, 0));
  auto got = drain();
  ASSERT_EQ(got.size(), 2u);
  // The child must not appear, hence two messages. They are compared as a set because the order
  // among top-level windows is not fixed by the test.
  EXPECT_EQ(std::set<Hwnd>({got[0].first, got[1].first}), std::set<Hwnd>({a, b}));
}

}  // namespace wintest
