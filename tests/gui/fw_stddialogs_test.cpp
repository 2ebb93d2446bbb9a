// The standard dialogs, answered by the modal responder: the file dialog
// on a scratch directory (patterns, listing, entering directories, the
// answer, Cancel, the overwrite prompt, a default extension), the input
// dialog's limit, and the search record in and out of both search forms.
#include <cstring>

#include "fw_files_fixture.h"

namespace wintest {
namespace {

// Each test queues its script in `steps` before it runs a dialog, and the fixture's responder
// takes one step from the front for each modal loop that starts. A box raised while a dialog's
// step is still running therefore takes the next step in the queue, so the order of the list is
// the order in which the loops open. Inside a step, msg_send finishes the command before the next
// line inspects the dialog, while msg_post leaves the closing command for the loop to find after
// the step returns. What exec returns and what the caller's string or record then holds are the
// results checked.
class fw_stddialogs : public FilesTest {
 protected:
  // The base goes first because it makes the directory that put and path build on. The names mix
  // upper and lower case, with and without a dot, so that filtering and sorting give
  // distinguishable rows.
  void SetUp() override {
    FilesTest::SetUp();
    put("a.zub", "a");
    put("b.txt", "b");
    put("README", "r");
    put(".hidden", "h");
    std::filesystem::create_directory(path("sub"));
    std::filesystem::create_directory(path("Lib"));
    put("sub/c.zub", "c");
  }
  // `p` goes in as the starting directory or pattern and comes out as the chosen path on OK.
  int open(std::string& p, int form = SD_FILEOPEN) { return exec(new TFileDialog(nullptr, form, p)); }
};

// In "a?.z*" the question mark takes exactly one character: "ab.zub" fits, but in "a.zub" it uses
// up the dot and the pattern's own dot then meets "z". A semicolon separates alternatives, with
// blanks after it skipped, and an empty pattern matches nothing.
TEST(fw_filedialog_match, PatternsIgnoreCaseAndStarDotStarTakesEveryName) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"*.ZUB", "a.zub", true},   {"*.zub", "b.txt", false},   {"*.*", "README", true},
      {"*", ".x", true},          {"a?.z*", "ab.zub", true},   {"a?.z*", "a.zub", false},
      {"*.txt; *.zub", "a.zub", true}, {"*.txt;*.doc", "a.zub", false}, {"", "a", false},
      {"*a*b", "xaxxb", true},    {"READ*", "readme", true},
  };
  for (const Case& c : cases) EXPECT_EQ(filedialog_match(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

TEST_F(fw_stddialogs, OpenListsThePatternsFilesAndTheDirectoriesAndAnswersTheAbsolutePath) {
  // Kept to prove at the end that walking through directories in the dialog leaves the process's
  // own current directory alone.
  std::string cwd = std::filesystem::current_path().native();
  std::string p = dir + "/*.ZUB";
  steps = {[&](Hwnd d) {
    EXPECT_EQ(window_get_text(d), "File Open");
    EXPECT_EQ(rows(d, TFileDialog::ID_FLIST), (std::vector<std::string>{"a.zub"}));
    // The pattern filters files only; directories are listed whatever it is.
    EXPECT_EQ(rows(d, TFileDialog::ID_DLIST), (std::vector<std::string>{"[..]", "[Lib]", "[sub]"}));
    EXPECT_EQ(dialog_get_item_text(d, TFileDialog::ID_FPATH), dir);
    EXPECT_EQ(dialog_get_item_text(d, TFileDialog::ID_FNAME), "*.ZUB");
    // A new pattern refilters, a directory is entered; neither ends the dialog.
    dialog_set_item_text(d, TFileDialog::ID_FNAME, "*.*");
    msg_send(d, WM_COMMAND, IDOK, 0);
    // README comes last, so the order ignores case: by byte value its capital R would sort before
    // "a.zub". The dot file stays out even under "*.*".
    EXPECT_EQ(rows(d, TFileDialog::ID_FLIST), (std::vector<std::string>{"a.zub", "b.txt", "README"}));
    dialog_set_item_text(d, TFileDialog::ID_FNAME, "sub");
    msg_send(d, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(dialog_get_item_text(d, TFileDialog::ID_FPATH), dir + "/sub");
    EXPECT_EQ(rows(d, TFileDialog::ID_FLIST), (std::vector<std::string>{"c.zub"}));
    EXPECT_EQ(rows(d, TFileDialog::ID_DLIST), (std::vector<std::string>{"[..]"}));
    // The pattern outlives the change of directory and replaces the typed "sub".
    EXPECT_EQ(dialog_get_item_text(d, TFileDialog::ID_FNAME), "*.*");
    // The name is relative to the directory now shown, dir/sub, and the answer must come back with
    // the ".." resolved.
    choose("../sub/c.zub")(d);
  }};
  EXPECT_EQ(open(p), IDOK);
  EXPECT_EQ(p, dir + "/sub/c.zub");
  EXPECT_EQ(std::filesystem::current_path().native(), cwd);
  EXPECT_TRUE(steps.empty());
}

TEST_F(fw_stddialogs, TheListsPickFilesAndADoubleClickEntersADirectory) {
  // A bare directory with no pattern starts the dialog on "*.*", as the name field shows below.
  std::string p = dir;
  steps = {[&](Hwnd d) {
    Hwnd dirs = dialog_item(d, TFileDialog::ID_DLIST), files = dialog_item(d, TFileDialog::ID_FLIST);
    // Row 2 is [sub], after [..] and [Lib]. LB_SETCURSEL does not notify the parent, so the test
    // sends the notification itself, with the list's handle in the low word and the code in the
    // high word.
    msg_send(dirs, LB_SETCURSEL, 2);
    msg_send(d, WM_COMMAND, TFileDialog::ID_DLIST, make_lparam(static_cast<uint16_t>(dirs), LBN_SELCHANGE));
    EXPECT_EQ(dialog_get_item_text(d, TFileDialog::ID_FNAME), "sub/*.*");
    msg_send(d, WM_COMMAND, TFileDialog::ID_DLIST, make_lparam(static_cast<uint16_t>(dirs), LBN_DBLCLK));
    EXPECT_EQ(dialog_get_item_text(d, TFileDialog::ID_FPATH), dir + "/sub");
    // [..] goes back up.
    msg_send(dirs, LB_SETCURSEL, 0);
    msg_send(d, WM_COMMAND, TFileDialog::ID_DLIST, make_lparam(static_cast<uint16_t>(dirs), LBN_DBLCLK));
    EXPECT_EQ(dialog_get_item_text(d, TFileDialog::ID_FPATH), dir);
    msg_send(files, LB_SETCURSEL, 1);
    msg_send(d, WM_COMMAND, TFileDialog::ID_FLIST, make_lparam(static_cast<uint16_t>(files), LBN_SELCHANGE));
    EXPECT_EQ(dialog_get_item_text(d, TFileDialog::ID_FNAME), "b.txt");
    // Posted, not sent, because a double click on a file ends the dialog as OK does.
    msg_post(d, WM_COMMAND, TFileDialog::ID_FLIST, make_lparam(static_cast<uint16_t>(files), LBN_DBLCLK));
  }};
  EXPECT_EQ(open(p), IDOK);
  EXPECT_EQ(p, dir + "/b.txt");
}

TEST_F(fw_stddialogs, CancelAnswersIdCancelAndAMissingFileOrDirectoryKeepsTheDialog) {
  std::string p = dir + "/*.*";
  steps = {press(IDCANCEL)};
  EXPECT_EQ(open(p), IDCANCEL);
  EXPECT_EQ(p, dir + "/*.*");
  // Each box is answered inside the step, so the dialog takes the next name.
  steps = {[&](Hwnd d) {
             // Sending OK opens the box in a nested loop, which takes one of the two presses
             // queued behind this step and returns before the next name is set.
             for (const char* name : {"nothing.zub", "nodir/x.zub", ""}) {
               dialog_set_item_text(d, TFileDialog::ID_FNAME, name);
               msg_send(d, WM_COMMAND, IDOK, 0);
             }
             msg_post(d, WM_COMMAND, IDCANCEL, 0);
           },
           press(IDOK), press(IDOK)};
  EXPECT_EQ(open(p), IDCANCEL);
  // Three names but two boxes: the empty name keeps the dialog open without one.
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_NE(boxes[0].find(dir + "/nothing.zub"), std::string::npos) << boxes[0];
  EXPECT_NE(boxes[1].find(dir + "/nodir"), std::string::npos) << boxes[1];
  EXPECT_TRUE(steps.empty());
}

TEST_F(fw_stddialogs, SaveAsksBeforeReplacingAndAddsTheDefaultExtension) {
  for (bool yes : {false, true}) {
    // With an empty path the dialog starts in the current directory with an empty name field.
    std::string p;
    auto* d = new TFileDialog(nullptr, SD_FILESAVE, p);
    d->PromptOverwrite = true;
    d->DefaultExt = "zub";
    boxes.clear();
    steps = {[&](Hwnd h) {
               EXPECT_EQ(window_get_text(h), "File Save As");
               EXPECT_EQ(dialog_get_item_text(h, TFileDialog::ID_FNAME), "");
               EXPECT_EQ(dialog_get_item_text(h, TFileDialog::ID_FPATH), std::filesystem::current_path().native());
               dialog_set_item_text(h, TFileDialog::ID_FNAME, dir + "/a");
               msg_send(h, WM_COMMAND, IDOK, 0);
               // After No the dialog is still open and takes another name; "new.zub" does not
               // exist, so it raises no second box. After Yes the dialog is already ending.
               if (!yes) choose(dir + "/new")(h);
             },
             press(yes ? IDYES : IDNO)};
    EXPECT_EQ(exec(d), IDOK);
    EXPECT_EQ(p, dir + (yes ? "/a.zub" : "/new.zub"));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].find(dir + "/a.zub"), std::string::npos);
  }
  // Without the option an existing file is taken at once.
  std::string p = dir + "/b.txt";
  // The only step goes to the dialog; an overwrite box would find the script empty and fail the
  // test.
  steps = {press(IDOK)};
  EXPECT_EQ(open(p, SD_FILESAVE), IDOK);
  EXPECT_EQ(p, dir + "/b.txt");
}

TEST_F(fw_stddialogs, AProgramTemplateOfTheSameNumberIsTakenFirst) {
  DialogTemplate t = dialog("Mine", {item("EDIT", "", TFileDialog::ID_FNAME, WS_BORDER, 4, 4, 80, 12),
                                     item("STATIC", "", TFileDialog::ID_FPATH, 0, 4, 20, 80, 8),
                                     item("LISTBOX", "", TFileDialog::ID_FLIST, 0, 4, 30, 40, 40),
                                     item("LISTBOX", "", TFileDialog::ID_DLIST, 0, 50, 30, 40, 40)});
  // Registered under the open form's number only, so the save form below still shows its standard
  // template.
  ASSERT_TRUE(res_add_dialog(module, SD_FILEOPEN, t));
  std::string p = dir;
  steps = {[](Hwnd d) {
    EXPECT_EQ(window_get_text(d), "Mine");
    msg_post(d, WM_COMMAND, IDCANCEL, 0);
  }};
  EXPECT_EQ(open(p), IDCANCEL);
  steps = {[](Hwnd d) {
    EXPECT_EQ(window_get_text(d), "File Save As");
    msg_post(d, WM_COMMAND, IDCANCEL, 0);
  }};
  EXPECT_EQ(open(p, SD_FILESAVE), IDCANCEL);
}

TEST_F(fw_stddialogs, TheInputDialogHoldsAtMostItsLimit) {
  std::string text = "abc";
  steps = {[](Hwnd d) {
    EXPECT_EQ(window_get_text(d), "Name");
    EXPECT_EQ(dialog_get_item_text(d, TInputDialog::ID_PROMPT), "Your &name:");
    // End puts the caret after "abc", so typing appends. With a limit of 5 only "d" and "e" fit,
    // giving "abcde".
    headless_key_press(VK_END);
    headless_type("defgh");
    headless_key_press(VK_RETURN);
  }};
  EXPECT_EQ(exec(new TInputDialog(nullptr, "Name", "Your &name:", text, 5)), IDOK);
  EXPECT_EQ(text, "abcde");
  steps = {[](Hwnd) { headless_type("zz"); headless_key_press(VK_ESCAPE); }};
  EXPECT_EQ(exec(new TInputDialog(nullptr, "Name", "Your name:", text, 5)), IDCANCEL);
  EXPECT_EQ(text, "abcde");
}

TEST_F(fw_stddialogs, TheSearchRecordGoesInAtTheStartAndOutOnOk) {
  for (int form : {SD_SEARCH, SD_REPLACE}) {
    bool replace = form == SD_REPLACE;
    TSearchStruct rec;
    std::strcpy(rec.SearchText, "old");
    std::strcpy(rec.ReplaceText, "new");
    rec.CaseSensitive = 1;
    rec.PromptOnReplace = 1;
    // Cancel runs first on the same record: the OK round still finds "old" in the field, which
    // shows that Cancel wrote nothing back.
    for (int answer : {IDCANCEL, IDOK}) {
      steps = {[&](Hwnd d) {
        EXPECT_EQ(window_get_text(d), replace ? "Replace" : "Search");
        EXPECT_EQ(dialog_get_item_text(d, 205), "Search &for:");
        EXPECT_EQ(dialog_get_item_text(d, TSearchDialog::ID_SEARCHTEXT), "old");
        EXPECT_EQ(dialog_is_button_checked(d, TSearchDialog::ID_CASESENSITIVE), 1u);
        EXPECT_EQ(dialog_get_item_text(d, TSearchDialog::ID_CASESENSITIVE), "Case &Sensitive");
        EXPECT_EQ(dialog_item(d, TSearchDialog::ID_REPLACETEXT) != 0, replace);
        if (replace) {
          EXPECT_EQ(dialog_get_item_text(d, 206), "Replace &with:");
          EXPECT_EQ(dialog_get_item_text(d, TSearchDialog::ID_REPLACETEXT), "new");
          EXPECT_EQ(dialog_get_item_text(d, TSearchDialog::ID_REPLACEALL), "&All Occurrences");
          EXPECT_EQ(dialog_get_item_text(d, TSearchDialog::ID_PROMPTONREPLACE), "&Prompt On Replace");
          EXPECT_EQ(dialog_is_button_checked(d, TSearchDialog::ID_PROMPTONREPLACE), 1u);
          // Eighty characters must come back whole, and the search text below carries a byte above
          // 0x7F that must pass unchanged.
          dialog_set_item_text(d, TSearchDialog::ID_REPLACETEXT, std::string(80, 'r'));
          dialog_check_button(d, TSearchDialog::ID_REPLACEALL, 1);
          dialog_check_button(d, TSearchDialog::ID_PROMPTONREPLACE, 0);
        }
        dialog_set_item_text(d, TSearchDialog::ID_SEARCHTEXT, "w\xE9");
        dialog_check_button(d, TSearchDialog::ID_CASESENSITIVE, 0);
        msg_post(d, WM_COMMAND, static_cast<WParam>(answer), 0);
      }};
      EXPECT_EQ(exec(new TSearchDialog(nullptr, form, rec)), answer);
    }
    EXPECT_STREQ(rec.SearchText, "w\xE9");
    EXPECT_EQ(uint16_t{rec.CaseSensitive}, 0);
    // The search form has no replace controls, so those fields keep the values they had before the
    // dialog ran.
    EXPECT_STREQ(rec.ReplaceText, replace ? std::string(80, 'r').c_str() : "new");
    EXPECT_EQ(uint16_t{rec.ReplaceAll}, replace ? 1 : 0);
    EXPECT_EQ(uint16_t{rec.PromptOnReplace}, replace ? 0 : 1);
  }
}

}  // namespace
}  // namespace wintest
