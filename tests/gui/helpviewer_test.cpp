// The help viewer: its command line, where it finds a file, and the window
// and search dialog on a small help file, headless.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dlg_fixture.h"
#include "platform/edit.h"
#include "platform/help/viewer/viewer.h"
#include "platform/process.h"

namespace fs = std::filesystem;
using namespace wintest;

namespace {

// Checks the help viewer from its argument words to what its window shows. A four-topic help file
// is written to a temporary directory, start() parses the words and runs the application's
// start-up, and the tests read captions, text and list boxes through window messages. A modal
// dialog or message box opens inside start(), so its responder has to be set beforehand; it
// gathers values into locals that are checked once start() returns. In the sample, "listes"
// belongs to two topics and the other keywords to one each, which decides between showing a topic
// at once and opening the search.
const char kFixture[] =
    "ZUBHELP 1\r\n"
    "@topic contents Sommaire\r\n"
    "car, cdr, cons\r\n"
    "@topic car La fonction car\r\n"
    "@key car\r\n"
    "@key listes\r\n"
    "@context 100\r\n"
    "(car l) rend le premier \xE9l\xE9ment.\r\n"
    "@topic cdr La fonction cdr\r\n"
    "@key cdr\r\n"
    "@key listes\r\n"
    "@context 0x1F\r\n"
    "(cdr l) rend le reste.\r\n"
    "@topic cons La fonction cons\r\n"
    "@key cons\r\n"
    "(cons a l)\r\n";

// Holds one application at a time over the temporary help file. window() and the helpers built on
// it need start() to have run first.
class HelpViewerTest : public DlgTest {
 protected:
  void SetUp() override {
    DlgTest::SetUp();
    char tmpl[] = "/tmp/zub-helpviewer-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    root_ = tmpl;
    file_ = root_ + "/zub.hlp";
    // Binary mode keeps the CRLF line ends and the code page bytes as they are written above.
    std::ofstream(file_, std::ios::binary) << kFixture;
    helpviewer_add_resources(module);
  }
  void TearDown() override {
    // The application goes while the base fixture is still set up, and the files go last.
    app_.reset();
    DlgTest::TearDown();
    fs::remove_all(root_);
  }
  // Starts the viewer as zubhelp does with these arguments.
  void start(const std::vector<std::string>& words) {
    HelpViewerArgs args;
    std::string error;
    ASSERT_TRUE(helpviewer_parse_args(words, &args, &error)) << error;
    app_ = std::make_unique<HelpViewerApp>(module, args);
    app_->InitInstance();
    headless_pump();
  }
  // Gives 0 when the application made no window, as after the box for a missing file.
  Hwnd window() const { return app_->Window() ? static_cast<Hwnd>(app_->Window()->HWindow) : 0; }
  std::string caption() const { return window_get_text(window()); }
  static std::vector<std::string> list(Hwnd dlg, int id) {
    std::vector<std::string> out;
    int n = int(dialog_send_item_message(dlg, id, LB_GETCOUNT));
    for (int i = 0; i < n; ++i) {
      // The message copies the entry into this buffer, so an entry must stay below 256 bytes with
      // its terminator.
      char buf[256] = {};
      dialog_send_item_message(dlg, id, LB_GETTEXT, WParam(i), reinterpret_cast<LParam>(buf));
      out.push_back(buf);
    }
    return out;
  }
  void click(int id) {
    Hwnd b = dialog_item(window(), id);
    Rect r = window_get_client_rect(b);
    // Clicks the middle of the button in screen coordinates, so the command comes by way of the
    // mouse and not from a message sent directly.
    headless_click(window_client_to_screen(b, Point{r.width() / 2, r.height() / 2}));
    headless_pump();
  }
  // The cast to 16 bits with sign turns an answer of 0xFFFF into -1, which stands for no
  // selection.
  static int selected(Hwnd dlg, int id) { return int(int16_t(dialog_send_item_message(dlg, id, LB_GETCURSEL))); }
  std::string root_, file_;
  std::unique_ptr<HelpViewerApp> app_;
};

TEST(HelpViewerArgs, TheFourFormsAndNothingElse) {
  struct Case {
    std::vector<std::string> words;
    bool ok;
    HelpViewerArgs::Mode mode;
    std::string key, file;
    uint32_t context;
  } cases[] = {
      {{"-k", "car", "--", "/a/z.hlp"}, true, HelpViewerArgs::kKey, "car", "/a/z.hlp", 0},
      {{"-k", "-x", "--", "-f"}, true, HelpViewerArgs::kKey, "-x", "-f", 0},
      {{"-k", "", "--", "z.hlp"}, true, HelpViewerArgs::kKey, "", "z.hlp", 0},
      {{"-i", "--", "z.hlp"}, true, HelpViewerArgs::kContents, "", "z.hlp", 0},
      {{"-c", "57601", "--", "z.hlp"}, true, HelpViewerArgs::kContext, "", "z.hlp", 57601},
      {{"-c", "0xE141", "--", "z.hlp"}, true, HelpViewerArgs::kContext, "", "z.hlp", 0xE141},
      {{"-u"}, true, HelpViewerArgs::kUsing, "", "", 0},
      {{"-c", "abc", "--", "z.hlp"}, false, HelpViewerArgs::kContents, "", "", 0},
      {{"-k", "car", "z.hlp"}, false, HelpViewerArgs::kContents, "", "", 0},
      {{"-i", "z.hlp"}, false, HelpViewerArgs::kContents, "", "", 0},
      {{"-u", "z.hlp"}, false, HelpViewerArgs::kContents, "", "", 0},
      {{}, false, HelpViewerArgs::kContents, "", "", 0},
  };
  for (const Case& c : cases) {
    HelpViewerArgs a;
    std::string error;
    ASSERT_EQ(helpviewer_parse_args(c.words, &a, &error), c.ok) << c.words.size();
    // A refused row is checked only for the usage text; its mode, key, file and context columns
    // are fillers.
    if (!c.ok) {
      EXPECT_NE(error.find("usage"), std::string::npos);
      continue;
    }
    EXPECT_EQ(a.mode, c.mode);
    EXPECT_EQ(a.key, c.key);
    EXPECT_EQ(a.file, c.file);
    EXPECT_EQ(a.context, c.context);
  }
}

TEST_F(HelpViewerTest, AFileIsLookedForInTheDataDirectories) {
  for (const char* d : {"/home/velmora", "/one/velmora", "/two/velmora"}) fs::create_directories(root_ + d);
  std::ofstream(root_ + "/two/velmora/a.hlp") << "x";
  // b.hlp lies in two directories to test the order, while a.hlp lies only in the last one, so the
  // search must go on past the earlier entries.
  std::ofstream(root_ + "/one/velmora/b.hlp") << "x";
  std::ofstream(root_ + "/home/velmora/b.hlp") << "x";
  setenv("XDG_DATA_HOME", (root_ + "/home").c_str(), 1);
  setenv("XDG_DATA_DIRS", ("rel:" + root_ + "/one/:" + root_ + "/two").c_str(), 1);
  EXPECT_EQ(helpviewer_locate(file_), file_) << "as given";
  // The path given does not exist, so the file's own name is looked up under velmora in each data
  // directory.
  EXPECT_EQ(helpviewer_locate("/C/DOC/a.hlp"), root_ + "/two/velmora/a.hlp");
  EXPECT_EQ(helpviewer_locate("/C/DOC/b.hlp"), root_ + "/home/velmora/b.hlp") << "the user's first";
  // An empty string is the answer for a file found nowhere.
  EXPECT_EQ(helpviewer_locate("/C/DOC/c.hlp"), "");
  EXPECT_EQ(helpviewer_locate(root_ + "/one/velmora"), "") << "a directory is no file";
  unsetenv("XDG_DATA_HOME");
  unsetenv("XDG_DATA_DIRS");
}

TEST_F(HelpViewerTest, AKeyWithOneTopicShowsIt) {
  // "CA" matches car without regard to case, and neither cdr nor cons. One keyword with one topic
  // needs no search dialog.
  start({"-k", "CA", "--", file_});
  EXPECT_EQ(caption(), "Help - La fonction car");
  EXPECT_EQ(app_->Window()->TopicText(), "(car l) rend le premier \xE9l\xE9ment.\r\n");
  EXPECT_EQ(window_get_long(dialog_item(window(), HelpWindow::ID_TEXT), GWL_STYLE) & ES_READONLY, LParam(ES_READONLY));
  EXPECT_TRUE(window_is_enabled(dialog_item(window(), HelpWindow::ID_BACK))) << "back to the contents";
  headless_snapshot(window(), "helpviewer_topic.png");
}

TEST_F(HelpViewerTest, AKeyWithTwoTopicsOpensTheSearchOnIt) {
  std::vector<std::string> keywords, topics;
  std::string key;
  int keyword = -1;
  // Runs while the search dialog is open inside start(), so the dialog's state is read here,
  // before it is closed.
  headless_set_modal_responder([&](Hwnd dlg) {
    key = dialog_get_item_text(dlg, HelpSearchDialog::ID_KEY);
    keywords = list(dlg, HelpSearchDialog::ID_KEYWORDS);
    keyword = selected(dlg, HelpSearchDialog::ID_KEYWORDS);
    topics = list(dlg, HelpSearchDialog::ID_TOPICS);
    headless_pump();
    headless_snapshot(dlg, "helpviewer_search.png");
    // The second topic, then Show.
    dialog_send_item_message(dlg, HelpSearchDialog::ID_TOPICS, LB_SETCURSEL, 1);
    // IDOK stands for the Show button and ends the dialog with the second topic chosen.
    msg_send(dlg, WM_COMMAND, IDOK, 0);
  });
  start({"-k", "list", "--", file_});
  EXPECT_EQ(key, "list");
  EXPECT_EQ(keywords, (std::vector<std::string>{"car", "cdr", "cons", "listes"}));
  // The list holds all four keywords, not just the matches, and the selection sits on "listes" at
  // index 3.
  EXPECT_EQ(keyword, 3);
  EXPECT_EQ(topics, (std::vector<std::string>{"La fonction car", "La fonction cdr"}));
  EXPECT_EQ(caption(), "Help - La fonction cdr");
  // Back goes to the contents shown first.
  click(HelpWindow::ID_BACK);
  EXPECT_EQ(caption(), "Help - Sommaire");
  // The contents were the only earlier page, so after one step back there is nothing left to
  // return to.
  EXPECT_FALSE(window_is_enabled(dialog_item(window(), HelpWindow::ID_BACK)));
  click(HelpWindow::ID_CONTENTS);
  EXPECT_EQ(caption(), "Help - Sommaire");
}

TEST_F(HelpViewerTest, TypingSelectsTheFirstKeywordStartingWithIt) {
  std::vector<std::pair<int, std::vector<std::string>>> seen;
  int count = -1;
  headless_set_modal_responder([&](Hwnd dlg) {
    count = int(dialog_send_item_message(dlg, HelpSearchDialog::ID_KEYWORDS, LB_GETCOUNT));
    seen.push_back({selected(dlg, HelpSearchDialog::ID_KEYWORDS), list(dlg, HelpSearchDialog::ID_TOPICS)});
    // Typed keys go to the window with the focus, so the key field gets it first.
    window_set_focus(dialog_item(dlg, HelpSearchDialog::ID_KEY));
    for (const char* typed : {"c", "cd", "x"}) {
      // Clears the field between rounds; otherwise "cd" typed after "c" would make "ccd".
      dialog_set_item_text(dlg, HelpSearchDialog::ID_KEY, "");
      headless_type(typed);
      headless_pump();
      seen.push_back({selected(dlg, HelpSearchDialog::ID_KEYWORDS), list(dlg, HelpSearchDialog::ID_TOPICS)});
    }
    // Nothing to show: Show beeps and the dialog stays, Cancel ends it.
    headless_clear_records();
    msg_send(dlg, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(headless_beeps().size(), 1u);
    EXPECT_TRUE(window_is(dlg));
    msg_send(dlg, WM_COMMAND, IDCANCEL, 0);
  });
  start({"-k", "", "--", file_});
  EXPECT_EQ(count, 4) << "the empty key lists every keyword";
  using V = std::vector<std::string>;
  // One entry from the opening state and one for each of the three typed strings.
  ASSERT_EQ(seen.size(), 4u);
  EXPECT_EQ(seen[0], (std::pair<int, V>{0, V{"La fonction car"}}));
  EXPECT_EQ(seen[1], (std::pair<int, V>{0, V{"La fonction car"}}));
  EXPECT_EQ(seen[2], (std::pair<int, V>{1, V{"La fonction cdr"}}));
  // No keyword starts with "x", so nothing is selected and the topic list is emptied too.
  EXPECT_EQ(seen[3], (std::pair<int, V>{-1, V{}}));
  EXPECT_EQ(caption(), "Help - Sommaire") << "cancelled: the contents stay";
}

TEST_F(HelpViewerTest, AContextShowsItsTopicElseTheContents) {
  struct Case {
    std::vector<std::string> words;
    std::string caption;
  } cases[] = {
      {{"-c", "31", "--", file_}, "Help - La fonction cdr"},
      {{"-c", "0x64", "--", file_}, "Help - La fonction car"},
      {{"-c", "999", "--", file_}, "Help - Sommaire"},
      {{"-i", "--", file_}, "Help - Sommaire"},
      {{"-u"}, "Help - Using Help"},
  };
  // 31 is the file's 0x1F and 0x64 is its 100, so either notation reaches the topic. 999 is not in
  // the file and falls back to the contents.
  for (const Case& c : cases) {
    start(c.words);
    EXPECT_EQ(caption(), c.caption);
    window_destroy(window());
    // start() builds a new application before the assignment would drop the old one, so the old
    // one is ended here first.
    app_.reset();
  }
}

TEST_F(HelpViewerTest, AMissingOrMalformedFileIsABox) {
  std::ofstream(root_ + "/bad.hlp") << "ZUBHELP 1\n@topic a A\n@link b\n";
  struct Case {
    std::string file, text;
  } cases[] = {
      {root_ + "/none.hlp", "The help file " + root_ + "/none.hlp cannot be found."},
      {root_ + "/bad.hlp", "The help file " + root_ + "/bad.hlp is not valid:\nline 3: unknown directive @link."},
  };
  for (const Case& c : cases) {
    std::string text;
    headless_set_modal_responder([&](Hwnd dlg) {
      if (auto info = message_box_info(dlg)) text = info->text;
      // The box is modal, so start() returns only after it has been ended.
      dialog_end(dlg, IDOK);
    });
    start({"-i", "--", c.file});
    EXPECT_EQ(text, c.text);
    EXPECT_EQ(window(), 0u) << "no window after the box";
    app_.reset();
  }
}

#ifdef ZUB_HELP_PROGRAM
TEST_F(HelpViewerTest, TheProgramEndsWithStatusZeroAfterItsBox) {
  // The child inherits this setting; it is unset right after the start so that later tests do not
  // see it.
  setenv("ZUB_PLATFORM", "headless", 1);
  pid_t pid = process_spawn({ZUB_HELP_PROGRAM, "-i", "--", root_ + "/none.hlp"}, {}, {ProcessOutput::kCapture});
  unsetenv("ZUB_PLATFORM");
  ProcessStatus st;
  ASSERT_TRUE(process_wait(pid, 20000, &st));
  EXPECT_TRUE(st.exited_ok()) << st.wait_status;
  // Run headless, the program's box text can be read on its standard error.
  EXPECT_NE(st.err.find("none.hlp cannot be found"), std::string::npos) << st.err;
  pid = process_spawn({ZUB_HELP_PROGRAM, "-x"}, {}, {ProcessOutput::kCapture});
  ASSERT_TRUE(process_wait(pid, 20000, &st));
  EXPECT_EQ(WEXITSTATUS(st.wait_status), 2) << "a wrong command line is a usage error";
}
#endif

}  // namespace
