// The editor's help: the commands of the Aide menu, F1 (inside an open menu
// too), the Shift+F1 mode and the argument vectors the viewer gets (a
// recorder script stands in for it).
#include <sys/wait.h>
#include <unistd.h>

#include "platform/help.h"
#include "platform/help/helpfile.h"
#include "platform/process.h"
#include "tests/editor/editor_fixture.h"

namespace edtest {
namespace {

// A help request is seen at two points: calls_ holds what the hook was given inside the process,
// and the argv file holds what the launched script received. Both work at once, so a test picks
// the one that fits its question.
class HelpTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    recorder_ = dir_ + "/viewer";
    // The script writes one argument per line into argv.tmp and then renames it, so Recorded finds
    // either no file or a complete one. An empty argument still takes a line of its own.
    write_file(recorder_, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" + dir_ +
                              "/argv.tmp\"\nmv \"" + dir_ + "/argv.tmp\" \"" + dir_ + "/argv\"\n");
    chmod(recorder_.c_str(), 0755);
    setenv("ZUB_HELP_VIEWER", recorder_.c_str(), 1);
    plat::help_set_hook([this](const plat::HelpCall& c) { calls_.push_back(c); });
  }
  void TearDown() override {
    // The hook captured this fixture, so it goes before the fixture does.
    plat::help_set_hook(nullptr);
    unsetenv("ZUB_HELP_VIEWER");
    while (plat::process_reap() > 0) usleep(5000);
    EditorTest::TearDown();
  }
  // Waits for the next launch's argument file, up to about five seconds (1000 polls of 5 ms), and
  // deletes it after reading. The deletion makes the following call wait for a new launch instead
  // of reading the old arguments again.
  std::vector<std::string> Recorded() {
    std::string file = dir_ + "/argv";
    for (int i = 0; i < 1000 && !std::filesystem::exists(file); ++i) usleep(5000);
    std::vector<std::string> args;
    std::istringstream in(read_file(file));
    for (std::string l; std::getline(in, l);) args.push_back(l);
    std::filesystem::remove(file);
    return args;
  }
  std::string Hlp() const { return dir_ + "/zubedit.hlp"; }
  void Command(uint16_t id) {
    plat::msg_send(FrameWnd(), plat::WM_COMMAND, id, 0);
    Pump();
  }
  plat::Point Centre(plat::Rect r) const { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
  // Finds the button by its command and returns its centre in screen coordinates, the form
  // headless_click takes. An id with no button marks the test as failed and gives a default point.
  plat::Point ToolButton(uint16_t id) {
    auto& bar = Frame()->toolBar;
    for (int i = 0; i < bar.ButtonCount(); ++i)
      if (bar.ButtonId(i) == id) {
        plat::Rect r = bar.ButtonRect(i);
        return plat::window_client_to_screen(bar.m_hWnd, Centre({r.left, r.top, r.right, r.bottom}));
      }
    ADD_FAILURE() << id;
    return {};
  }
  std::string recorder_;
  std::vector<plat::HelpCall> calls_;
};

TEST_F(HelpTest, TheViewerGetsTheKeyAndTheFileAsArguments) {
  ASSERT_TRUE(Start());
  struct Case {
    const char* text;
    uint32_t start, end;
    std::vector<std::string> argv;
  } cases[] = {
      {"(car x)", 2, 2, {"-k", "car", "--", dir_ + "/zubedit.hlp"}},
      {"(cadr l)", 0, 8, {"-k", "", "--", dir_ + "/zubedit.hlp"}},  // the empty key lists all
  };
  for (const Case& c : cases) {
    View()->SetText(c.text);
    // With the caret at 2 in "(car x)", between c and a, the word around it becomes the key. In
    // the second case all eight characters are selected, and the key comes out empty.
    plat::edit_set_sel(Edit(), c.start, c.end);
    // A second passes between the cases' clicks, so that two of them do not make a double click.
    plat::headless_clock_advance(1000);
    plat::Rect r = plat::window_get_rect(Edit());
    // The click lands in the view's far corner, away from the short text, so the key has to come
    // from the caret or the selection.
    plat::headless_click({r.right - 40, r.bottom - 40}, 1);
    Pump();
    EXPECT_EQ(Recorded(), c.argv) << c.text;
  }
}

TEST_F(HelpTest, TheAideMenusCommandsAndF1) {
  ASSERT_TRUE(Start());
  struct Case {
    uint16_t id;
    unsigned command;
    std::string data;
  } cases[] = {
      {57666, plat::HELP_INDEX, ""},
      {57670, plat::HELP_INDEX, ""},
      {57667, plat::HELP_HELPONHELP, ""},
      {57669, plat::HELP_CONTEXT, "3"},  // a document window is active
  };
  for (const Case& c : cases) {
    calls_.clear();
    Command(c.id);
    ASSERT_EQ(calls_.size(), 1u) << c.id;
    EXPECT_EQ(calls_[0].file, Hlp());
    EXPECT_EQ(calls_[0].command, c.command) << c.id;
    EXPECT_EQ(calls_[0].data, c.data) << c.id;
  }
  // F1 is the accelerator; without a document, the frame's context.
  calls_.clear();
  Key(plat::VK_F1);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].data, "3");
  // Nothing was typed, so no save prompt is expected and the frame is left without a view; the
  // context then moves from 3 to 2.
  Command(ed::ID_FILE_CLOSE);
  calls_.clear();
  Key(plat::VK_F1);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].command, plat::HELP_CONTEXT);
  EXPECT_EQ(calls_[0].data, "2");
}

TEST_F(HelpTest, F1OnAHighlightedItemAsksForThatCommandAndClosesTheMenu) {
  ASSERT_TRUE(Start());
  // The reply runs inside the menu's own loop, so both keys go to the open menu. Alt+F has already
  // highlighted the first item, which is why one Down is enough.
  replies_.push_back([](plat::Hwnd) {
    plat::headless_key_press(plat::VK_DOWN);  // Nouveau to Ouvrir
    plat::headless_key_press(plat::VK_F1);
  });
  plat::headless_key_press('F', plat::HEADLESS_ALT);
  Pump();
  EXPECT_EQ(Recorded(), (std::vector<std::string>{"-c", "57601", "--", Hlp()}));
  EXPECT_TRUE(dialogs_.size() == 1 && boxes_.empty()) << "Ouvrir did not run";
  EXPECT_EQ(Frame()->statusBar.GetPaneText(0), string_of(57345)) << "the menu is closed";
  // The menu loop is gone: a key reaches the view again.
  plat::headless_type("z");
  Pump();
  EXPECT_EQ(Text(), "z");
}

TEST_F(HelpTest, ContextModeTakesTheNextClick) {
  ASSERT_TRUE(Start());
  plat::Rect view = plat::window_get_rect(Edit());
  struct Case {
    std::function<void()> act;
    std::string data;  // empty: no request
  } cases[] = {
      {[&] { plat::headless_click(ToolButton(ed::ID_FILE_OPEN)); }, "57601"},
      {[&] { plat::headless_click(Centre(view)); }, "3"},
      {[&] { plat::headless_click(plat::window_client_to_screen(Frame()->statusBar.m_hWnd, {5, 5})); }, "2"},
      {[&] { plat::headless_key_press(plat::VK_ESCAPE); }, ""},
  };
  for (const Case& c : cases) {
    calls_.clear();
    dialogs_.clear();
    std::string pane;
    std::vector<int> cursors;
    // The reply refers to this round's locals, which holds because Key does not return until the
    // mode has ended. The pane is read here because it is back to the idle text afterwards.
    replies_.push_back([&](plat::Hwnd) {
      pane = Frame()->statusBar.GetPaneText(0);
      cursors = plat::headless_cursors();
      plat::headless_clock_advance(1000);
      c.act();
    });
    Key(plat::VK_F1, plat::HEADLESS_SHIFT);
    EXPECT_EQ(pane, string_of(57346));
    ASSERT_FALSE(cursors.empty());
    EXPECT_EQ(cursors.back(), plat::IDC_HELP);
    if (c.data.empty()) {
      EXPECT_TRUE(calls_.empty());
    } else {
      ASSERT_EQ(calls_.size(), 1u) << c.data;
      EXPECT_EQ(calls_[0].command, plat::HELP_CONTEXT);
      EXPECT_EQ(calls_[0].data, c.data);
    }
    EXPECT_EQ(dialogs_.size(), 1u) << "only the mode's own loop; the open dialog never ran";
    EXPECT_FALSE(Frame()->InHelpMode());
    EXPECT_EQ(plat::window_get_capture(), 0u);
    EXPECT_EQ(Frame()->statusBar.GetPaneText(0), string_of(57345));
  }
}

TEST_F(HelpTest, ContextModeOnAMenuItemAsksForItsCommand) {
  ASSERT_TRUE(Start());
  replies_.push_back([&](plat::Hwnd) {
    // The menu bar's first title, then Ouvrir by the keyboard.
    plat::Point origin = plat::window_client_to_screen(FrameWnd(), {0, 0});
    // The menu bar lies above the client area, so a point 8 pixels above the client origin falls
    // on it.
    plat::headless_click({origin.x + 12, origin.y - 8});
  });
  replies_.push_back([](plat::Hwnd) {
    // A menu opened by the mouse starts with no item highlighted, so reaching Ouvrir takes two
    // Downs, against one after Alt+F.
    plat::headless_key_press(plat::VK_DOWN);  // Nouveau
    plat::headless_key_press(plat::VK_DOWN);  // Ouvrir
    plat::headless_key_press(plat::VK_RETURN);
  });
  Key(plat::VK_F1, plat::HEADLESS_SHIFT);
  ASSERT_EQ(calls_.size(), 1u);
  EXPECT_EQ(calls_[0].command, plat::HELP_CONTEXT);
  EXPECT_EQ(calls_[0].data, "57601");
  EXPECT_EQ(dialogs_.size(), 2u) << "the mode's loop and the menu's; no file dialog";
}

}  // namespace
}  // namespace edtest

namespace edtest {
namespace {

// The editor's own help file: valid, French in the code page, a topic for
// each command of the menus and the tool bar, and for both windows.
TEST_F(EditorTest, TheHelpFileHasATopicPerCommand) {
  plat::HelpFile file;
  std::string error;
  std::string bytes = read_file(ZUB_EDITOR_HELP);
  ASSERT_TRUE(plat::helpfile_parse(bytes, &file, &error)) << error;
  EXPECT_NE(bytes.find("fen\xEAtre"), std::string::npos) << "Windows ANSI, not UTF-8";
  // 0xC3 leads the UTF-8 form of the letters from U+00C0 to U+00FF, so a French file saved in
  // UTF-8 would contain it; ê is the single byte 0xEA in the code page.
  EXPECT_EQ(bytes.find("\xC3"), std::string::npos);
  ASSERT_TRUE(Start());
  std::vector<int> ids = {2, 3};
  for (uint16_t menu_id : {2, 3}) {
    uint32_t menu = plat::menu_load(plat::res_module_current(), menu_id);
    for (int p = 0; p < plat::menu_item_count(menu); ++p) {
      uint32_t sub = plat::menu_get_sub_menu(menu, p);
      for (int i = 0; i < plat::menu_item_count(sub); ++i) {
        int id = plat::menu_get_item_id(sub, i);
        if (id > 0 && id != 57616) ids.push_back(id);  // the recent files' place is no command
      }
    }
    plat::menu_destroy(menu);
  }
  for (int i = 0; i < Frame()->toolBar.ButtonCount(); ++i)
    if (uint16_t id = Frame()->toolBar.ButtonId(i)) ids.push_back(id);
  for (int id : ids)  // the Outils commands have no code behind them
    if (id < 24360 || id > 24362) {
      EXPECT_TRUE(file.contexts.count(uint32_t(id))) << id;
    }
  EXPECT_FALSE(plat::helpfile_topics_of(file, plat::helpfile_keywords_from(file, "car")).empty());
}

}  // namespace
}  // namespace edtest

namespace edtest {
namespace {

TEST_F(HelpTest, ViewersThatEndedAreReapedAtIdle) {
  ASSERT_TRUE(Start());
  Command(57666);
  Recorded();
  Command(57667);
  Recorded();
  // Only the idle work reaps here: WNOWAIT looks without reaping.
  bool gone = false;
  for (int i = 0; i < 400 && !gone; ++i) {
    Pump();
    siginfo_t info{};
    // waitid fails with ECHILD once the process has no children left, running or ended. While one
    // remains it returns 0, even if it has not ended yet, so the loop tries again, up to 400 times
    // with 5 ms sleeps.
    gone = waitid(P_ALL, 0, &info, WEXITED | WNOHANG | WNOWAIT) == -1 && errno == ECHILD;
    if (!gone) usleep(5000);
  }
  EXPECT_TRUE(gone) << "no zombie left";
}

}  // namespace
}  // namespace edtest
