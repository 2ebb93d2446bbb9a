// An error unwinding through window procedures (a Zub abort) leaves the
// window layer as if the delivery had ended: no delivery under way,
// destroyed windows and deferred objects freed, no capture, no context or
// hidden caret left over from a paint, and the next message goes through.
// A window whose creation or destruction an error cuts short is gone.
#include <stdexcept>

#include "win_fixture.h"

namespace wintest {

struct Abort : std::runtime_error {
  Abort() : std::runtime_error("abort") {}
};

static void set_flag(void* flag) { *static_cast<bool*>(flag) = true; }

// Timer callbacks are plain functions; the test steers them through this.
static std::function<void(Hwnd)>& timer_action() {
  static std::function<void(Hwnd)> f;
  return f;
}
static void abort_timer_proc(Hwnd h, uint32_t, uint16_t, uint32_t) { timer_action()(h); }

class win_abort : public WinTest {
 public:
  void SetUp() override {
    WinTest::SetUp();
    w = top({100, 100, 300, 250});
    other = top({400, 100, 600, 250});
    victim = child(other, {10, 10, 50, 50});
    headless_pump();
    caret_set_blink_time(1u << 30);  // no blinking while the clock moves
    ASSERT_TRUE(caret_create(w, 0, 2, 10));
    caret_set_pos(5, 5);
    ASSERT_TRUE(caret_show(w));
    dcs = gdi_live_count(GDI_KIND_DC);
  }

  void TearDown() override {
    timer_action() = nullptr;
    WinTest::TearDown();
  }

  // What a procedure has done by the time the error leaves it.
  [[noreturn]] void mischief(Hwnd h) {
    window_set_capture(h);
    window_defer_delete(set_flag, &freed);
    window_destroy(victim);
    throw Abort();
  }

  // Takes on a message for `h` and does the mischief.
  void throw_on(Hwnd h, uint32_t message) {
    hooks()[h] = [this, message](Hwnd hw, uint32_t msg, WParam, LParam, LResult*) {
      if (msg == message) mischief(hw);
      return false;
    };
  }

  static void dispatch_next() {
    Msg m;
    ASSERT_TRUE(msg_get(&m));
    msg_dispatch(m);
  }

  bool caret_drawn() {
    Surface s = headless_capture(w, true);
    return s.at(5, 5) != s.at(9, 5);
  }

  Hwnd w = 0, other = 0, victim = 0;
  int dcs = 0;
  bool freed = false;
};

struct AbortCase {
  const char* name;
  // Arranges the throw and runs what it escapes from.
  void (*run)(win_abort&);
  bool validated;  // the window validated its update region before the error
};
inline void PrintTo(const AbortCase& c, std::ostream* os) { *os << c.name; }

struct Runs {
  static void dispatched(win_abort& t) {
    t.throw_on(t.w, WM_USER);
    msg_post(t.w, WM_USER);
    win_abort::dispatch_next();
  }
  static void nested_send(win_abort& t) {
    hooks()[t.w] = [&t](Hwnd, uint32_t msg, WParam, LParam, LResult*) {
      if (msg == WM_USER) msg_send(t.other, WM_USER + 1);
      return false;
    };
    t.throw_on(t.other, WM_USER + 1);
    msg_post(t.w, WM_USER);
    win_abort::dispatch_next();
  }
  static void paint_hook(win_abort& t, bool abort_in_paint) {
    hooks()[t.w] = [&t, abort_in_paint](Hwnd h, uint32_t msg, WParam, LParam, LResult*) {
      if (msg == WM_ERASEBKGND && !abort_in_paint) t.mischief(h);
      if (msg != WM_PAINT) return false;
      PaintScope ps(h);
      gdi_pat_blt(ps.dc(), 0, 0, 20, 20, BLACKNESS);
      if (abort_in_paint) t.mischief(h);
      return true;
    };
    window_invalidate(t.w, nullptr, true);
  }
  static void paint(win_abort& t) {
    paint_hook(t, true);
    win_abort::dispatch_next();
  }
  static void erase(win_abort& t) {
    paint_hook(t, false);
    win_abort::dispatch_next();
  }
  static void update(win_abort& t) {
    paint_hook(t, true);
    window_update(t.w);
  }
  static void scroll(win_abort& t) {
    Hwnd c = window_create("TestWin", "", WS_CHILD | WS_VISIBLE, 50, 50, 30, 30, t.w, 4);
    ASSERT_NE(c, 0u);
    t.throw_on(c, WM_MOVE);
    window_scroll(t.w, 0, 5);
  }
  static void timer_callback(win_abort& t) {
    timer_action() = [&t](Hwnd h) { t.mischief(h); };
    ASSERT_NE(timer_set(t.w, 9, 100, abort_timer_proc), 0);
    win_abort::dispatch_next();
  }
  static void window_timer(win_abort& t) {
    t.throw_on(t.w, WM_TIMER);
    ASSERT_NE(timer_set(t.w, 9, 100), 0);
    win_abort::dispatch_next();
  }
};

const AbortCase kAbortCases[] = {
    {"Dispatched", Runs::dispatched, false},
    {"SentInsideADispatch", Runs::nested_send, false},
    {"PaintInsideItsPaintScope", Runs::paint, true},
    {"EraseThatBeginsAPaint", Runs::erase, true},
    {"PaintSentByWindowUpdate", Runs::update, true},
    {"ScrollMovingAChild", Runs::scroll, false},
    {"TimerCallback", Runs::timer_callback, false},
    {"WindowTimer", Runs::window_timer, false},
};

class win_abort_from : public win_abort, public ::testing::WithParamInterface<AbortCase> {};

TEST_P(win_abort_from, LeavesTheLayerWhole) {
  const AbortCase& c = GetParam();
  EXPECT_THROW(c.run(*this), Abort);
  hooks().clear();
  timer_kill(w, 9);

  EXPECT_TRUE(freed) << "deferred deletions ran";
  bool at_once = false;
  window_defer_delete(set_flag, &at_once);
  EXPECT_TRUE(at_once) << "no delivery is under way";
  EXPECT_FALSE(window_is(victim));
  EXPECT_EQ(window_get_capture(), 0u);
  EXPECT_EQ(gdi_live_count(GDI_KIND_DC), dcs) << "the paint's context was released";
  EXPECT_TRUE(caret_drawn()) << "the caret hidden for the paint is back";
  if (c.validated) {
    Rect r;
    Msg m;
    EXPECT_FALSE(window_get_update_rect(w, &r));
    EXPECT_FALSE(msg_peek(&m, w, WM_PAINT, WM_PAINT, PM_NOREMOVE));
  }

  record();
  ASSERT_TRUE(msg_post(w, WM_USER + 2, 7, 0));
  Msg m;
  ASSERT_TRUE(msg_get(&m, 0, WM_USER + 2, WM_USER + 2));
  msg_dispatch(m);
  EXPECT_EQ(log, (std::vector<Delivery>{{w, WM_USER + 2, false, 1}}));
}

INSTANTIATE_TEST_SUITE_P(Cases, win_abort_from, ::testing::ValuesIn(kAbortCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Only the error that leaves the outermost delivery ends it: one caught by
// a procedure on the way leaves the capture and the deferred frees to the
// program, as after any other return.
TEST_F(win_abort, AnErrorCaughtByAnOuterProcedureChangesNothing) {
  bool caught = false, freed_inside = true;
  hooks()[w] = [&](Hwnd, uint32_t msg, WParam, LParam, LResult*) {
    if (msg != WM_USER) return false;
    try {
      msg_send(other, WM_USER + 1);
    } catch (const Abort&) {
      caught = true;
      freed_inside = freed;
    }
    return true;
  };
  throw_on(other, WM_USER + 1);
  msg_send(w, WM_USER);
  EXPECT_TRUE(caught);
  EXPECT_FALSE(freed_inside) << "still inside a delivery";
  EXPECT_TRUE(freed);
  EXPECT_EQ(window_get_capture(), other);
}

// A class whose procedure throws on one message, for windows whose handle a
// test cannot know before the throw.
static uint32_t& throw_message() {
  static uint32_t m = 0;
  return m;
}
static LResult throwing_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  if (msg == throw_message()) throw Abort();
  return window_def_proc(h, msg, wp, lp);
}

TEST_F(win_abort, AnErrorInCreationLeavesNoWindowBehind) {
  WndClass wc;
  wc.proc = throwing_proc;
  wc.class_name = "Thrower";
  ASSERT_NE(wclass_register(wc), 0);
  int live = window_live_count();
  for (uint32_t msg : {WM_NCCREATE, WM_CREATE, WM_SIZE, WM_SHOWWINDOW}) {
    SCOPED_TRACE(msg);
    throw_message() = msg;
    EXPECT_THROW(window_create("Thrower", "", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, w, 3), Abort);
    EXPECT_EQ(window_live_count(), live);
    EXPECT_EQ(window_child_by_id(w, 3), 0u);
    EXPECT_THROW(window_create("Thrower", "", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 100, 100), Abort);
    EXPECT_EQ(window_live_count(), live);
    EXPECT_EQ(window_children(0).size(), 2u);
  }
  throw_message() = 0;
  EXPECT_TRUE(wclass_unregister("Thrower")) << "no window of the class is left";
}

TEST_F(win_abort, AnErrorInDestructionStillDestroysTheWholeTree) {
  Hwnd mid = child(other, {60, 10, 150, 100}, 2);
  Hwnd leaf = child(mid, {5, 5, 30, 30}, 3);
  const struct {
    Hwnd* thrower;
    uint32_t message;
  } cases[] = {{&other, WM_DESTROY}, {&mid, WM_DESTROY}, {&leaf, WM_DESTROY}, {&mid, WM_NCDESTROY}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << *c.thrower << " " << c.message);
    int live = window_live_count();
    hooks()[*c.thrower] = [&c](Hwnd, uint32_t msg, WParam, LParam, LResult*) {
      if (msg == c.message) throw Abort();
      return false;
    };
    EXPECT_THROW(window_destroy(other), Abort);
    for (Hwnd h : {other, victim, mid, leaf}) EXPECT_FALSE(window_is(h)) << h;
    EXPECT_EQ(window_live_count(), live - 4);
    EXPECT_EQ(window_children(0), std::vector<Hwnd>{w});
    hooks().clear();
    other = top({400, 100, 600, 250});
    victim = child(other, {10, 10, 50, 50});
    mid = child(other, {60, 10, 150, 100}, 2);
    leaf = child(mid, {5, 5, 30, 30}, 3);
    ASSERT_TRUE(leaf);
  }
}

}  // namespace wintest
