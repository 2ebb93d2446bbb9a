// The host services where Zub code cannot see them: the clock's texts at a
// chosen time, the directory's drive form, the library table and its limit
// (files made here), and the help and media requests the host receives.
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <string>

#include "core/eval.h"
#include "core/reader.h"
#include "core/services.h"
#include "core/strings.h"
#include "library/paths/paths.h"
#include "tests/support/fixture.h"
#include "tests/unit/eval_fixture.h"

namespace {

// Takes the calendar year and a month counted from 1, and converts both to std::tm's own counting:
// 1996 and 3 become tm_year 96 and tm_mon 2. The weekday and the day of the year stay zero, since
// nothing here normalizes the struct.
std::tm tm_of(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// The cases fix the padding. Hour and day are padded with a space; month, minute, second and
// hundredths with a zero; the year with zeros to four digits. Year 800 makes tm_year -1100 and
// must still print as 0800.
TEST(ServicesClock, TimeAndDateTexts) {
  const struct {
    std::tm t;
    int hundredths;
    const char* time;
    const char* date;
  } cases[] = {
      {tm_of(1996, 3, 5, 9, 5, 3), 7, " 9:05:03.07", " 5.03.1996"},
      {tm_of(2026, 12, 31, 23, 59, 59), 99, "23:59:59.99", "31.12.2026"},
      {tm_of(800, 1, 10, 0, 0, 0), 0, " 0:00:00.00", "10.01.0800"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(services_format_time(c.t, c.hundredths), c.time);
    EXPECT_EQ(services_format_date(c.t), c.date);
  }
}

// A final slash is dropped, except that the root keeps its backslash.
TEST(ServicesClock, DirectoryInTheFormOfADrive) {
  const struct {
    const char* cwd;
    const char* dos;
  } cases[] = {
      {"/", "C:\\"},
      {"/tmp", "C:\\tmp"},
      {"/a/Sub Dir/", "C:\\a\\Sub Dir"},
  };
  for (const auto& c : cases) EXPECT_EQ(services_dos_directory(c.cwd), c.dos) << c.cwd;
}

class Services : public Started {
 protected:

  // Reads one expression from the text and evaluates it globally; ok says
  // whether it ended normally, out holds what it wrote.
  std::string ev(const char* text) {
    Value r = nil;
    // Reading happens inside run as well, so an error in the text also ends with ok false. r then
    // stays nil.
    ok = run([&] { r = eval(reader_builtin_string_to_expr(string_from_cstr(text)), nil); });
    out = host.take();
    // An empty string does not prove an abort, because an empty Zub string prints the same way.
    // Tests of a failure look at ok or out.
    return ok ? evaltest::printed(r) : std::string();
  }

  // The temporary stream closes at the end of the statement, so the file is complete before the
  // next expression looks for it.
  void make_file(const std::string& name) { std::ofstream(test_directory() + "/" + name) << "MZ"; }

  bool ok = true;
  std::string out;
};

TEST_F(Services, BeepAsksTheHost) {
  EXPECT_EQ(ev("(beep)"), "()");
  EXPECT_EQ(host.beeps, 1);
}

TEST_F(Services, DirectoryFollowsTheWorkingDirectory) {
  std::string sub = test_directory() + "/Sub Dir";
  ASSERT_EQ(::mkdir(sub.c_str(), 0700), 0);
  ASSERT_EQ(::chdir(sub.c_str()), 0);
  std::string here = ev("(directory)");
  ASSERT_EQ(::chdir("/"), 0);
  std::string root = ev("(directory)");
  ASSERT_EQ(::chdir(test_directory().c_str()), 0);
  // Built from the translated test directory, so the check holds wherever that directory lies.
  EXPECT_EQ(here, services_dos_directory(test_directory()) + "\\Sub Dir");
  EXPECT_EQ(root, "C:\\");
}

// A library is a file or a folder of pictures; nothing else is one.
TEST_F(Services, LoadLibraryTakesExistingFilesAndFolders) {
  make_file("PICS.DLL");
  make_file("lower.dll");
  make_file("ABCDEFGHIJ.DLL");
  ASSERT_EQ(::mkdir((test_directory() + "/DIR.DLL").c_str(), 0700), 0);
  // A FIFO exists under a fitting name but is neither a file nor a folder, so loading it must
  // answer nil.
  ASSERT_EQ(::mkfifo((test_directory() + "/PIPE.DLL").c_str(), 0600), 0);
  EXPECT_EQ(ev("(loadlibrary \"PICS\")"), "PICS.DLL");
  EXPECT_EQ(ev("(loadlibrary \"LOWER\")"), "LOWER.DLL");  // the name as given
  EXPECT_EQ(ev("(loadlibrary \"DIR\")"), "DIR.DLL");
  EXPECT_EQ(ev("(loadlibrary \"PIPE\")"), "()");
  EXPECT_EQ(ev("(loadlibrary \"NONE\")"), "()");
  EXPECT_EQ(ev("(loadlibrary \"ABCDEFGHIJ\")"), "()");  // too long for its name buffer
  // The three refused loads took no entry. This is an ASSERT because the entries are read by index
  // next.
  ASSERT_EQ(services_loaded_library_count(), 3);
  EXPECT_EQ(services_loaded_library(0), "PICS.DLL");
  // The table keeps the name found on disk, although the expression answered LOWER.DLL.
  EXPECT_EQ(services_loaded_library(1), "lower.dll");
  EXPECT_EQ(services_loaded_library(2), "DIR.DLL");
  // out holds the text of the last expression alone, so this shows that refusing the long name
  // writes nothing.
  EXPECT_EQ(out, "");
}

TEST_F(Services, TheEleventhLibraryIsRefused) {
  make_file("PICS.DLL");
  // Each repeated load of the same library takes a further entry, so one file is enough to fill
  // the table.
  for (int i = 0; i < kMaxLoadedLibraries; ++i) ASSERT_EQ(ev("(loadlibrary \"PICS\")"), "PICS.DLL") << i;
  EXPECT_EQ(ev("(loadlibrary \"NONE\")"), "()");  // a failed load asks nothing of the table
  // This file exists, so the load needs a free entry and aborts, leaving the count at the limit.
  ev("(loadlibrary \"PICS\")");
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "ERROR : () : trop de DLL chargees : ()\n**ABORT**\n");
  EXPECT_EQ(services_loaded_library_count(), kMaxLoadedLibraries);
}

TEST_F(Services, HelpOpensTheIndexOrTheKeywordSearch) {
  ASSERT_EQ(ev("(setPath 'DOC \"C:\\\\ZUB\\\\DOC\")"), "C:\\ZUB\\DOC");
  // The eq? shows that Help answers the very string it was given, while the host receives the path
  // with DOC replaced.
  EXPECT_EQ(ev("(let ((f \"DOC\\\\zub.hlp\")) (eq? f (Help f \"car\")))"), "#t");
  ev("(Help \"zub.hlp\" \"\")");
  // Both lengths exceed what is passed on: the host gets 199 characters of the file name and 49 of
  // the keyword.
  std::string long_file(250, 'f'), long_key(60, 'k');
  ev(("(Help \"" + long_file + "\" \"" + long_key + "\")").c_str());
  ASSERT_EQ(host.help_calls.size(), 3u);
  const struct {
    std::string file;
    Host::HelpCommand command;
    std::string keyword;
  } want[] = {
      {"C:\\ZUB\\DOC\\zub.hlp", Host::HelpCommand::kPartialKey, "car"},
      {"zub.hlp", Host::HelpCommand::kIndex, ""},
      {long_file.substr(0, 199), Host::HelpCommand::kPartialKey, long_key.substr(0, 49)},
  };
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(host.help_calls[i].file, want[i].file) << i;
    EXPECT_EQ(host.help_calls[i].command, want[i].command) << i;
    EXPECT_EQ(host.help_calls[i].keyword, want[i].keyword) << i;
  }
}

// Both arguments are checked before the host is asked, so a good file name with the keyword 5
// still opens nothing.
TEST_F(Services, HelpWithoutStringsShowsNothing) {
  ev("(Help 'zub \"car\")");
  EXPECT_EQ(out, "ERROR : Help : ce n'est pas une chaine : zub\n**ABORT**\n");
  ev("(Help \"zub.hlp\" 5)");
  EXPECT_EQ(out, "ERROR : Help : ce n'est pas une chaine : 5\n**ABORT**\n");
  EXPECT_TRUE(host.help_calls.empty());
}

TEST_F(Services, MediaRepliesAndTheBufferThatOutlivesThem) {
  host.media_replies["status cdaudio mode"] = "stopped";
  // Longer than the reply can be: 98 of the 150 characters come back.
  host.media_replies["info cdaudio product"] = std::string(150, 'p');
  EXPECT_EQ(ev("(mciSend \"open cdaudio\")"), "");  // nothing written yet
  EXPECT_EQ(ev("(mciSend \"status cdaudio mode\")"), "stopped");
  EXPECT_EQ(ev("(mciSend \"play nowhere\")"), "stopped");  // a failure leaves the buffer
  EXPECT_EQ(ev("(mciSend \"info cdaudio product\")"), std::string(98, 'p'));
  ev(("(mciSend \"" + std::string(200, 'c') + "\")").c_str());
  ev("(mciSend 'play)");
  EXPECT_EQ(out, "ERROR : mciSend : ce n'est pas une chaine : play\n**ABORT**\n");
  // The symbol play was refused before reaching the host, which leaves five commands. The last is
  // the one of 200 characters, cut to 149.
  ASSERT_EQ(host.media_commands.size(), 5u);
  EXPECT_EQ(host.media_commands[2], "play nowhere");
  EXPECT_EQ(host.media_commands[4], std::string(149, 'c'));
}

TEST_F(Services, AHostWithoutMediaOrHelpAnswersAsAFailure) {
  struct Bare : Host {
    void terminal_write(std::string_view) override {}
    bool close_main_window() override { return true; }
    void boot_failure(std::string_view) override {}
  } bare;
  // The buffer starts with text so that a default media_command that wrote even an empty string
  // into it would be noticed.
  char reply[99] = "left";
  EXPECT_EQ(bare.media_command("status cdaudio mode", reply), Host::kMediaNoDevice);
  EXPECT_STREQ(reply, "left");
}

}  // namespace
