// The file window through its commands and the responder: New, Open, Save
// and Save As, each answer to the offer to save, a byte-exact round trip,
// the atomic save (mode kept, a link's target written, no temporary left),
// a file too large or unreadable refused with a box naming it; and the edit
// window's editor filling it, taking its focus, finding and replacing.
#include <cstring>

#include "fw_files_fixture.h"
#include "platform/controls/edit_model.h"

namespace wintest {
namespace {

const std::string kOdd("a\r\nb\nc\xE9\0d\r\n", 11);

class fw_filewindow : public FilesTest {
 protected:
  void TearDown() override {
    delete win;
    edit_set_capacity_for_tests(0);
    FilesTest::TearDown();
  }

  TFileWindow* make(const std::string& file = "") {
    win = new TFileWindow(nullptr, "Files", file);
    win->Attr.Style |= WS_VISIBLE;
    win->Attr.X = 60, win->Attr.Y = 40, win->Attr.W = 420, win->Attr.H = 260;
    EXPECT_TRUE(win->Create());
    window_set_focus(win->HWindow);
    return win;
  }

  void command(uint16_t id) { msg_send(win->HWindow, WM_COMMAND, id, 0); }
  std::string text() const { return win->Editor->GetText(); }
  std::string caption() const { return window_get_text(win->HWindow); }
  // Makes the text modified, as typing does.
  void type(const std::string& s) {
    win->Editor->Insert(s);
    EXPECT_TRUE(win->Editor->IsModified());
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    for (auto& e : std::filesystem::directory_iterator(dir)) out.push_back(e.path().filename().native());
    std::sort(out.begin(), out.end());
    return out;
  }

  TFileWindow* win = nullptr;
};

TEST_F(fw_filewindow, AFileIsReadAndWrittenByteForByte) {
  put("odd.txt", kOdd);
  make(path("odd.txt"));
  EXPECT_EQ(text(), kOdd);
  EXPECT_EQ(caption(), path("odd.txt"));
  EXPECT_EQ(win->Editor->GetNumLines(), 4);  // the lone LF breaks a line too
  type("x");
  command(CM_FILESAVE);
  EXPECT_EQ(get("odd.txt"), "x" + kOdd);
  EXPECT_FALSE(win->Editor->IsModified());
  EXPECT_TRUE(boxes.empty());
}

TEST_F(fw_filewindow, NewOpenSaveAndSaveAsThroughTheDialogs) {
  put("a.zub", "(a)");
  make();
  EXPECT_EQ(caption(), "Files");
  steps = {choose(path("a.zub"))};
  command(CM_FILEOPEN);
  EXPECT_EQ(text(), "(a)");
  EXPECT_EQ(win->FileName, path("a.zub"));
  EXPECT_EQ(caption(), path("a.zub"));
  // Save As onto an existing file asks first.
  type("x");
  steps = {choose(path("b.zub"))};
  command(CM_FILESAVEAS);
  EXPECT_EQ(get("b.zub"), "x(a)");
  EXPECT_EQ(win->FileName, path("b.zub"));
  steps = {choose(path("a.zub")), press(IDYES)};
  command(CM_FILESAVEAS);
  EXPECT_EQ(get("a.zub"), "x(a)");
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(path("a.zub")), std::string::npos);
  command(CM_FILENEW);  // not modified: no question
  EXPECT_EQ(text(), "");
  EXPECT_EQ(caption(), "Untitled");
  EXPECT_TRUE(win->IsNewFile());
  // Save of a new file is Save As.
  type("new");
  steps = {choose(path("c.zub"))};
  command(CM_FILESAVE);
  EXPECT_EQ(get("c.zub"), "new");
  EXPECT_EQ(caption(), path("c.zub"));
  EXPECT_TRUE(steps.empty());
}

TEST_F(fw_filewindow, EachAnswerToTheOfferToSave) {
  put("a.zub", "old");
  struct Case {
    int answer;
    bool cleared;
    const char* on_disk;
  } cases[] = {{IDCANCEL, false, "old"}, {IDNO, true, "old"}, {IDYES, true, "oldmore"}};
  for (const Case& c : cases) {
    delete win;
    put("a.zub", "old");
    make(path("a.zub"));
    win->Editor->SetSelection(3, 3);
    type("more");
    boxes.clear();
    steps = {press(c.answer)};
    command(CM_FILENEW);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(path("a.zub")), std::string::npos) << boxes[0];
    EXPECT_EQ(text(), c.cleared ? "" : "oldmore") << c.answer;
    EXPECT_EQ(get("a.zub"), c.on_disk) << c.answer;
    EXPECT_EQ(win->Editor->IsModified(), !c.cleared) << c.answer;
  }
  // An untitled text is named so in the question, and Cancel keeps the window.
  delete win;
  make();
  type("draft");
  steps = {press(IDCANCEL)};
  EXPECT_FALSE(win->CanClose());
  ASSERT_FALSE(boxes.empty());
  EXPECT_NE(boxes.back().find("Untitled"), std::string::npos);
  EXPECT_EQ(text(), "draft");
}

TEST_F(fw_filewindow, ExitClosesTheMainWindowOnceTheOfferToSaveAgrees) {
  TApplication app("App", module, 0, "", SW_SHOWNORMAL);
  app.MainWindow = make();
  type("x");
  steps = {press(IDCANCEL)};
  command(CM_EXIT);
  headless_pump();
  ASSERT_EQ(app.MainWindow, win);
  EXPECT_TRUE(window_is(win->HWindow));
  steps = {press(IDNO)};
  command(CM_EXIT);
  headless_pump();
  EXPECT_EQ(app.MainWindow, nullptr);  // deleted with its window
  win = nullptr;
  EXPECT_EQ(boxes.size(), 2u);
}

TEST_F(fw_filewindow, ASaveReplacesTheFileWholeKeepingItsModeAndWritesThroughALink) {
  put("a.zub", "old");
  chmod(path("a.zub").c_str(), 0640);
  std::filesystem::create_directory(path("real"));
  put("real/t.zub", "target");
  std::filesystem::create_symlink("real/t.zub", path("link.zub"));
  struct stat before {};
  stat(path("a.zub").c_str(), &before);
  make(path("a.zub"));
  type("new ");
  ASSERT_TRUE(win->Save());
  struct stat after {};
  stat(path("a.zub").c_str(), &after);
  EXPECT_EQ(get("a.zub"), "new old");
  EXPECT_EQ(after.st_mode & 07777, 0640u);
  EXPECT_NE(after.st_ino, before.st_ino);  // renamed over, not truncated in place
  ASSERT_TRUE(win->Write(path("link.zub")));
  EXPECT_TRUE(std::filesystem::is_symlink(path("link.zub")));
  EXPECT_EQ(get("real/t.zub"), "new old");
  EXPECT_EQ(names(), (std::vector<std::string>{"a.zub", "link.zub", "real"}));  // no temporary left
  EXPECT_TRUE(boxes.empty());
}

TEST_F(fw_filewindow, AFailedSaveShowsTheFileAndTheReasonAndKeepsTheText) {
  make();
  type("text");
  steps = {press(IDOK)};
  EXPECT_FALSE(win->Write(path("none/a.zub")));
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find(path("none/a.zub")), std::string::npos);
  EXPECT_NE(boxes[0].find(std::strerror(ENOENT)), std::string::npos) << boxes[0];
  EXPECT_TRUE(win->Editor->IsModified());
  EXPECT_EQ(text(), "text");
}

TEST_F(fw_filewindow, AnUnreadableOrTooLargeFileIsRefusedWithABox) {
  put("a.zub", "kept");
  put("big.zub", std::string(200, 'x'));
  make(path("a.zub"));
  std::filesystem::create_directory(path("sub"));
  steps = {press(IDOK), press(IDOK), press(IDOK)};
  EXPECT_FALSE(win->ReplaceWith(path("missing.zub")));
  EXPECT_FALSE(win->ReplaceWith(path("sub")));
  edit_set_capacity_for_tests(100);
  EXPECT_FALSE(win->ReplaceWith(path("big.zub")));
  ASSERT_EQ(boxes.size(), 3u);
  EXPECT_NE(boxes[0].find(path("missing.zub")), std::string::npos);
  EXPECT_NE(boxes[0].find(std::strerror(ENOENT)), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find(path("sub")), std::string::npos);
  EXPECT_NE(boxes[1].find(std::strerror(EISDIR)), std::string::npos) << boxes[1];
  EXPECT_NE(boxes[2].find(path("big.zub")), std::string::npos);
  EXPECT_NE(boxes[2].find("too large"), std::string::npos);
  EXPECT_EQ(text(), "kept");
  EXPECT_EQ(win->FileName, path("a.zub"));
}

TEST_F(fw_filewindow, TheEditorFillsTheWindowAndTakesItsFocus) {
  make();
  Hwnd ed = win->Editor->HWindow;
  EXPECT_EQ(window_get_focus(), ed);
  Rect c = window_get_client_rect(win->HWindow);
  Rect er = window_get_rect(ed);
  EXPECT_EQ(er.width(), c.width());
  EXPECT_EQ(er.height(), c.height());
  headless_wm_resize(win->HWindow, 300, 200);
  headless_pump();
  c = window_get_client_rect(win->HWindow);
  er = window_get_rect(ed);
  EXPECT_EQ(er.width(), c.width());
  EXPECT_EQ(er.height(), c.height());
}

TEST_F(fw_filewindow, FindAndReplaceThroughTheSearchDialogs) {
  make();
  win->Editor->SetText("a A a\r\nab");
  auto fill = [](const char* what, const char* with, bool all, bool prompt, bool match_case) {
    return [=](Hwnd d) {
      dialog_set_item_text(d, TSearchDialog::ID_SEARCHTEXT, what);
      dialog_check_button(d, TSearchDialog::ID_CASESENSITIVE, match_case);
      if (with) {
        dialog_set_item_text(d, TSearchDialog::ID_REPLACETEXT, with);
        dialog_check_button(d, TSearchDialog::ID_REPLACEALL, all);
        dialog_check_button(d, TSearchDialog::ID_PROMPTONREPLACE, prompt);
      }
      msg_post(d, WM_COMMAND, IDOK, 0);
    };
  };
  int s = 0, e = 0;
  steps = {fill("A", nullptr, false, false, true)};
  command(CM_EDITFIND);
  win->Editor->GetSelection(s, e);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(2, 3));
  steps = {press(IDOK)};
  command(CM_EDITFINDNEXT);  // a miss: the box, the selection stays
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("\"A\""), std::string::npos);
  win->Editor->GetSelection(s, e);
  EXPECT_EQ(std::make_pair(s, e), std::make_pair(2, 3));
  // Replace all, the new text holding the old: every one once, no box.
  win->Editor->SetSelection(0, 0);
  boxes.clear();
  steps = {fill("a", "aa", true, false, false)};
  command(CM_EDITREPLACE);
  EXPECT_EQ(text(), "aa aa aa\r\naab");
  EXPECT_TRUE(boxes.empty());
  // With the prompt: Yes, No, then Cancel stops.
  win->Editor->SetSelection(0, 0);
  steps = {fill("aa", "b", true, true, false), press(IDYES), press(IDNO), press(IDCANCEL)};
  command(CM_EDITREPLACE);
  EXPECT_EQ(text(), "b aa aa\r\naab");
  EXPECT_TRUE(steps.empty());
  // An empty search text finds nothing, and a replace-all cannot spin on it.
  boxes.clear();
  steps = {fill("", "x", true, false, false), press(IDOK)};
  command(CM_EDITREPLACE);
  EXPECT_EQ(text(), "b aa aa\r\naab");
  EXPECT_EQ(boxes.size(), 1u);
}

}  // namespace
}  // namespace wintest
