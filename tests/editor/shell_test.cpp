// The editor and the desktop: the registration files under the user's data
// directory, their tools, and files dropped on the frame.
#include <sys/stat.h>
#include <utime.h>

#include "editor/shell.h"
#include "platform/desktop_entry.h"
#include "platform/drop.h"
#include "platform/process.h"
#include "tests/editor/editor_fixture.h"

namespace edtest {
namespace {

namespace fs = std::filesystem;

// Checks that registration writes a MIME definition and a desktop entry below the user's data
// directory, and that files dropped on the frame open as documents. ShellTest derives both paths
// from the fixture's scratch directory and lifts the opt-out variable. Its tests then either run
// the whole editor with Start() or call ed::shell_register_file_types with an invented program
// path. Environment changes have to come before either call, since they decide whether and where
// the files are written. The quoting test needs no editor and compares strings alone.
std::string self_path() { return fs::read_symlink("/proc/self/exe").string(); }

class ShellTest : public EditorTest {
 protected:
  // The base runs first because the paths are built from dir_.
  void SetUp() override {
    EditorTest::SetUp();
    unsetenv("ZUB_NO_DESKTOP_FILES");
    data_ = dir_ + "/data";
    mime_ = data_ + "/mime/packages/velmora-zub.xml";
    desktop_ = data_ + "/applications/velmora-zubedit.desktop";
  }
  // The environment belongs to the process and outlives the fixture, so the opt-out goes back on;
  // otherwise later tests in the same run could register files too.
  void TearDown() override {
    setenv("ZUB_NO_DESKTOP_FILES", "1", 1);
    EditorTest::TearDown();
  }
  // st starts zeroed, so a file that cannot be read gives 0, which never equals the time that
  // age() sets.
  static time_t mtime(const std::string& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mtime;
  }
  // Sets a time far in the past, so a rewrite shows as a different mtime without the test having
  // to sleep between calls.
  static void age(const std::string& path) {
    utimbuf old{1000000000, 1000000000};
    utime(path.c_str(), &old);
  }
  std::string data_, mime_, desktop_;
};

TEST_F(ShellTest, TheStartWritesBothFilesExactly) {
  ASSERT_TRUE(Start());
  EXPECT_EQ(read_file(mime_),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
            "  <mime-type type=\"text/x-zub\">\n"
            "    <comment>source Document</comment>\n"
            "    <glob pattern=\"*.zub\"/>\n"
            "  </mime-type>\n"
            "</mime-info>\n");
  // The literal breaks after \xA9 because a hex escape takes in every hex digit that follows, and
  // the d of "diteur" is one. Start() registers the running binary, hence self_path() in the Exec
  // line.
  EXPECT_EQ(read_file(desktop_), "[Desktop Entry]\n"
                                 "Type=Application\n"
                                 "Name=Velmora \xC3\xA9" "diteur\n"
                                 "Exec=" + self_path() + " %f\n"
                                 "MimeType=text/x-zub;\n"
                                 "Terminal=false\n");
}

TEST_F(ShellTest, FilesAlreadyRightAreLeftAloneAndChangedOnesRewritten) {
  ASSERT_TRUE(ed::shell_register_file_types("/opt/velmora/zubedit"));
  age(mime_);
  age(desktop_);
  ASSERT_TRUE(ed::shell_register_file_types("/opt/velmora/zubedit"));
  EXPECT_EQ(mtime(mime_), 1000000000);
  EXPECT_EQ(mtime(desktop_), 1000000000);
  write_file(mime_, "changed");
  // write_file has just given the file a fresh time. Ageing it again makes the later EXPECT_NE
  // prove that the registration rewrote it, not this test.
  age(mime_);
  ASSERT_TRUE(ed::shell_register_file_types("/opt/velmora/zubedit"));
  EXPECT_EQ(read_file(mime_), ed::shell_mime_xml());
  EXPECT_NE(mtime(mime_), 1000000000);
  // Each file is compared on its own: mending the MIME file must not touch the desktop entry.
  EXPECT_EQ(mtime(desktop_), 1000000000);
  // Another place of the program is a change of the entry.
  ASSERT_TRUE(ed::shell_register_file_types("/usr/bin/zubedit"));
  EXPECT_NE(read_file(desktop_).find("Exec=/usr/bin/zubedit %f\n"), std::string::npos);
}

TEST_F(ShellTest, NothingIsWrittenWhenOptedOutOrWithoutAFitPlace) {
  // The first case is fit in every respect but the opt-out, so only that can cause its refusal.
  struct Case {
    const char* opt_out;
    std::string data_home, home, program;
  } cases[] = {
      {"1", data_, dir_, "/opt/zubedit"},
      {"", "relative", "relative", "/opt/zubedit"},
      {"", data_, dir_, "/opt/\xFF/zubedit"},      // not UTF-8
      {"", data_, dir_, "/opt/\xC3/zubedit"},      // cut short
      {"", data_, dir_, "/opt/a\nb/zubedit"},      // a control character
      {"", data_, dir_, "/opt/a\x7F" "b/zubedit"},
  };
  for (const Case& c : cases) {
    setenv("ZUB_NO_DESKTOP_FILES", c.opt_out, 1);
    setenv("XDG_DATA_HOME", c.data_home.c_str(), 1);
    setenv("HOME", c.home.c_str(), 1);
    EXPECT_FALSE(ed::shell_register_file_types(c.program)) << c.program;
    // Nothing is removed between cases, so a directory left by one case would fail the later ones
    // as well.
    EXPECT_FALSE(fs::exists(data_)) << c.program;
    EXPECT_FALSE(fs::exists("relative"));
  }
  // A relative XDG_DATA_HOME gives way to HOME's default; é in UTF-8 is fine.
  setenv("ZUB_NO_DESKTOP_FILES", "", 1);
  setenv("XDG_DATA_HOME", "relative", 1);
  setenv("HOME", dir_.c_str(), 1);
  EXPECT_EQ(ed::shell_data_home(), dir_ + "/.local/share");
  EXPECT_TRUE(ed::shell_register_file_types("/opt/caf\xC3\xA9/zubedit"));
  EXPECT_TRUE(fs::exists(dir_ + "/.local/share/applications/velmora-zubedit.desktop"));
}

TEST_F(ShellTest, AFileThatCannotBeWrittenIsOneLineAndTheStartGoesOn) {
  fs::create_directories(data_);
  // A plain file named mime stops mime/packages from being created. Unlike a permission bit, this
  // also holds when the tests run as root.
  write_file(data_ + "/mime", "a file where a directory should be");
  testing::internal::CaptureStderr();
  ASSERT_TRUE(Start());
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  EXPECT_NE(err.find("velmora-zub.xml"), std::string::npos) << err;
  // The entry is still written after the MIME file has failed.
  EXPECT_TRUE(fs::exists(desktop_));
  EXPECT_EQ(Doc()->GetTitle(), "source1");
}

TEST_F(ShellTest, TheDesktopToolsAcceptTheFiles) {
  if (plat::process_find("update-mime-database").empty() || plat::process_find("desktop-file-validate").empty())
    GTEST_SKIP() << "shared-mime-info or desktop-file-utils missing";
  // The space and the percent sign make the validator judge real quoting: plat::desktop_exec_arg
  // turns this path into "/opt/my progs/100%%/zubedit", quotes included.
  ASSERT_TRUE(ed::shell_register_file_types("/opt/my progs/100%/zubedit"));
  // The registration ran update-mime-database itself.
  std::string globs = read_file(data_ + "/mime/globs2");
  // A globs2 line starts with a weight, as in 50:text/x-zub:*.zub. The search begins at the colon
  // so that the weight does not matter.
  EXPECT_NE(globs.find(":text/x-zub:*.zub\n"), std::string::npos) << globs;
  // This tool is optional: without it there is no cache to look at, and the rest of the test still
  // counts.
  if (!plat::process_find("update-desktop-database").empty()) {
    std::string cache = read_file(data_ + "/applications/mimeinfo.cache");
    EXPECT_NE(cache.find("text/x-zub=velmora-zubedit.desktop;"), std::string::npos) << cache;
  }
  plat::ProcessStatus st;
  pid_t pid = plat::process_spawn({plat::process_find("desktop-file-validate"), desktop_}, {},
                                  {plat::ProcessOutput::kCapture});
  ASSERT_TRUE(plat::process_wait(pid, 30000, &st));
  EXPECT_TRUE(st.exited_ok()) << st.out << st.err;
  // The validator can print warnings and still exit with success, so its output must be empty too.
  EXPECT_EQ(st.out + st.err, "");
}

// Two escapings are stacked. Inside quotes a backslash goes before ", $, ` and \, and then the
// entry's string syntax doubles each backslash. So a"b becomes a\"b and then a\\"b, while a single
// backslash becomes two and then four. A percent sign is doubled with or without quotes, and an
// apostrophe calls for quotes but no backslash.
TEST(ShellExec, QuotingOfTheProgramsPath) {
  struct Case {
    std::string path, exec;
  } cases[] = {
      {"/usr/bin/zubedit", "/usr/bin/zubedit"},
      {"/my progs/zubedit", "\"/my progs/zubedit\""},
      {"/100%/zubedit", "/100%%/zubedit"},
      {"/a b%/z", "\"/a b%%/z\""},
      {"/a\"b/z", "\"/a\\\\\"b/z\""},
      {"/a$b/z", "\"/a\\\\$b/z\""},
      {"/a`b/z", "\"/a\\\\`b/z\""},
      {"/a\\b/z", "\"/a\\\\\\\\b/z\""},  // one backslash becomes four
      {"/a'b/z", "\"/a'b/z\""},
  };
  for (const Case& c : cases) EXPECT_EQ(plat::desktop_exec_arg(c.path), c.exec) << c.path;
}

// ---- Dropped files.

TEST_F(ShellTest, DroppedFilesOpenEachAndAnOpenOneIsActivated) {
  write_file(Path("a.zub"), "(a)");
  write_file(Path("b.zub"), "(b)");
  ASSERT_TRUE(Start(Path("a.zub")));
  ed::CDocument* a = Doc();
  ed::CMDIFrameWnd* frame = Frame();
  plat::Rect r = plat::window_get_client_rect(FrameWnd());
  // The drop takes screen coordinates, so the centre of the client area is converted first.
  plat::Point centre = plat::window_client_to_screen(FrameWnd(), plat::Point{r.width() / 2, r.height() / 2});
  plat::headless_drop_files(centre, {Path("b.zub"), Path("missing.zub")});
  Pump();
  // The missing file costs one box and does not stop b.zub from opening.
  EXPECT_EQ(boxes_.size(), 1u) << "the missing one's box";
  ASSERT_EQ(app_->DocTemplate()->Documents().size(), 2u);
  EXPECT_EQ(Doc()->GetTitle(), "b.zub");
  write_file(Path("c.zub"), "(c)");
  boxes_.clear();
  // a.zub comes last, so it must end up active. Opening it a second time would make four documents
  // instead of three.
  plat::headless_drop_files(centre, {Path("c.zub"), Path("a.zub")});
  Pump();
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(app_->DocTemplate()->Documents().size(), 3u);
  EXPECT_EQ(Doc(), a) << "the open one is activated";
  EXPECT_EQ(Frame(), frame);
  EXPECT_EQ(plat::drop_live_count(), 0) << "every drop finished";
}

}  // namespace
}  // namespace edtest
