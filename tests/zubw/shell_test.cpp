// The shell: the command line's words, where the windows go, the start-up
// order, the pump's filter, the main loop's end and the close-down.
#include <filesystem>
#include <vector>

#include "core/errors.h"
#include "tests/zubw/zubw_fixture.h"

namespace zubwtest {
namespace {

TEST(ShellSplitArgs, SeparatorsLimitAndNoQuoting) {
  struct Case {
    std::string line;
    int limit;
    std::vector<std::string> words;
  } cases[] = {
      {"", 20, {}},
      {" \t\r\n ", 20, {}},
      {"-ifoo.zub", 20, {"-ifoo.zub"}},
      {"  -d\\zub\t\t-h5000\r\n-o7  ", 20, {"-d\\zub", "-h5000", "-o7"}},
      {"\"a b\" c", 20, {"\"a", "b\"", "c"}},
      {"a b c", 2, {"a", "b"}},
      {"1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25", 20,
       {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12", "13", "14", "15", "16", "17", "18", "19",
        "20"}},
  };
  for (const Case& c : cases) EXPECT_EQ(shell_split_args(c.line, c.limit), c.words) << c.line;
}

TEST_F(ShellTest, WindowsOnA1024By768Screen) {
  start(1024, 768);
  ASSERT_TRUE(input());
  ASSERT_TRUE(output());
  EXPECT_EQ(window_get_rect(input()), (Rect{153, 38, 153 + 614, 38 + 384}));
  EXPECT_EQ(window_get_rect(output()), (Rect{153, 459, 153 + 614, 459 + 230}));
  EXPECT_TRUE(window_is_visible(input()));
  EXPECT_TRUE(window_is_visible(output()));
  EXPECT_EQ(window_get_text(input()), "Input");
  EXPECT_EQ(window_get_text(output()), "Output");
}

TEST_F(ShellTest, WindowsOnA640By480Screen) {
  start(640, 480);
  EXPECT_EQ(window_get_rect(input()), (Rect{96, 24, 96 + 384, 24 + 240}));
  EXPECT_EQ(window_get_rect(output()), (Rect{96, 287, 96 + 384, 287 + 144}));
}

// The start-up's text goes to the Output window; the menu and the
// accelerators come after it.
TEST_F(ShellTest, TheStartUpWritesToTheOutputWindow) {
  start(1024, 768);
  OutputWindow* out = app_->outputWindow;
  std::string first(reinterpret_cast<const char*>(&out->cell(0, 0)), 9);
  EXPECT_EQ(first, "Velmora, ");
  EXPECT_EQ(app_->loadedLibraryCount, 0);
  EXPECT_NE(app_->HAccTable, 0u);
  EXPECT_EQ(menu_get_string(window_get_menu(input()), 0, MF_BYPOSITION), "&Fichier");
  uint32_t sys = window_get_system_menu(output(), false);
  EXPECT_NE(menu_get_state(sys, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0);
}

TEST_F(ShellTest, CommandLineWordsReachTheStartUp) {
  start(1024, 768, "", " -h9000\t-o1 ");
  // -o1: one bucket, so no line about the buckets; -h9000 cells, room for
  // the whole start-up.
  OutputWindow* out = app_->outputWindow;
  std::string row2(reinterpret_cast<const char*>(&out->cell(0, 2)), 17);
  EXPECT_EQ(row2, "doublets: 9000 li");
}

// An error in the initialisation file leaves both windows and the
// accelerators in place.
TEST_F(ShellTest, AnErrorInTheInitFileLeavesTheEnvironment) {
  start(1024, 768, "(car 1)\n(print 'jamais)");
  EXPECT_TRUE(input());
  EXPECT_TRUE(output());
  EXPECT_NE(app_->HAccTable, 0u);
  OutputWindow* out = app_->outputWindow;
  bool abort_seen = false;
  for (int y = 0; y <= out->cursorY; ++y)
    abort_seen |= std::string(reinterpret_cast<const char*>(&out->cell(0, y)), 9) == "**ABORT**";
  EXPECT_TRUE(abort_seen);
}

TEST_F(ShellTest, QuitInTheInitFileEndsTheProgram) {
  headless_init();
  ASSERT_EQ(::chdir(test_directory().c_str()), 0);
  std::ofstream(test_directory() + "/init.zub", std::ios::binary) << "(quit)";
  interp_reset();
  zubw_resources_register(res_module_current());
  try {
    shell_win_main(res_module_current(), 0, "", SW_SHOWNORMAL);
    ADD_FAILURE() << "quit did not end the program";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(app_object, nullptr);
}

TEST(ShellWinMain, APreviousInstanceShowsNothing) {
  headless_init();
  EXPECT_EQ(shell_win_main(res_module_current(), 1, "", SW_SHOWNORMAL), 0);
  EXPECT_EQ(window_live_count(), 0);
}

// The pump takes only user events, at most one a call; keys are lost but
// accelerators work, for the top-level window of the key's target.
TEST_F(ShellTest, ThePumpFiltersWhatItTakes) {
  start();
  Hwnd in = input(), out = output();
  std::vector<TraceRecord> taken;
  std::vector<uint32_t> commands;
  msg_set_trace([&](const TraceRecord& r) {
    if (!r.sent) taken.push_back(r);
    if (r.sent && r.message == WM_COMMAND && r.hwnd == in && lparam_lo(r.lparam) == 0)
      commands.push_back(r.wparam & 0xFFFF);
  });
  msg_post(out, WM_PAINT);
  headless_key_press('A');
  headless_key_press('G', HEADLESS_CONTROL);
  msg_post(out, WM_LBUTTONDOWN, MK_LBUTTON, make_lparam(40, 20));  // posted: no activation moves the keys
  msg_post(in, 0x0411, 24350, 0);

  interp.in_event_callback = 1;
  int before = msg_queue_length();
  for (int i = 0; i < 5; ++i) shell_pump_events();
  EXPECT_TRUE(taken.empty());
  EXPECT_EQ(msg_queue_length(), before);
  interp.in_event_callback = 0;

  for (int i = 0; i < 40; ++i) shell_pump_events();
  msg_set_trace(nullptr);
  EXPECT_EQ(commands, std::vector<uint32_t>{24352});
  bool clicked = false;
  for (const TraceRecord& r : taken) {
    EXPECT_FALSE(r.message >= WM_KEYFIRST && r.message <= WM_KEYLAST) << std::hex << r.message;
    EXPECT_TRUE(r.message >= 0x00A0 && r.message <= 0x0209) << std::hex << r.message;
    clicked |= r.message == WM_LBUTTONDOWN && r.hwnd == out;
  }
  EXPECT_TRUE(clicked);
  Msg m;
  ASSERT_TRUE(msg_peek(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<uint32_t>(WM_PAINT));
  EXPECT_EQ(m.hwnd, out);
  ASSERT_TRUE(msg_peek(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, 0x0411u);
  EXPECT_EQ(m.wparam, 24350u);
}

TEST_F(ShellTest, TheMainLoopEndsWhenNothingCanArrive) {
  start();
  EXPECT_EQ(shell_message_loop(app_.get()), 0);
}

TEST_F(ShellTest, TheMainLoopEndsOnQuitWithItsStatus) {
  start();
  msg_post_quit(7);
  EXPECT_EQ(shell_message_loop(app_.get()), 7);
}

// An error while a message is handled abandons that message only.
TEST_F(ShellTest, AnAbortInAHandlerAbandonsTheMessage) {
  start();
  msg_post(output(), WM_USER + 5);
  msg_post(output(), WM_USER + 6);
  int handled = 0;
  msg_set_trace([&](const TraceRecord& r) {
    if (r.message == WM_USER + 5) abort_to_toplevel();
    if (r.message == WM_USER + 6) ++handled;
  });
  EXPECT_EQ(shell_message_loop(app_.get()), 0);
  msg_set_trace(nullptr);
  EXPECT_EQ(handled, 1);
}

TEST_F(ShellTest, CloseDownShutsTheInputWindow) {
  start();
  EXPECT_EQ(shell_close_main_window(), 1);
  headless_pump();
  EXPECT_FALSE(input());
  Msg m;
  EXPECT_TRUE(msg_peek(&m, 0, WM_QUIT, WM_QUIT, PM_REMOVE));
}

// The interpreter's way out reaches these windows, and none of it breaks
// once they are gone.
TEST_F(ShellTest, TheHostWritesToTheOutputWindowAndOutlivesTheWindows) {
  start();
  OutputWindow* out = app_->outputWindow;
  int y = out->cursorY;
  app_->host.terminal_write(std::string_view("r\xE9sultat\0z", 10));
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&out->cell(0, y)), 10), std::string("r\xE9sultat\0z", 10));
  app_->inputWindow()->input.set_text("(a)");
  EXPECT_EQ(app_->host.console_input().getc(), '(');
  app_->host.menus_restore();
  EXPECT_TRUE(app_->host.close_main_window());
  headless_pump();
  EXPECT_FALSE(input());
  EXPECT_EQ(app_->host.console_input().getc(), ConsoleInput::kEnd);
  app_->host.menus_restore();
  window_destroy(output());
  app_->host.terminal_write("after the end");
  EXPECT_EQ(out->cursorX, 0);
}

// Both windows on the desktop after the start-up: the Output window below
// the Input window, showing the banner; the picture is kept for a look.
TEST_F(ShellTest, SnapshotOfTheDesktop) {
  std::string picture = std::filesystem::current_path() / "zubw_screen.png";  // start() moves
  start(1024, 768, "(print 'bonjour)");
  headless_pump();
  ASSERT_TRUE(headless_snapshot_screen(picture));
  Surface screen = headless_screen();
  Rect out = window_get_rect(output());
  Rect in = window_get_rect(input());
  // Between the two frames lies the desktop, in the desktop's colour.
  uint32_t gap = screen.at(in.left + 10, in.bottom + 5);
  EXPECT_EQ(gap, screen.at(5, 5));
  Point blank = window_client_to_screen(output(), {400, 150});  // right of the last line
  EXPECT_EQ(screen.at(blank.x, blank.y) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_NE(gap, screen.at(blank.x, blank.y));
  EXPECT_LT(in.bottom, out.top);
}

}  // namespace
}  // namespace zubwtest
