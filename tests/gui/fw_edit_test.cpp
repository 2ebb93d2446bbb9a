// The edit control's object: the edit commands routed to it as the focused
// child (cut, paste, undo, delete, clear) with the clipboard, the search,
// the line queries on CR LF and lone LF text, the field's limit and its
// part in transfers.
#include <cstring>

#include "fw_fixture.h"
#include "platform/clipboard.h"
#include "platform/edit.h"
#include "platform/framework_edit.h"

namespace wintest {
namespace {

class fw_edit : public FwTest {
 protected:
  void SetUp() override {
    FwTest::SetUp();
    win = new LogWindow(nullptr, "Main");
    ASSERT_TRUE(win->Create());
    edit = new TEdit(win, 300, "", 10, 10, 300, 120, 0, true);
    line = new TEdit(win, 301, "", 10, 140, 200, 20, 6, false);
    ASSERT_TRUE(edit->Create() && line->Create());
    window_set_focus(edit->HWindow);
  }
  void TearDown() override {
    delete win;
    FwTest::TearDown();
  }
  void command(uint16_t id) { msg_send(win->HWindow, WM_COMMAND, id, 0); }
  std::pair<int, int> selection() const {
    int s = -1, e = -1;
    edit->GetSelection(s, e);
    return {s, e};
  }

  LogWindow* win = nullptr;
  TEdit* edit = nullptr;
  TEdit* line = nullptr;
};

TEST_F(fw_edit, StylesScrollBothWaysAndTheFieldHoldsItsLimit) {
  auto style = [](TEdit* e) { return static_cast<uint32_t>(window_get_long(e->HWindow, GWL_STYLE)); };
  uint32_t both = ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_VSCROLL | WS_HSCROLL;
  EXPECT_EQ(style(edit) & both, both);
  EXPECT_EQ(style(line) & both, ES_AUTOHSCROLL);
  EXPECT_TRUE(line->SetText("12345"));
  EXPECT_FALSE(line->SetText("123456"));
  EXPECT_EQ(line->GetText(), "12345");
  window_set_focus(line->HWindow);
  headless_type("xy");
  headless_pump();
  EXPECT_EQ(line->GetText(), "12345");
  // A field with a size takes part in transfers as that many bytes.
  char buf[6] = {};
  line->EnableTransfer();
  EXPECT_EQ(line->Transfer(buf, TF_GETDATA), 6u);
  EXPECT_STREQ(buf, "12345");
  std::strcpy(buf, "ab");
  line->Transfer(buf, TF_SETDATA);
  EXPECT_EQ(line->GetText(), "ab");
}

TEST_F(fw_edit, CutPasteUndoDeleteAndClearAsCommandsOfTheFocusedEdit) {
  edit->SetText("hello world");
  edit->SetSelection(0, 6);
  command(CM_EDITCUT);
  EXPECT_EQ(edit->GetText(), "world");
  EXPECT_TRUE(clipboard_has_text());
  edit->SetSelection(5, 5);
  command(CM_EDITPASTE);
  EXPECT_EQ(edit->GetText(), "worldhello ");
  EXPECT_TRUE(edit->CanUndo());
  command(CM_EDITUNDO);
  EXPECT_EQ(edit->GetText(), "world");
  // Text from elsewhere with LF alone gets CR LF.
  ASSERT_TRUE(clipboard_open(0));
  clipboard_empty();
  EXPECT_FALSE(clipboard_has_text());
  clipboard_set_text("a\nb\r\nc");
  clipboard_close();
  edit->SetSelection(0, 0);
  command(CM_EDITPASTE);
  EXPECT_EQ(edit->GetText(), "a\r\nb\r\ncworld");
  EXPECT_TRUE(edit->IsModified());
  edit->ClearModify();
  EXPECT_FALSE(edit->IsModified());
  edit->SetSelection(0, 3);
  command(CM_EDITDELETE);
  EXPECT_EQ(edit->GetText(), "b\r\ncworld");
  command(CM_EDITCOPY);  // nothing selected: the clipboard keeps its text
  ASSERT_TRUE(clipboard_open(0));
  EXPECT_EQ(clipboard_get_text(), "a\nb\r\nc");
  clipboard_close();
  command(CM_EDITCLEAR);
  EXPECT_EQ(edit->GetText(), "");
  // The commands go to the edit that has the focus, not another.
  line->SetText("abc");
  window_set_focus(line->HWindow);
  line->SetSelection(0, -1);
  command(CM_EDITCUT);
  EXPECT_EQ(line->GetText(), "");
  EXPECT_EQ(edit->GetText(), "");
  for (const std::string& note : take_log())  // the edits' notices only: no command went past them
    EXPECT_EQ(note.find("DefCommandProc"), std::string::npos) << note;
}

TEST_F(fw_edit, SearchSelectsTheNextHitAndFindsNoEmptyText) {
  edit->SetText("Caf\xE9 CAF\xC9 caf\xE9");
  struct Case {
    int start;
    const char* text;
    bool match_case;
    int found;
  } cases[] = {
      {0, "caf\xE9", true, 10}, {0, "caf\xE9", false, 0}, {1, "CAF\xE9", false, 5},
      {0, "CAF\xE9", true, -1}, {0, "", false, -1},       {14, "\xE9", false, -1},
  };
  for (const Case& c : cases) {
    edit->SetSelection(3, 4);
    EXPECT_EQ(edit->Search(c.start, c.text, c.match_case), c.found) << c.text << " from " << c.start;
    auto want = c.found < 0 ? std::make_pair(3, 4)
                            : std::make_pair(c.found, c.found + static_cast<int>(std::strlen(c.text)));
    EXPECT_EQ(selection(), want) << c.text;
  }
  // From the end of the selection: each search finds the next one.
  edit->SetSelection(0, 0);
  EXPECT_EQ(edit->Search(-1, "caf", false), 0);
  EXPECT_EQ(edit->Search(-1, "caf", false), 5);
  EXPECT_EQ(edit->Search(-1, "caf", false), 10);
  EXPECT_EQ(edit->Search(-1, "caf", false), -1);
}

TEST_F(fw_edit, LineQueriesOnCrLfAndALoneLf) {
  edit->SetText("ab\r\ncd\nef");
  EXPECT_EQ(edit->GetNumLines(), 3);
  struct Case {
    int line, index, length;
    const char* text;
  } cases[] = {{0, 0, 2, "ab"}, {1, 4, 2, "cd"}, {2, 7, 2, "ef"}};
  for (const Case& c : cases) {
    EXPECT_EQ(edit->GetLineIndex(c.line), c.index);
    EXPECT_EQ(edit->GetLineLength(c.line), c.length);
    std::string s;
    EXPECT_TRUE(edit->GetLine(s, c.line));
    EXPECT_EQ(s, c.text);
  }
  std::string s;
  EXPECT_FALSE(edit->GetLine(s, 3));
  EXPECT_EQ(edit->GetLineIndex(3), -1);
  for (auto [pos, ln] : {std::pair{0, 0}, {2, 0}, {4, 1}, {6, 1}, {7, 2}, {9, 2}})
    EXPECT_EQ(edit->GetLineFromPos(pos), ln) << pos;
  edit->SetSelection(5, 8);
  EXPECT_EQ(edit->GetLineFromPos(-1), 1);
  EXPECT_EQ(edit->GetLineIndex(-1), 7);  // the caret's line
  EXPECT_EQ(edit->GetSubText(1, 5), "b\r\nc");
  EXPECT_EQ(edit->GetSubText(8, 100), "f");
  EXPECT_EQ(edit->GetTextLen(), 9);
  edit->Insert("XY");
  EXPECT_EQ(edit->GetText(), "ab\r\ncXYf");
}

TEST_F(fw_edit, PositionsPast64KiBGoThroughWhole) {
  std::string big(70000, 'x');
  big += "\r\nneedle";
  ASSERT_TRUE(edit->SetText(big));
  EXPECT_EQ(edit->Search(-1, "needle", true), 70002);
  EXPECT_EQ(selection(), std::make_pair(70002, 70008));
  EXPECT_EQ(edit->GetLineFromPos(70005), 1);
  EXPECT_EQ(edit->GetLineIndex(1), 70002);
  EXPECT_EQ(edit->GetTextLen(), 70008);
  EXPECT_EQ(edit->GetText(), big);
}

}  // namespace
}  // namespace wintest
