// The source view: the flash, the parenthesis insertions, the help key, the
// evaluation commands and what they post, the accelerators, Tabulations.
#include "platform/clipboard.h"
#include "platform/framework_edit.h"
#include "platform/help.h"
#include "platform/pause.h"
#include "tests/editor/editor_fixture.h"

namespace edtest {
namespace {

// Drives the source view with keys, clicks, routed commands and dialog replies on the headless
// platform, then compares text, selection, clipboard and recorded calls. ViewTest starts the
// editor for each test and installs hooks that collect editor commands in posted_ and help
// requests in help_. A dialog's reply has to be queued in replies_ before the command that opens
// it, and Pump() lets queued messages take effect before the checks. The find and tab pixel tests
// start the editor themselves. The tab width is static and shared by the views, so tests that
// change it put 8 back.
struct Posted {
  uint16_t command;
  long lparam;
};

class ViewTest : public EditorTest {
 protected:
  // The hooks go in after Start(), so posted_ and help_ hold nothing from the start itself. The
  // trace sees other messages too, and the filter keeps only editor commands.
  void SetUp() override {
    EditorTest::SetUp();
    ASSERT_TRUE(Start());
    plat::msg_set_trace([this](const plat::TraceRecord& r) {
      if (r.message == plat::MSG_EDITOR_COMMAND)
        posted_.push_back({static_cast<uint16_t>(r.wparam), static_cast<long>(r.lparam)});
    });
    plat::help_set_hook([this](const plat::HelpCall& c) { help_.push_back(c); });
  }
  // The trace and help hooks hold this, and the pause hook refers to locals of a test body that
  // has already ended. They are removed before the base tears the editor down, so that no late
  // message can call into dead objects.
  void TearDown() override {
    plat::msg_set_trace(nullptr);
    plat::help_set_hook(nullptr);
    plat::headless_set_pause_hook(nullptr);
    EditorTest::TearDown();
  }
  // The text goes in first because the caret is a position in the new text. Equal ends make a bare
  // caret with nothing selected.
  void SetText(const std::string& t, uint32_t caret) {
    View()->SetText(t);
    plat::edit_set_sel(Edit(), caret, caret);
  }
  std::pair<uint32_t, uint32_t> Sel() {
    uint32_t s = 0, e = 0;
    plat::edit_get_sel(Edit(), &s, &e);
    return {s, e};
  }
  // The marker tells a clipboard that holds no text apart from one whose text the test set.
  std::string Clipboard() {
    plat::clipboard_open(FrameWnd());
    auto t = plat::clipboard_get_text();
    plat::clipboard_close();
    return t.value_or("<none>");
  }
  void SetClipboard(const std::string& t) {
    plat::clipboard_open(FrameWnd());
    plat::clipboard_empty();
    plat::clipboard_set_text(t);
    plat::clipboard_close();
  }
  std::vector<Posted> posted_;
  std::vector<plat::HelpCall> help_;
};

// The search runs backwards from the given index, that index included, and skips nested pairs. In
// "(a (b) c)" from 7 it meets the ) at 5, pairs it with the ( at 3 and goes on to 0. In "(()" from
// 1 it stops at once on 1. With no open one left, or a start of -1, the result is -1.
TEST_F(ViewTest, FindOpenParen) {
  struct Case {
    const char* text;
    int from, expected;
  } cases[] = {{"(a (b) c)", 7, 0}, {"(a (b)", 4, 3}, {")", -1, -1}, {"a b)", 2, -1}, {"(()", 1, 1}};
  for (const Case& c : cases) EXPECT_EQ(ed::CZubEditView::FindOpenParen(c.from, c.text), c.expected) << c.text;
}

TEST_F(ViewTest, TypedCloseParenFlashesItsOpenParen) {
  std::vector<std::pair<uint32_t, uint32_t>> during;
  // The hook is called at the flash's pause, the one moment when the selection sits on the open
  // parenthesis.
  plat::headless_set_pause_hook([&](uint32_t ms) {
    EXPECT_EQ(ms, plat::kParenFlashMs);
    during.push_back(Sel());
  });
  SetText("(a (b) c", 8);
  plat::headless_type(")");
  Pump();
  ASSERT_EQ(during.size(), 1u);
  // The typed ) lands at 8 and matches the ( at 0, so 0 to 1 is selected during the pause.
  // Afterwards the caret is back behind the new character, at 9.
  EXPECT_EQ(during[0], std::make_pair(0u, 1u));
  EXPECT_EQ(Sel(), std::make_pair(9u, 9u));
  // Nothing to match: no flash and no beep; keys that change nothing: none.
  SetText("", 0);
  plat::headless_type(")");
  SetText("a b", 3);
  plat::headless_type(")");
  Pump();
  SetText("(x)", 3);
  Key(plat::VK_LEFT);
  Key(plat::VK_RIGHT);
  // The count runs on from the first flash, so 1 means that none of the steps since then added
  // another.
  EXPECT_EQ(during.size(), 1u);
  EXPECT_TRUE(plat::headless_beeps().empty());
  // The key-up after Ctrl+5 finds the flag cleared.
  SetText("x", 1);
  Key('5', plat::HEADLESS_CONTROL);
  EXPECT_EQ(during.size(), 1u);
}

// The indent repeats the line up to the caret, keeping tabs and turning other characters into
// spaces. For "\tab rest" at 3 it is a tab and two spaces, and the third space before "rest" is
// the text's own. At the end of the text the second line break is dropped but the indent stays. In
// "one\r\ntwo" at 5 the caret is in column 0 of its line, so there is no indent.
TEST_F(ViewTest, ParenBlock) {
  struct Case {
    const char* text;
    uint32_t caret;
    const char* expected;
  } cases[] = {
      {"abcdefgh", 4, "abcd(\r\n    )\r\n    efgh"},
      {"abcd", 4, "abcd(\r\n    )    "},
      {"\tab rest", 3, "\tab(\r\n\t  )\r\n\t   rest"},
      {"xy", 0, "(\r\n)\r\nxy"},
      {"one\r\ntwo", 5, "one\r\n(\r\n)\r\ntwo"},
  };
  for (const Case& c : cases) {
    SetText(c.text, c.caret);
    Key('5', plat::HEADLESS_CONTROL);
    EXPECT_EQ(Text(), c.expected) << c.text;
    // The caret ends just behind the new open parenthesis, ready for typing inside the block.
    EXPECT_EQ(Sel(), std::make_pair(c.caret + 1, c.caret + 1)) << c.text;
  }
  // The whole line counts, however long.
  std::string line(300, 'z');
  SetText(line, 280);
  Key('5', plat::HEADLESS_CONTROL);
  EXPECT_EQ(Text(), line.substr(0, 280) + "(\r\n" + std::string(280, ' ') + ")\r\n" + std::string(280, ' ') +
                        line.substr(280));
}

TEST_F(ViewTest, EmptyPairReplacesTheSelection) {
  SetText("a sel b", 0);
  // Positions 2 to 5 cover "sel". The pair takes their place and the caret lands between the two
  // characters, at 3.
  plat::edit_set_sel(Edit(), 2, 5);
  Key('5', plat::HEADLESS_CONTROL | plat::HEADLESS_SHIFT);
  EXPECT_EQ(Text(), "a () b");
  EXPECT_EQ(Sel(), std::make_pair(3u, 3u));
}

TEST_F(ViewTest, RightClickAsksHelpForTheWord) {
  // A bare caret picks the word it stands in or touches: 2 and 4 in "(car x)" both give "car", and
  // either end of "word" gives the whole. A hyphen ends a word, so "set-car!" at 3 gives "set".
  struct Case {
    const char* text;
    uint32_t start, end;
    const char* key;
  } cases[] = {{"(car x)", 4, 4, "car"},     {"(car x)", 2, 2, "car"},       {"(requeue q)", 4, 4, "requeue"},
               {"(cadr l)", 0, 8, ""},       {"(set-car! p)", 3, 3, "set"},  {"word", 0, 0, "word"},
               {"word", 4, 4, "word"}};
  for (const Case& c : cases) {
    View()->SetText(c.text);
    plat::edit_set_sel(Edit(), c.start, c.end);
    help_.clear(); plat::headless_clock_advance(1000);  // never a double click
    plat::Rect r = plat::window_get_rect(Edit());
    plat::Point p{r.right - 40, r.bottom - 40};  // past the text: the caret stays
    plat::headless_click(p, 1);
    Pump();
    // This is an ASSERT because the lines below read help_[0], which does not exist if no call
    // came.
    ASSERT_EQ(help_.size(), 1u) << c.text;
    EXPECT_EQ(help_[0].data, c.key) << c.text;
    EXPECT_EQ(help_[0].command, plat::HELP_PARTIALKEY);
    EXPECT_EQ(help_[0].file, dir_ + "/zubedit.hlp");
  }
}

TEST_F(ViewTest, EvalBufferCopiesAllKeepsSelectionAndPostsOnce) {
  std::string text;
  for (int i = 0; i < 80; ++i) text += "(line " + std::to_string(i) + ")\r\n";
  SetText(text, 0);
  // The ends are given in reverse on purpose, to select backwards. The later checks use min and
  // max, so they hold whichever end the control reports first.
  plat::edit_set_sel(Edit(), 500, 400);
  // Scrolling away from the top makes the check on the first visible line mean something: a view
  // that jumped during the copy would show another line.
  plat::msg_send(Edit(), plat::EM_LINESCROLL, 0, plat::make_lparam(20, 0));
  auto first = plat::msg_send(Edit(), plat::EM_GETFIRSTVISIBLELINE);
  Key('E', plat::HEADLESS_CONTROL);
  EXPECT_EQ(Clipboard(), text);
  uint32_t s, e;
  plat::edit_get_sel(Edit(), &s, &e);
  EXPECT_EQ(std::min(s, e), 400u);
  EXPECT_EQ(std::max(s, e), 500u);
  EXPECT_EQ(plat::msg_send(Edit(), plat::EM_GETFIRSTVISIBLELINE), first);
  ASSERT_EQ(posted_.size(), 1u);
  EXPECT_EQ(posted_[0].command, 24350);
  EXPECT_EQ(posted_[0].lparam, 0);
}

TEST_F(ViewTest, EvalSelectionAndTheNumberOnlyCommands) {
  SetText("(+ 1 2) (* 3 4)", 0);
  plat::edit_set_sel(Edit(), 8, 15);
  app_->RouteCommand(24351);
  Pump();
  EXPECT_EQ(Clipboard(), "(* 3 4)");
  ASSERT_EQ(posted_.size(), 1u);
  // The selection command posts the same number as the whole buffer command. Only the text left on
  // the clipboard differs, so it has to be there for the receiver.
  EXPECT_EQ(posted_[0].command, 24350);
  // An empty selection: a beep, nothing sent, the clipboard as it was.
  SetClipboard("other");
  plat::edit_set_sel(Edit(), 3, 3);
  app_->RouteCommand(24351);
  Pump();
  // The beeps are counted from the start of the test, so one also shows that the successful
  // command before was silent.
  EXPECT_EQ(plat::headless_beeps().size(), 1u);
  EXPECT_EQ(Clipboard(), "other");
  EXPECT_EQ(posted_.size(), 1u);
  posted_.clear();
  // These commands are passed on under their own numbers, in the order given, and leave the
  // clipboard alone.
  for (uint16_t id : {24352, 24354, 24355, 24356}) app_->RouteCommand(id);
  Pump();
  ASSERT_EQ(posted_.size(), 4u);
  EXPECT_EQ(posted_[0].command, 24352);
  EXPECT_EQ(posted_[1].command, 24354);
  EXPECT_EQ(posted_[2].command, 24355);
  EXPECT_EQ(posted_[3].command, 24356);
  EXPECT_EQ(Clipboard(), "other");
}

TEST_F(ViewTest, Accelerators) {
  SetText("abc", 3);
  plat::headless_clear_records();
  // A known text on the clipboard would show it if Ctrl+S copied anything.
  SetClipboard("keep");
  // Ctrl+S hits its first entry, which nothing answers.
  Key('S', plat::HEADLESS_CONTROL);
  EXPECT_EQ(Clipboard(), "keep");
  EXPECT_TRUE(posted_.empty());
  EXPECT_TRUE(plat::headless_beeps().empty());
  EXPECT_EQ(Text(), "abc");
  // Undo from either key.
  plat::headless_type("d");
  Pump();
  Key('Z', plat::HEADLESS_CONTROL);
  EXPECT_EQ(Text(), "abc");
  // The first undo used up the typed d, so a new character gives Alt+Backspace something to undo.
  plat::headless_type("e");
  Pump();
  Key(plat::VK_BACK, plat::HEADLESS_ALT);
  EXPECT_EQ(Text(), "abc");
  // F3 and Ctrl+Enter have no entry: the control sees them.
  Key(plat::VK_F3);
  EXPECT_EQ(Text(), "abc");
  EXPECT_TRUE(posted_.empty());
}

TEST_F(ViewTest, TabulationsSetsTheStopsOfEveryView) {
  // Queues an answer that runs once the dialog is open. A refused value leaves the dialog up after
  // OK, so a Cancel is posted behind it; without that the dialog would stay open. The lambda
  // copies its arguments because it runs after this call has returned. The check for "8" also
  // shows that an earlier refused value did not stick.
  auto reply_with = [this](const std::string& value, bool ok) {
    replies_.push_back([value, ok](plat::Hwnd dlg) {
      EXPECT_EQ(plat::window_get_text(dlg), "Tabulations");
      EXPECT_EQ(plat::dialog_get_item_text(dlg, ed::IDC_TAB_WIDTH), "8");
      plat::dialog_set_item_text(dlg, ed::IDC_TAB_WIDTH, value);
      plat::msg_post(dlg, plat::WM_COMMAND, ok ? plat::IDOK : plat::IDCANCEL, 0);
      if (ok) plat::msg_post(dlg, plat::WM_COMMAND, plat::IDCANCEL, 0);
    });
  };
  // 0 and 33 fall outside the accepted range and "abc" is no number. Each is refused with one
  // beep, which gives the three counted below.
  for (const char* bad : {"0", "abc", "33"}) {
    reply_with(bad, true);
    app_->RouteCommand(32774);
    Pump();
  }
  EXPECT_EQ(plat::headless_beeps().size(), 3u);
  EXPECT_EQ(ed::CEditView::TabWidth(), 8);
  // 4 is a valid width, so only the Cancel can keep it from taking effect.
  reply_with("4", false);
  app_->RouteCommand(32774);
  Pump();
  EXPECT_EQ(ed::CEditView::TabWidth(), 8);
  // reply_with does not fit here: this OK is accepted and closes the dialog, so no Cancel may
  // follow it.
  replies_.push_back([](plat::Hwnd dlg) {
    plat::dialog_set_item_text(dlg, ed::IDC_TAB_WIDTH, "4");
    plat::msg_post(dlg, plat::WM_COMMAND, plat::IDOK, 0);
  });
  app_->RouteCommand(32774);
  Pump();
  EXPECT_EQ(ed::CEditView::TabWidth(), 4);
  // The width is static and would carry over into later tests, which count on 8 as their starting
  // point.
  ed::CEditView::SetTabWidth(8);
}

}  // namespace
}  // namespace edtest

namespace edtest {
namespace {

class FindTest : public EditorTest {};

TEST_F(FindTest, FindRepeatAndReplace) {
  ASSERT_TRUE(Start());
  View()->SetText("car cdr car Car");
  plat::edit_set_sel(Edit(), 0, 0);
  // Queues the answer for the next search dialog. A null replacement means the Find dialog, which
  // has no such field to fill. The lambda keeps bare pointers, which is enough because the callers
  // pass string literals.
  auto search = [this](const char* what, const char* with, bool all) {
    replies_.push_back([=](plat::Hwnd dlg) {
      // Paints the dialog now, so that the capture below reads finished pixels.
      plat::window_update(dlg);
      // The program's dialog colour reaches the layer's own dialogs.
      EXPECT_EQ(plat::headless_capture(dlg, true).at(3, 3), 0xC0C0C0u);
      plat::headless_snapshot(dlg, with ? "/tmp/zubedit-replace3.png" : "/tmp/zubedit-find3.png");
      plat::dialog_set_item_text(dlg, plat::TSearchDialog::ID_SEARCHTEXT, what);
      if (with) plat::dialog_set_item_text(dlg, plat::TSearchDialog::ID_REPLACETEXT, with);
      if (all) plat::dialog_check_button(dlg, plat::TSearchDialog::ID_REPLACEALL, 1);
      plat::msg_post(dlg, plat::WM_COMMAND, plat::IDOK, 0);
    });
  };
  auto sel = [this] {
    uint32_t s, e;
    plat::edit_get_sel(Edit(), &s, &e);
    return std::make_pair(s, e);
  };
  search("car", nullptr, false);
  app_->RouteCommand(57636);
  Pump();
  EXPECT_EQ(sel(), std::make_pair(0u, 3u));
  // Repeating needs no dialog: it takes the last search text and goes on behind the current match,
  // from 0 to 3 on to 8 to 11.
  app_->RouteCommand(57640);
  Pump();
  EXPECT_EQ(sel(), std::make_pair(8u, 11u));
  // Without case: "Car" is the next; then a miss shows its box.
  app_->RouteCommand(57640);
  Pump();
  EXPECT_EQ(sel(), std::make_pair(12u, 15u));
  // The search does not wrap: after 12 to 15 nothing is left, though two matches lie before it.
  app_->RouteCommand(57640);
  Pump();
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(boxes_[0], "Cannot find the string \"car\".");
  // The caret returns to the start so that the replacement meets all three matches. "Car" is
  // matched without case too and becomes plain "auto".
  plat::edit_set_sel(Edit(), 0, 0);
  search("car", "auto", true);
  app_->RouteCommand(57641);
  Pump();
  EXPECT_EQ(Text(), "auto cdr auto auto");
}

}  // namespace
}  // namespace edtest

namespace edtest {
namespace {

class TabPixelsTest : public EditorTest {
 protected:
  // The left edge of the first dark pixel in the view's client area, past
  // the caret's place at the left margin.
  int FirstInk(plat::Hwnd view) {
    plat::Surface s = plat::headless_capture(view, true);
    // Goes column by column from the left through the top 20 rows, so the first hit is the
    // leftmost ink. One colour channel is enough to tell dark text from a light background. With
    // no ink the result is -1.
    for (int x = 4; x < s.width; ++x)
      for (int y = 0; y < 20 && y < s.height; ++y)
        if ((s.at(x, y) & 0xFF) < 0x40) return x;
    return -1;
  }
};

TEST_F(TabPixelsTest, TabulationsMovesTheTextInEveryView) {
  ASSERT_TRUE(Start());
  View()->SetText("\tx");
  plat::edit_set_sel(Edit(), 0, 0);
  Pump();
  // With the default width of 8 the tab pushes the x to its first stop. This is the mark to
  // compare the narrower width with.
  int at8 = FirstInk(Edit());
  ed::CZubEditView* first = View();
  // Opens a second view of the text, which Edit() then refers to; the first is kept in a pointer
  // so that it can be measured later.
  app_->RouteCommand(57648);
  Pump();
  replies_.push_back([](plat::Hwnd dlg) {
    plat::dialog_set_item_text(dlg, ed::IDC_TAB_WIDTH, "4");
    plat::msg_post(dlg, plat::WM_COMMAND, plat::IDOK, 0);
  });
  app_->RouteCommand(32774);
  Pump();
  int second = FirstInk(Edit());
  // The first view is brought to the front and repainted before its pixels are read.
  app_->m_pMainWnd->ActivateChild(first->GetParentFrame());
  Pump();
  EXPECT_EQ(FirstInk(first->m_hWnd), second);
  EXPECT_GT(at8, second);
  // Rules out the -1 of FirstInk, which would pass both checks above if neither view showed any
  // text.
  EXPECT_GT(second, 0);
  ed::CEditView::SetTabWidth(8);
}

}  // namespace
}  // namespace edtest
