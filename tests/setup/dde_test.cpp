// The client conversation against servers of this program and against a
// server that never answers.
#include "tests/setup/engine_fixture.h"

using namespace plat;

namespace {

// The tests drive dde, the client's side of a conversation, which talks through the window
// ui.hwnd. InitiateDDE settles the server before it returns, while a command's acknowledgement and
// a posted terminate are handled in headless_pump, so a test looks at pending before and after the
// pump. Boxes that would be shown are collected in ui.boxes.
class DdeTest : public EngineTest {};

// Answers an initiation for anything, and nothing else: a server gone deaf.
LResult silent_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_DDE_INITIATE) {
    // Sent, not posted, so the client has its server before its initiation returns. Each atom_add
    // counts, so the reply carries two references, one for the application and one for the topic,
    // whatever was asked for.
    msg_send(wp, WM_DDE_ACK, h, make_lparam(atom_add("PROGMAN"), atom_add("PROGMAN")));
    return 0;
  }
  // A terminate ends up here too and gets no answering terminate, which is what keeps CloseWait
  // waiting.
  return window_def_proc(h, msg, wp, lp);
}

Hwnd silent_server() {
  WndClass wc;
  wc.proc = silent_proc;
  wc.class_name = "Silent";
  wclass_register(wc);
  return window_create("Silent", "", WS_POPUP, 0, 0, 0, 0);
}

// The headless backend, counting the waits.
class CountingBackend : public Backend {
 public:
  CountingBackend() : inner_(headless_backend_create()) {}
  Rect screen() const override { return inner_->screen(); }
  void surface_create(uint32_t w, Surface* fb, Rect f) override { inner_->surface_create(w, fb, f); }
  void surface_destroy(uint32_t w) override { inner_->surface_destroy(w); }
  void surface_configure(uint32_t w, Rect f, SurfaceShow v) override { inner_->surface_configure(w, f, v); }
  void surface_set_title(uint32_t w, const std::string& t) override { inner_->surface_set_title(w, t); }
  void present(uint32_t w, Rect d) override { inner_->present(w, d); }
  bool poll_event(BackendEvent* out) override { return inner_->poll_event(out); }
  // Records the timeout asked for, not the time that passed, and then waits in the wrapped backend
  // as usual. The other overrides just pass their call on.
  bool wait_event(uint32_t ms) override {
    ++waits;
    longest = std::max(longest, ms);
    return inner_->wait_event(ms);
  }
  uint32_t now_ms() override { return inner_->now_ms(); }
  void beep(unsigned t) override { inner_->beep(t); }
  void set_cursor(int c) override { inner_->set_cursor(c); }
  bool modal_begin(uint32_t d) override { return inner_->modal_begin(d); }
  void surface_set_limits(uint32_t w, Point mn, Point mx) override { inner_->surface_set_limits(w, mn, mx); }
  void sync() override { inner_->sync(); }
  void set_pointer_grab(bool on) override { inner_->set_pointer_grab(on); }
  void surface_accept_files(uint32_t w, bool on) override { inner_->surface_accept_files(w, on); }
  void clipboard_set(std::optional<std::string> t) override { inner_->clipboard_set(std::move(t)); }
  std::optional<std::string> clipboard_get() override { return inner_->clipboard_get(); }
  bool clipboard_has_text() override { return inner_->clipboard_has_text(); }
  // Static, because the backend is handed over to window_system_init and the test keeps no pointer
  // to read the counters through.
  static inline int waits = 0;
  static inline uint32_t longest = 0;

 private:
  std::unique_ptr<Backend> inner_;
};

TEST_F(DdeTest, FirstServerKeptSecondTerminatedAtomsFreed) {
  int atoms = atom_live_count();
  FakeServer a, b;
  std::vector<Hwnd> terminated;
  // A terminate carries its sender in wparam, so this keeps the ones our client sent and notes
  // which window each was for.
  msg_set_trace([&](const TraceRecord& r) {
    if (r.message == WM_DDE_TERMINATE && r.wparam == ui.hwnd) terminated.push_back(r.hwnd);
  });
  // The topic is in small letters on purpose of the match: names are compared as atoms, without
  // regard to case.
  dde->InitiateDDE("PROGMAN", "progman");
  // The trace refers to a local vector, so it is taken off as soon as the initiation is over.
  msg_set_trace(nullptr);
  // Either server may be the one kept; the test asks only that the other is the one sent away.
  ASSERT_TRUE(dde->server == a.window() || dde->server == b.window());
  Hwnd other = dde->server == a.window() ? b.window() : a.window();
  EXPECT_EQ(terminated, std::vector<Hwnd>{other});
  EXPECT_EQ(dde->pending, 0);
  EXPECT_TRUE(ui.boxes.empty());
  // The other's answering terminate is not from our server: the conversation stays.
  headless_pump();
  EXPECT_NE(dde->server, 0u);
  EXPECT_EQ(atom_live_count(), atoms);
}

TEST_F(DdeTest, NoServerShowsTheBoxThenCommandsFailWithCodeOne) {
  // A server is running, but under another application name, so the initiation finds nobody.
  FakeServer elsewhere("OTHER", "PROGMAN");
  dde->InitiateDDE("PROGMAN", "PROGMAN");
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].text, "Impossible d'\xE9tablir la liaison avec un serveur DDE.");
  EXPECT_EQ(ui.boxes[0].caption, "Erreur");
  EXPECT_EQ(ui.boxes[0].style, 0x30u);
  // ExecuteDDE reports by its return value and shows nothing; the second box comes from
  // ShowFailure, which puts the code in the caption as ten digits, here 1.
  EXPECT_EQ(dde->ExecuteDDE("[CreateGroup(X)]"), DDE_NO_CONVERSATION);
  dde->ShowFailure(DDE_NO_CONVERSATION);
  EXPECT_EQ(ui.boxes[1].caption, "Erreur 0000000001");
  EXPECT_EQ(ui.boxes[1].text, "Program Manager DDE : echec. :(");
}

TEST_F(DdeTest, AcknowledgedCommandFreesItsBlock) {
  FakeServer s;
  dde->InitiateDDE("PROGMAN", "PROGMAN");
  // Counted after the initiation, so that the difference is the command's block alone.
  int blocks = global_live_count();
  EXPECT_EQ(dde->ExecuteDDE("[CreateGroup(VELMORA)]"), DDE_SENT);
  // pending holds the message whose acknowledgement is awaited and is 0 when idle. Until the pump
  // runs it blocks a second command, which is refused and never reaches the server's list.
  EXPECT_EQ(dde->pending, WM_DDE_EXECUTE);
  EXPECT_EQ(dde->ExecuteDDE("[CreateGroup(AGAIN)]"), DDE_COMMAND_PENDING);
  headless_pump();
  EXPECT_EQ(s.commands, std::vector<std::string>{"[CreateGroup(VELMORA)]"});
  EXPECT_EQ(dde->pending, 0);
  EXPECT_EQ(ui.focus_count, 1);
  EXPECT_EQ(global_live_count(), blocks);
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(DdeTest, NegativeAcknowledgementShowsCodeFive) {
  // The false makes this server refuse the commands it gets.
  FakeServer s("PROGMAN", "PROGMAN", false);
  dde->InitiateDDE("PROGMAN", "PROGMAN");
  dde->ExecuteDDE("[Bad]");
  headless_pump();
  ASSERT_EQ(ui.boxes.size(), 1u);
  EXPECT_EQ(ui.boxes[0].caption, "Erreur 0000000005");
  EXPECT_EQ(ui.boxes[0].style, unsigned{MB_ICONWARNING});
  EXPECT_EQ(dde->pending, 0);
}

TEST_F(DdeTest, ForeignTerminateIgnoredServersEndsIt) {
  FakeServer s;
  Hwnd stranger = window_create("TestClient", "", WS_POPUP, 0, 0, 0, 0);
  dde->InitiateDDE("PROGMAN", "PROGMAN");
  // The sender in wparam decides: a terminate from a live window that is not the server must leave
  // the conversation standing.
  msg_post(ui.hwnd, WM_DDE_TERMINATE, stranger, 0);
  headless_pump();
  EXPECT_EQ(dde->server, s.window());
  msg_post(ui.hwnd, WM_DDE_TERMINATE, s.window(), 0);
  headless_pump();
  EXPECT_EQ(dde->server, 0u);
}

TEST_F(DdeTest, ClosingWithACommandPendingIsQuick) {
  FakeServer s;
  dde->InitiateDDE("PROGMAN", "PROGMAN");
  int blocks = global_live_count();
  dde->ExecuteDDE("[CreateGroup(VELMORA)]");
  uint32_t start = clock_ms();
  dde->CloseWait();
  EXPECT_LT(clock_ms() - start, 50u);
  EXPECT_EQ(dde->server, 0u);
  // The acknowledgement never handled: the block goes with the conversation.
  dde.reset();
  EXPECT_EQ(global_live_count(), blocks);
}

TEST_F(DdeTest, ClosingWithoutAConversationWaitsForNobody) {
  dde->InitiateDDE("PROGMAN", "PROGMAN");
  ASSERT_EQ(dde->server, 0u);
  uint32_t start = clock_ms();
  // With no server there is no terminate to wait for, so the clock must not move at all.
  dde->CloseWait();
  EXPECT_EQ(clock_ms() - start, 0u);
}

TEST_F(DdeTest, SilentServerDelaysTheCloseThreeSecondsBySleeps) {
  // A new window system starts without the fixture's class and window. Both are made again below,
  // and the window is tied to dde by hand before the conversation can begin.
  window_system_init(std::make_unique<CountingBackend>());
  WndClass wc;
  wc.proc = client_proc;
  wc.class_name = "TestClient";
  wclass_register(wc);
  ui.hwnd = window_create("TestClient", "", WS_POPUP, 0, 0, 10, 10);
  window_set_user_data(ui.hwnd, dde.get());
  Hwnd silent = silent_server();
  dde->InitiateDDE("PROGMAN", "PROGMAN");
  ASSERT_EQ(dde->server, silent);
  CountingBackend::waits = 0;
  uint32_t start = clock_ms();
  dde->CloseWait();
  uint32_t elapsed = clock_ms() - start;
  EXPECT_GE(elapsed, 3000u);
  EXPECT_LE(elapsed, 3050u);
  // Three seconds in sleeps of at most 50 ms are 3000 / 50 = 60 waits, with one to spare. A loop
  // that polled without sleeping would go far past that.
  EXPECT_LE(CountingBackend::waits, 61);
  EXPECT_LE(CountingBackend::longest, 50u);
  // Puts the default backend in place of the counting one before the fixture tears down.
  window_system_init();
}

TEST(DdeAtoms, CountedCaseInsensitive) {
  int live = atom_live_count();
  uint16_t a = atom_add("Progman");
  EXPECT_GE(a, 0xC000);
  // The second spelling finds the same atom and raises its count to 2, while the name keeps the
  // first spelling. It therefore takes two deletes to free it, and the third fails.
  EXPECT_EQ(atom_add("PROGMAN"), a);
  EXPECT_EQ(atom_name(a), "Progman");
  EXPECT_NE(atom_add("\xC9t\xE9"), a);
  // Case folding covers the accented letters too: \xC9 and \xE9 are the capital and the small form
  // of one letter.
  EXPECT_EQ(atom_add("\xE9T\xC9"), atom_add("\xC9t\xE9"));
  EXPECT_TRUE(atom_delete(a));
  EXPECT_EQ(atom_name(a), "Progman");
  EXPECT_TRUE(atom_delete(a));
  EXPECT_FALSE(atom_delete(a));
  EXPECT_EQ(atom_name(a), "");
  EXPECT_EQ(atom_add(""), 0);
  uint16_t e = atom_add("\xC9t\xE9");
  // The accented name was added four times in all, once with EXPECT_NE, twice in the comparison
  // and once just above, so four deletes bring the live count back.
  for (int i = 0; i < 4; ++i) atom_delete(e);
  EXPECT_EQ(atom_live_count(), live);
}

TEST(DdeBlocks, SixteenBitHandlesCheckedOnUse) {
  int live = global_live_count();
  uint16_t b = global_alloc(GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE, 8);
  ASSERT_NE(b, 0);
  ASSERT_NE(global_lock(b), nullptr);
  // Byte 7 is the last of the eight, so the zero fill is seen to reach the end.
  EXPECT_EQ(global_lock(b)[7], 0);
  EXPECT_EQ(global_size(b), 8u);
  EXPECT_TRUE(global_free(b));
  // A freed handle is recognised as such: freeing it again fails and locking it gives null.
  EXPECT_FALSE(global_free(b));
  EXPECT_EQ(global_lock(b), nullptr);
  EXPECT_EQ(global_alloc(GMEM_MOVEABLE, 0), 0);
  EXPECT_EQ(global_live_count(), live);
}

}  // namespace

namespace {

TEST(DdeWait, TheVirtualClockMovesEvenOutOfInput) {
  headless_init();
  uint32_t start = clock_ms();
  msg_wait_timeout(50);
  EXPECT_EQ(clock_ms() - start, 50u);
  // A run that may skip no more virtual time still lets the waiter's pass.
  headless_set_wait_limit(0);
  msg_wait_timeout(40);
  EXPECT_EQ(clock_ms() - start, 90u);
  // Input cuts the wait short.
  headless_key_down(VK_SPACE);
  EXPECT_TRUE(msg_wait_timeout(1000));
  EXPECT_EQ(clock_ms() - start, 90u);
  window_system_reset();
}

}  // namespace
