// Documents: byte-exact load and save, the atomic writer's guarantees, bad
// files, the command line, untitled names, the save prompt, recent files.
#include <sys/stat.h>
#include <unistd.h>

#include "platform/controls/edit_model.h"
#include "tests/editor/editor_fixture.h"

namespace edtest {
namespace {

// Drives the whole editor from outside with commands, keys and typed text, then compares files on
// disk, titles, open documents and the texts of boxes. Replies must be in the queue before the
// command that opens a box, since the box is answered while that command or the Pump after it
// runs; with an empty queue Respond cancels the box. Pump lets posted messages arrive before the
// results are checked. The later fixtures do the same for two views of one document and for the
// open dialog.
class DocumentTest : public EditorTest {
 protected:
  bool Open(const std::string& path) { return app_->OpenDocumentFile(path) != nullptr; }
  void SaveNow() {
    app_->RouteCommand(57603);
    Pump();
  }
  // Read from the disk and not from the app, so a list kept only in memory does not pass for a
  // written one.
  std::string Profile() { return read_file(dir_ + "/config/velmora/zubedit.ini"); }
};

TEST_F(DocumentTest, SavedAndReopenedByteForByte) {
  // Mixed line ends, bytes above 0x7F and a zero byte. The zero is added as a string of one
  // because a literal converted to std::string would end at it.
  const std::string bytes = std::string("a\r\nlone\nfin\xE9\x80\xFF") + std::string(1, '\0') + "end";
  write_file(Path("t.zub"), bytes);
  ASSERT_TRUE(Start(Path("t.zub")));
  EXPECT_EQ(Text(), bytes);
  EXPECT_EQ(Doc()->GetTitle(), "t.zub");
  plat::edit_set_sel(Edit(), plat::kEditToEnd, plat::kEditToEnd);
  plat::headless_type("!");
  Pump();
  EXPECT_TRUE(Doc()->IsModified());
  Key(plat::VK_F2);
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_EQ(read_file(Path("t.zub")), bytes + "!");
  EXPECT_TRUE(boxes_.empty());
}

TEST_F(DocumentTest, SaveKeepsModeWritesThroughLinksLeavesNoTemporary) {
  write_file(Path("real.zub"), "old");
  chmod(Path("real.zub").c_str(), 0640);
  ASSERT_EQ(symlink("real.zub", Path("link.zub").c_str()), 0);
  ASSERT_TRUE(Start(Path("link.zub")));
  plat::headless_type("x");
  Pump();
  SaveNow();
  struct stat st;
  ASSERT_EQ(lstat(Path("link.zub").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(stat(Path("real.zub").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(read_file(Path("real.zub")), "xold");
  int entries = 0;
  // Only files and links directly in dir_ count, so the profile in its config folder does not.
  // real.zub and link.zub make 2; a temporary file left by the save would make 3.
  for (auto& e : std::filesystem::directory_iterator(dir_)) entries += e.is_regular_file() || e.is_symlink();
  EXPECT_EQ(entries, 2);
  // The same file under another name brings back its document.
  ed::CDocument* doc = Doc();
  ASSERT_EQ(chdir(dir_.c_str()), 0);
  EXPECT_TRUE(Open("./real.zub"));
  EXPECT_EQ(Doc(), doc);
  EXPECT_EQ(app_->DocTemplate()->Documents().size(), 1u);
}

TEST_F(DocumentTest, FailedSaveKeepsTheOldFileAndTheModifiedState) {
  write_file(Path("f.zub"), "old");
  ASSERT_TRUE(Start(Path("f.zub")));
  plat::headless_type("x");
  Pump();
  // A folder that is not there: the temporary file cannot be made.
  EXPECT_FALSE(Doc()->DoSave(Path("gone/f.zub")));
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("gone/f.zub"), std::string::npos);
  EXPECT_EQ(read_file(Path("f.zub")), "old");
  // The typed text is still only in memory, so the document has to stay modified under its old
  // path, or closing it would lose the x without a question.
  EXPECT_TRUE(Doc()->IsModified());
  EXPECT_EQ(Doc()->GetPathName(), Path("f.zub"));
}

TEST_F(DocumentTest, BadFilesAreRefusedWithABox) {
  ASSERT_TRUE(Start());
  // Opening a fifo to read normally waits for a writer, and none comes here, so the editor has to
  // refuse it without blocking.
  ASSERT_EQ(mkfifo(Path("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(Path("dir"));
  write_file(Path("big.zub"), std::string(200, 'x'));
  size_t docs = app_->DocTemplate()->Documents().size();
  EXPECT_FALSE(Open(Path("fifo")));
  EXPECT_FALSE(Open(Path("dir")));
  EXPECT_FALSE(Open(Path("missing.zub")));
  plat::edit_set_capacity_for_tests(100);
  EXPECT_FALSE(Open(Path("big.zub")));
  plat::edit_set_capacity_for_tests(0);
  // One box per refusal in the order of the calls: fifo, dir, missing.zub, then big.zub with its
  // 200 bytes over the capacity of 100.
  ASSERT_EQ(boxes_.size(), 4u);
  EXPECT_EQ(boxes_[3], "The file is too large to open.");
  EXPECT_NE(boxes_[2].find("No such file"), std::string::npos);
  EXPECT_EQ(app_->DocTemplate()->Documents().size(), docs);
}

TEST_F(DocumentTest, CommandLineIsOneNameAndAMissingFileLeavesMenu2) {
  write_file(Path("a b"), "spaced");
  app_->m_exeDir = dir_;
  char arg0[] = "zubedit";
  std::string a = Path("a"), b = "b";
  // Run joins the arguments; InitInstance runs through it.
  app_->m_lpCmdLine = a + " " + b;
  // The command line is dir_/a b without quotes; cut at the space it would name a file that does
  // not exist.
  ASSERT_TRUE(app_->InitInstance());
  Pump();
  (void)arg0;
  EXPECT_EQ(Text(), "spaced");
  EXPECT_EQ(Doc()->GetTitle(), "a b");
}

TEST_F(DocumentTest, MissingFileOnTheCommandLine) {
  ASSERT_TRUE(Start(Path("nope.zub")));
  EXPECT_EQ(boxes_.size(), 1u);
  EXPECT_EQ(View(), nullptr);
  EXPECT_EQ(plat::menu_item_count(plat::window_get_menu(FrameWnd())), 3);
}

TEST_F(DocumentTest, UntitledNamesAreNeverReused) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(Doc()->GetTitle(), "source1");
  Key('N', plat::HEADLESS_CONTROL);
  EXPECT_EQ(Doc()->GetTitle(), "source2");
  // source2 is closed here, yet the next new document is source3: the number goes by documents
  // made, not by those open.
  app_->RouteCommand(57602);
  Pump();
  Key('N', plat::HEADLESS_CONTROL);
  EXPECT_EQ(Doc()->GetTitle(), "source3");
}

TEST_F(DocumentTest, SavePromptBranches) {
  ASSERT_TRUE(Start());
  plat::headless_type("x");
  Pump();
  // Cancel keeps it; No drops it. The box wears the program's grey.
  replies_.push_back([](plat::Hwnd box) {
    plat::window_update(box);
    EXPECT_EQ(plat::headless_capture(box, true).at(2, 2), 0xC0C0C0u);
    plat::msg_post(box, plat::WM_COMMAND, plat::IDCANCEL, 0);
  });
  app_->RouteCommand(57602);
  Pump();
  ASSERT_NE(View(), nullptr);
  EXPECT_EQ(boxes_.back(), "Save changes to source1?");
  replies_.push_back(Answer(plat::IDNO));
  app_->RouteCommand(57602);
  Pump();
  EXPECT_EQ(View(), nullptr);
  // Yes on an untitled one asks for a name, proposing title + ".zub".
  app_->OnFileNew();
  plat::headless_type("y");
  Pump();
  // Two replies for one command, used in order: the question first, then the file dialog. The name
  // is typed without an extension and the file gets .zub.
  replies_.push_back(Answer(plat::IDYES));
  replies_.push_back(TypeName(Path("saved")));
  app_->RouteCommand(57602);
  Pump();
  EXPECT_EQ(View(), nullptr);
  EXPECT_EQ(read_file(Path("saved.zub")), "y");
}

TEST_F(DocumentTest, ExitStopsAtTheSecondDocumentsCancel) {
  ASSERT_TRUE(Start());
  plat::headless_type("1");
  Pump();
  app_->OnFileNew();
  plat::headless_type("2");
  Pump();
  // The first document is answered No and the second Cancel. Both are still open afterwards, so a
  // No drops nothing while a later question can stop the exit, and the next exit needs two replies
  // again.
  replies_.push_back(Answer(plat::IDNO));
  replies_.push_back(Answer(plat::IDCANCEL));
  app_->RouteCommand(57665);
  Pump();
  EXPECT_EQ(boxes_.size(), 2u);
  EXPECT_TRUE(plat::window_is(FrameWnd()));
  EXPECT_EQ(app_->DocTemplate()->Documents().size(), 2u);
  replies_.push_back(Answer(plat::IDNO));
  replies_.push_back(Answer(plat::IDNO));
  plat::headless_wm_close(FrameWnd());
  Pump();
  EXPECT_TRUE(app_->QuitPosted() || !app_->m_pMainWnd);
}

TEST_F(DocumentTest, SaveAsOntoAnotherOpenDocumentIsRefused) {
  write_file(Path("one.zub"), "1");
  ASSERT_TRUE(Start(Path("one.zub")));
  app_->OnFileNew();
  replies_.push_back(TypeName(Path("one.zub")));
  // If the question is not asked, this reply stays in the queue and goes with the test. Either way
  // the refusal has to be the last box and one.zub has to keep its 1.
  replies_.push_back(Answer(plat::IDYES));  // the replace question, if asked
  app_->RouteCommand(57604);
  Pump();
  EXPECT_EQ(read_file(Path("one.zub")), "1");
  ASSERT_FALSE(boxes_.empty());
  EXPECT_NE(boxes_.back().find("open in another window"), std::string::npos);
}

TEST_F(DocumentTest, RecentFilesKeepFourNewestFirstInTheProfile) {
  ASSERT_TRUE(Start());
  for (const char* n : {"1.zub", "2.zub", "3.zub", "4.zub", "a&b.zub"}) {
    write_file(Path(n), n);
    ASSERT_TRUE(Open(Path(n)));
  }
  EXPECT_EQ(Profile(), "[Recent File List]\nFile1=" + Path("a&b.zub") + "\nFile2=" + Path("4.zub") +
                           "\nFile3=" + Path("3.zub") + "\nFile4=" + Path("2.zub") + "\n");
  struct stat st;
  ASSERT_EQ(stat((dir_ + "/config/velmora").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // Reopening moves it first; the menu shows '&' doubled.
  ASSERT_TRUE(Open(Path("3.zub")));
  // The order is now 3.zub, a&b.zub, 4.zub, 2.zub, so 57617 is the second entry and 57618, used
  // below, the third.
  EXPECT_EQ(app_->RecentFiles()->Paths()[0], Path("3.zub"));
  uint32_t file = plat::menu_get_sub_menu(plat::window_get_menu(FrameWnd()), 0);
  plat::msg_send(FrameWnd(), plat::WM_INITMENUPOPUP, file, 0);
  EXPECT_EQ(plat::menu_get_string(file, 57617, plat::MF_BYCOMMAND), "&2 " + std::string(Path("a&&b.zub")));
  // An entry whose file went is dropped after its box.
  std::filesystem::remove(Path("4.zub"));
  size_t boxes = boxes_.size();
  app_->RouteCommand(57618);
  Pump();
  EXPECT_EQ(boxes_.size(), boxes + 1);
  EXPECT_EQ(app_->RecentFiles()->Paths().size(), 3u);
  // A name with a line end is never stored; a fresh start reads the list.
  write_file(Path("x\ny"), "");
  ASSERT_TRUE(Open(Path("x\ny")));
  EXPECT_EQ(Profile().find("x\ny"), std::string::npos);
  // The old app goes before the backend is set up again. The new one shares only the files on disk
  // with it, so its 3 names come from the profile.
  app_.reset();
  plat::headless_init();
  app_ = std::make_unique<ed::CZubEditApp>();
  ed::zubedit_add_resources();
  ASSERT_TRUE(Start());
  EXPECT_EQ(app_->RecentFiles()->Paths().size(), 3u);
}

}  // namespace
}  // namespace edtest

namespace edtest {
namespace {

class TwoViewsTest : public EditorTest {};

// Typing in one view shows in the other (its selection shifted) and is saved.
TEST_F(TwoViewsTest, ViewsShareTheDocumentsText) {
  write_file(Path("two.zub"), "hello world");
  ASSERT_TRUE(Start(Path("two.zub")));
  ed::CZubEditView* first = View();
  // Selects world, 6 to 11. The four characters of "say " typed in front of it in the other view
  // move it to 10 to 15.
  plat::edit_set_sel(first->m_hWnd, 6, 11);
  Pump();
  // Taken to compare pixels later: the text alone would not show that the first view was
  // repainted.
  plat::Surface before = plat::headless_capture(first->m_hWnd, true);
  app_->RouteCommand(57648);
  Pump();
  ed::CZubEditView* second = View();
  ASSERT_NE(second, first);
  EXPECT_EQ(Doc()->Views().size(), 2u);
  EXPECT_EQ(plat::window_get_text(second->GetParentFrame()->m_hWnd), "two.zub:2");
  EXPECT_EQ(plat::window_get_text(first->GetParentFrame()->m_hWnd), "two.zub:1");
  plat::edit_set_sel(second->m_hWnd, 0, 0);
  plat::headless_type("say ");
  Pump();
  EXPECT_EQ(std::string(plat::edit_text(first->m_hWnd)), "say hello world");
  uint32_t s, e;
  plat::edit_get_sel(first->m_hWnd, &s, &e);
  EXPECT_EQ(s, 10u);
  EXPECT_EQ(e, 15u);
  EXPECT_TRUE(Doc()->IsModified());
  // The other view shows it on the screen too.
  app_->m_pMainWnd->ActivateChild(first->GetParentFrame());
  Pump();
  EXPECT_EQ(View(), first);
  plat::Surface after = plat::headless_capture(first->m_hWnd, true);
  EXPECT_NE(before.pixels, after.pixels);
  plat::headless_snapshot(FrameWnd(), "/tmp/zubedit-twoviews.png");
  // Makes a third view, so 2 remain after the close below; the save made from it writes the text
  // typed in the second.
  app_->RouteCommand(57648);
  Pump();
  Key(plat::VK_F2);
  EXPECT_EQ(read_file(Path("two.zub")), "say hello world");
  // Closing one of the views leaves the document open.
  app_->m_pMainWnd->MDIGetActive()->CloseFrame();
  Pump();
  EXPECT_EQ(app_->DocTemplate()->Documents().size(), 1u);
  EXPECT_EQ(Doc()->Views().size(), 2u);
}

}  // namespace
}  // namespace edtest

namespace edtest {
namespace {

class OpenDialogTest : public EditorTest {};

TEST_F(OpenDialogTest, OpenAsksWithTheZubPatternAndOpensTheChoice) {
  write_file(Path("pick.zub"), "picked");
  ASSERT_TRUE(Start());
  EXPECT_FALSE(Doc()->IsModified());
  std::string shown;
  // The reply runs inside Key, so shown can be captured by reference and is filled before the
  // check. The field is read before the name replaces the pattern.
  replies_.push_back([&](plat::Hwnd dlg) {
    shown = plat::dialog_get_item_text(dlg, 100);
    plat::dialog_set_item_text(dlg, 100, Path("pick.zub"));
    plat::msg_post(dlg, plat::WM_COMMAND, plat::IDOK, 0);
  });
  Key('O', plat::HEADLESS_CONTROL);
  EXPECT_EQ(shown, "*.zub");
  EXPECT_EQ(Doc()->GetTitle(), "pick.zub");
  EXPECT_EQ(Text(), "picked");
  EXPECT_FALSE(Doc()->IsModified());
  EXPECT_TRUE(plat::window_is_enabled(FrameWnd()));
}

TEST_F(OpenDialogTest, AnUnwritableProfileStaysInMemoryWithOneLine) {
  // A regular file where the folder belongs makes its creation fail for every user, root included,
  // which permission bits would not.
  write_file(Path("config"), "a file where the folder should be");
  write_file(Path("k.zub"), "k");
  ASSERT_TRUE(Start());
  testing::internal::CaptureStderr();
  ASSERT_TRUE(app_->OpenDocumentFile(Path("k.zub")));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("zubedit.ini"), std::string::npos);
  EXPECT_EQ(app_->RecentFiles()->Paths().size(), 1u);
}

}  // namespace
}  // namespace edtest
