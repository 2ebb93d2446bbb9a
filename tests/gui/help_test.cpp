// The help seam and the help file format: the viewer's argument vectors
// (seen by a recorder script standing in as the viewer), reaping, and the
// parser's table.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/help.h"
#include "platform/help/helpfile.h"
#include "platform/process.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

// Runs help requests against a small shell script that stands in for the viewer and writes down
// its arguments, then checks the help file parser on text held in memory. A request starts the
// script as a child process, and recorded() waits for the file it leaves, so a test can compare
// the argument vector exactly. The parser tests need neither process nor directory: one reads a
// full sample and queries its index, the other goes through a table of bad inputs and their
// messages.
class HelpRequestTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/zub-help-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    root_ = tmpl;
    viewer_ = root_ + "/viewer";
    // The script writes one argument per line to a temporary name and then renames it. As the
    // rename stays in one directory, recorded() sees either no file or a complete one.
    std::ofstream(viewer_) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"" << root_
                           << "/argv.tmp\"\nmv \"" << root_ << "/argv.tmp\" \"" << root_ << "/argv\"\n";
    chmod(viewer_.c_str(), 0755);
    setenv("ZUB_HELP_VIEWER", viewer_.c_str(), 1);
  }
  void TearDown() override {
    // Viewers still running are waited for before the directory goes, since the script writes into
    // it.
    unsetenv("ZUB_HELP_VIEWER");
    while (process_reap() > 0) usleep(5000);
    fs::remove_all(root_);
  }
  // The arguments the viewer got, after waiting for it (bounded).
  std::vector<std::string> recorded() {
    std::string file = root_ + "/argv";
    // Up to 1000 waits of 5 ms, so about five seconds. If the file never comes, the stream fails
    // to open and the answer is an empty vector.
    for (int i = 0; i < 1000 && !fs::exists(file); ++i) usleep(5000);
    std::ifstream in(file);
    std::vector<std::string> args;
    for (std::string l; std::getline(in, l);) args.push_back(l);
    // Removing the file makes the next call wait for the next viewer and not read the old answer.
    fs::remove(file);
    return args;
  }
  std::string root_, viewer_;
};

TEST_F(HelpRequestTest, EachCommandHasItsArgumentVector) {
  struct Case {
    unsigned command;
    std::string data;
    std::vector<std::string> want;
  } cases[] = {
      {HELP_PARTIALKEY, "car", {"-k", "car", "--", "/d/zub.hlp"}},
      {HELP_PARTIALKEY, "-x", {"-k", "-x", "--", "/d/zub.hlp"}},
      {HELP_PARTIALKEY, "a b;$(touch pwned)`touch pwned`", {"-k", "a b;$(touch pwned)`touch pwned`", "--", "/d/zub.hlp"}},
      {HELP_INDEX, "", {"-i", "--", "/d/zub.hlp"}},
      {HELP_CONTEXT, "57601", {"-c", "57601", "--", "/d/zub.hlp"}},
      {HELP_HELPONHELP, "", {"-u"}},
  };
  // Were the key with $(touch pwned) run by a shell, the relative name would land in the current
  // directory. Moving into root_ gives the later check a known place to look.
  ASSERT_EQ(chdir(root_.c_str()), 0);
  for (const Case& c : cases) {
    EXPECT_TRUE(help_request("/d/zub.hlp", c.command, c.data));
    EXPECT_EQ(recorded(), c.want) << c.data;
  }
  EXPECT_FALSE(fs::exists(root_ + "/pwned"));
  // Leaves root_ before TearDown removes it.
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(HelpRequestTest, AFileStartingWithADashStaysAFile) {
  EXPECT_TRUE(help_request("-rf", HELP_INDEX, ""));
  EXPECT_EQ(recorded(), (std::vector<std::string>{"-i", "--", "-rf"}));
}

TEST_F(HelpRequestTest, ViewersAreReapedAtTheNextRequestAndAtIdle) {
  EXPECT_TRUE(help_request("/d/a.hlp", HELP_INDEX, ""));
  // Waits until the first viewer has written its arguments, so that it is finished or close to it
  // when the second request comes.
  recorded();
  EXPECT_TRUE(help_request("/d/a.hlp", HELP_INDEX, ""));
  recorded();
  for (int i = 0; i < 1000 && process_reap() > 0; ++i) usleep(5000);
  EXPECT_EQ(process_reap(), 0);
  // ECHILD means the process has no children at all, neither running nor ended and unreaped. errno
  // is cleared first so that an old value cannot pass for it.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no zombie left";
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(HelpRequestTest, NoViewerAnswersFalse) {
  setenv("ZUB_HELP_VIEWER", (root_ + "/missing").c_str(), 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(help_request("/d/a.hlp", HELP_INDEX, ""));
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find(root_ + "/missing"), std::string::npos) << err;
  // One newline: the failure is reported as a single line.
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  // A relative setting is not taken: zubhelp beside this test program is.
  setenv("ZUB_HELP_VIEWER", "viewer", 1);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(help_request("/d/a.hlp", HELP_INDEX, ""));
  err = testing::internal::GetCapturedStderr();
  // The call fails here too, and the path in its message shows which program was tried.
  EXPECT_NE(err.find("/zubhelp:"), std::string::npos) << err;
}

TEST_F(HelpRequestTest, TheHookSeesEveryRequest) {
  std::vector<HelpCall> calls;
  help_set_hook([&](const HelpCall& c) { calls.push_back(c); });
  help_request("/d/a.hlp", HELP_CONTEXT, "2");
  // The hook refers to the local vector, so it is unset before the test can return.
  help_set_hook(nullptr);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].file, "/d/a.hlp");
  EXPECT_EQ(calls[0].command, HELP_CONTEXT);
  EXPECT_EQ(calls[0].data, "2");
  recorded();
}

// ---- The file format.

const char kFixture[] =
    "ZUBHELP 1\r\n"
    "@topic contents Sommaire\r\n"
    "Les commandes.\r\n"
    "\r\n"
    "@topic car La fonction car\r\n"
    "@key car\r\n"
    "@key listes\r\n"
    "@context 100\r\n"
    "(car l) rend le premier \xE9l\xE9ment.\r\n"
    "@@key n'est pas une directive\r\n"
    "\r\n"
    "@topic cdr La fonction cdr\n"  // LF alone is a line end too
    "@key cdr\n"
    "@key Listes\n"
    "@key \xE9tat\n"
    "@context 0x1F\n"
    "(cdr l)\n";

TEST(HelpFileTest, TopicsContextsAndASortedKeywordIndex) {
  HelpFile f;
  std::string error;
  ASSERT_TRUE(helpfile_parse(kFixture, &f, &error)) << error;
  ASSERT_EQ(f.topics.size(), 3u);
  EXPECT_EQ(f.topics[0].id, "contents");
  EXPECT_EQ(f.topics[0].title, "Sommaire");
  // The blank line before the next @topic is not part of the body.
  EXPECT_EQ(f.topics[0].body, "Les commandes.\r\n");
  // A doubled @ at the start of a line stands for one, so @@key comes out as the text @key.
  EXPECT_EQ(f.topics[1].body, "(car l) rend le premier \xE9l\xE9ment.\r\n@key n'est pas une directive\r\n");
  // This topic's lines end in LF alone, yet the body has CRLF like the others.
  EXPECT_EQ(f.topics[2].body, "(cdr l)\r\n");
  // Contexts map a number to a topic index; 0x1F is stored as 31.
  EXPECT_EQ(f.contexts, (std::map<uint32_t, int>{{100, 1}, {31, 2}}));
  // Sorted by upper case in the code page: 0xE9 upper is 0xC9, after 'L'.
  std::vector<std::string> words;
  for (const HelpKeyword& k : f.keywords) words.push_back(k.word);
  EXPECT_EQ(words, (std::vector<std::string>{"car", "cdr", "listes", "\xE9tat"}));
  // Both spellings share one entry, which keeps the first spelling met and lists topics 1 and 2.
  EXPECT_EQ(f.keywords[2].topics, (std::vector<int>{1, 2})) << "Listes is listes";
  // The prefix ignores case: "C" finds car and cdr, at indices 0 and 1.
  EXPECT_EQ(helpfile_keywords_from(f, "C"), (std::vector<int>{0, 1}));
  EXPECT_EQ(helpfile_keywords_from(f, "\xC9T"), (std::vector<int>{3}));
  EXPECT_EQ(helpfile_keywords_from(f, "").size(), 4u);
  EXPECT_TRUE(helpfile_keywords_from(f, "x").empty());
  // Keyword 0 leads to topic 1 and keyword 2 to topics 1 and 2; topic 1 is given once.
  EXPECT_EQ(helpfile_topics_of(f, {0, 2}), (std::vector<int>{1, 2}));
}

TEST(HelpFileTest, BadInputNamesItsLine) {
  struct Case {
    std::string text, error;
  } cases[] = {
      {"", "line 1: not a help file"},
      {"ZUBHELP 2\n@topic a A\n", "line 1: not a help file"},
      {"ZUBHELP 1\n", "line 1: no topic"},
      {"ZUBHELP 1\ntext\n@topic a A\n", "line 2: text before the first @topic"},
      {"ZUBHELP 1\n@key a\n", "line 2: text before the first @topic"},
      {"ZUBHELP 1\n@topic a A\nbody\n@link b\n", "line 4: unknown directive @link"},
      {"ZUBHELP 1\n@topic a A\n@context 12x\n", "line 3: bad context number \"12x\""},
      {"ZUBHELP 1\n@topic a A\n@context 0x\n", "line 3: bad context number \"0x\""},
      {"ZUBHELP 1\n@topic a A\n@context 4294967296\n", "line 3: bad context number"},
      {"ZUBHELP 1\n@topic a A\n@context 7\n@topic b B\n@context 0x7\n", "line 5: context 7 given twice"},
      {"ZUBHELP 1\n@topic\n", "line 2: @topic without a name"},
      {"ZUBHELP 1\n@topic a\n@key\n", "line 3: @key without a word"},
  };
  for (const Case& c : cases) {
    HelpFile f;
    std::string error;
    EXPECT_FALSE(helpfile_parse(c.text, &f, &error)) << c.text;
    // Only the start of the message is compared. The row with 4294967296, one more than 32 bits
    // can hold, gives its expected text without the quoted number.
    EXPECT_EQ(error.substr(0, c.error.size()), c.error) << c.text;
  }
}

}  // namespace
