// The application: Run takes the start-up steps and the message loop in
// order and ends on the WM_QUIT the main window's destruction posts; a
// main window that cannot be made sets Status; an error in a handler
// leaves Run with nothing half-done; accelerators reach the main window.
#include <stdexcept>

#include "fw_fixture.h"

namespace wintest {
namespace {

class KeyWindow : public LogWindow {
 public:
  using LogWindow::LogWindow;
  void Key(TMessage& m) {
    // Throws before the note is written, so a failing 'T' leaves no line in the log.
    if (m.WParam == 'T') throw std::runtime_error("key handler failed");
    fw_note(Title, "key", static_cast<int>(m.WParam));
  }
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};
constexpr ResponseRow kKeyRows[] = {OnMessage<&KeyWindow::Key>(WM_KEYDOWN), OnCommand<&LogWindow::Cmd>(77)};
// The parent link goes straight to TWindow's table, so LogWindow::Cmd is reached through this
// table's own row for command 77.
const ResponseTable KeyWindow::kResponses{&TWindow::kResponses, kKeyRows};

class TestApp : public TApplication {
 public:
  using TApplication::TApplication;
  void InitApplication() override { fw_note("app", "InitApplication", 0); }
  void InitMainWindow() override {
    fw_note("app", "InitMainWindow", 0);
    MainWindow = fail_main ? nullptr : new KeyWindow(nullptr, "Main");
  }
  void InitInstance() override {
    // The base step comes first because it creates and shows the main window, whose HWindow the
    // then callback uses. A null MainWindow skips the callback.
    TApplication::InitInstance();
    if (MainWindow) then(static_cast<TWindow*>(MainWindow));
  }
  void IdleAction() override { ++idles; }
  // By default the window is closed by a posted message, which waits until the loop runs; without
  // some such step Run would not end.
  std::function<void(TWindow*)> then = [](TWindow* w) { msg_post(w->HWindow, WM_CLOSE); };
  bool fail_main = false;
  int idles = 0;
};

using fw_application = FwTest;

TEST_F(fw_application, RunEndsOnTheQuitThatTheMainWindowsDestructionPosts) {
  int windows = window_live_count();
  for (uint32_t prev : {0u, 5u}) {
    TestApp app("App", module, prev, "a b", SW_SHOWNORMAL);
    app.Run();
    EXPECT_EQ(app.Status, 0);
    EXPECT_EQ(app.MainWindow, nullptr);
    std::vector<std::string> expect;
    // A first instance, with prev 0, runs InitApplication; with prev 5 the log starts at
    // InitMainWindow.
    if (prev == 0) expect.push_back("app InitApplication 0");
    expect.insert(expect.end(), {"app InitMainWindow 0", "Main deleted 0"});
    EXPECT_EQ(take_log(), expect) << prev;
    EXPECT_EQ(window_live_count(), windows);
    EXPECT_EQ(app.lpCmdLine, "a b");
  }
}

TEST_F(fw_application, StatusIsTheQuitCodeAndTheMainWindowIsShownWithTheShowCommand) {
  TestApp app("App", module, 0, "", SW_SHOWMAXIMIZED);
  bool zoomed = false;
  app.then = [&](TWindow* w) {
    zoomed = window_is_zoomed(w->HWindow);
    // Quits without closing the window: the loop ends with 3 as the status, and MainWindow still
    // points to a live window.
    msg_post_quit(3);
  };
  app.Run();
  EXPECT_TRUE(zoomed);
  EXPECT_EQ(app.Status, 3);
  ASSERT_NE(app.MainWindow, nullptr);  // still there: the application deletes it
}

TEST_F(fw_application, AMainWindowThatCannotBeMadeSetsStatusAndRunsNoLoop) {
  TestApp app("App", module, 0, "", SW_SHOW);
  app.fail_main = true;
  app.Run();
  EXPECT_EQ(app.Status, TApplication::kNoMainWindow);
  EXPECT_EQ(app.idles, 0);
}

TEST_F(fw_application, AnErrorInAHandlerLeavesRunAndTheApplicationCleansUp) {
  int windows = window_live_count();
  {
    TestApp app("App", module, 0, "", SW_SHOW);
    app.then = [](TWindow* w) {
      window_set_focus(w->HWindow);
      headless_key_press('A');
      headless_key_press('T');
    };
    EXPECT_THROW(app.Run(), std::runtime_error);
    // 'A' is logged as 65; 'T' throws out of Run. The deletion shows up after the inner scope,
    // when the application's destructor removes the window.
    EXPECT_EQ(take_log(), (std::vector<std::string>{"app InitApplication 0", "app InitMainWindow 0", "Main key 65"}));
    EXPECT_NE(app.MainWindow, nullptr);
    EXPECT_EQ(window_get_capture(), 0u);
  }
  EXPECT_EQ(take_log(), std::vector<std::string>{"Main deleted 0"});
  EXPECT_EQ(window_live_count(), windows);
}

// The main window refuses the first close; the accelerator's command,
// which comes after the input is taken, asks twice.
class Refuse : public KeyWindow {
 public:
  using KeyWindow::KeyWindow;
  // The first call tests 1 > 1, false, and the second 2 > 1, true, so Cmd2 has to post two closes
  // for Run to end.
  bool CanClose() override { return ++asked > 1; }
  void Cmd2(TMessage& m) {
    Cmd(m);
    msg_post(HWindow, WM_CLOSE);
    msg_post(HWindow, WM_CLOSE);
  }
  int asked = 0;
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};
// This row for 77 takes the place of KeyWindow's, while keys still reach KeyWindow::Key through
// the parent table.
constexpr ResponseRow kRefuseRows[] = {OnCommand<&Refuse::Cmd2>(77)};
const ResponseTable Refuse::kResponses{&KeyWindow::kResponses, kRefuseRows};

TEST_F(fw_application, AcceleratorsReachTheMainWindowAndCanCloseCanRefuse) {
  struct App : TestApp {
    using TestApp::TestApp;
    // Writes no note, unlike the base version, so the expected log has no InitMainWindow line.
    void InitMainWindow() override { MainWindow = new Refuse(nullptr, "Main"); }
  } app("App", module, 0, "", SW_SHOW);
  app.HAccTable = accel_create({{ACC_VIRTKEY | ACC_CONTROL, 'K', 77}});
  app.then = [&](TWindow* w) {
    window_set_focus(w->HWindow);
    headless_key_press('K', HEADLESS_CONTROL);
  };
  app.Run();
  // Key 17 is the Control press. The K becomes command 77 and no key 75 is logged: the accelerator
  // took it before the window saw it.
  EXPECT_EQ(take_log(), (std::vector<std::string>{"app InitApplication 0", "Main key 17", "Main command 77", "Main deleted 0"}));
  EXPECT_EQ(app.Status, 0);
  accel_destroy(app.HAccTable);
}

}  // namespace
}  // namespace wintest
