// The installation flow with a fake unpacker: what it starts, in which
// order, how it waits, and how every failure ends.
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "setup/engine/install_flow.h"
#include "setup/engine/spawn.h"
#include "setup/engine/texts.h"
#include "tests/setup/engine_fixture.h"
#include "tests/setup/zip_writer.h"

using namespace plat;

namespace {

const char kSuccess[] = "Installation R\xE9ussie, vous pouvez quitter";

// The mode is a Unix st_mode: 0100644 is a regular file with rw-r--r--, and the 0100755 given for
// zubw adds the execute bits.
ZipMember zmember(std::string name, uint32_t mode = 0100644) {
  ZipMember m;
  m.name = std::move(name);
  m.data = "data";
  m.mode = mode;
  return m;
}

class FlowTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    dist_ = path("dist");
    write_archives();
    log_ = path("tool.log");
    setenv("FAKE_UNZIP_LOG", log_.c_str(), 1);
    setenv("FAKE_UNZIP_EXIT", "0", 1);
    dir_ = path("v");
    ui.field = dir_;
    // The first source directory is never created, so a test that finds its archives shows that
    // the search goes on to the second.
    flow = std::make_unique<InstallFlow>(ui, *dde, InstallConfig{FAKE_UNZIP_TOOL, {path("nowhere"), dist_}});
  }
  void TearDown() override {
    // The flow works on the conversation that the base's TearDown destroys, so it has to go first.
    flow.reset();
    EngineTest::TearDown();
  }

  // Also called between the rows of the failure test, where it restores an archive that the
  // previous row removed or overwrote.
  void write_archives() {
    write_file(dist_ + "/velmora2.zip", zip_build({zmember("exemples/"), zmember("exemples/a.zub")}));
    write_file(dist_ + "/velmora1.zip",
               zip_build({zmember("zubw", 0100755), zmember("init.ini"), zmember("lisezmoi.txt"),
                          zmember("zub4d7.hlp")}));
  }
  // Ticks until the children are reaped, sleeping a little real time per
  // round, as the dialog's timer would.
  void wait_install() {
    // The deadline turns a child that is never reaped into a failed test instead of a hang.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (flow->Installing() && std::chrono::steady_clock::now() < deadline) {
      flow->WMTimer();
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A fatal assertion leaves only this helper: the pump below is skipped, but the calling test
    // goes on.
    ASSERT_FALSE(flow->Installing());
    headless_pump();
  }
  // The tool's command lines, without the tool's own name, sorted.
  std::vector<std::string> calls() {
    // A logged line is the tool's arguments joined by spaces, so what follows the first space is
    // the command line without argv[0]. The two children may append in either order, and sorting
    // makes the result stable: "-n -d ..." comes before "-n /..." because '-' sorts before '/'.
    std::vector<std::string> lines;
    std::istringstream in(read_file(log_));
    std::string line;
    while (std::getline(in, line)) lines.push_back(line.substr(line.find(' ') + 1));
    std::sort(lines.begin(), lines.end());
    return lines;
  }
  // The fake unpacks nothing, so init.ini is written by hand. It has to come after the press,
  // since a file already there that is also in an archive brings up the overwrite question, and
  // before the first tick, since the flow turns it into init.zub while finishing.
  void install() {
    flow->InstallButton();
    // What the tool would have unpacked.
    write_file(dir_ + "/init.ini", "(define *velmora-dir* \"**INSTALL-PATH**\")\r\n");
    wait_install();
  }
  void expect_failed() {
    ASSERT_FALSE(ui.boxes.empty());
    EXPECT_EQ(ui.boxes.back().caption, "Erreur");
    EXPECT_EQ(ui.boxes.back().style, unsigned{MB_ICONWARNING});
    EXPECT_EQ(ui.status, "");
    EXPECT_FALSE(exists(dir_ + "/init.zub"));
    // A failure that comes before the button is disabled leaves no entry in the map, and that
    // counts as enabled. count() is asked first because operator[] would insert a false entry.
    EXPECT_TRUE(!ui.enabled.count(SETUP_INSTALL_BUTTON) || ui.enabled[SETUP_INSTALL_BUTTON]);
    EXPECT_TRUE(ui.timers.empty());
  }

  std::string dist_, log_, dir_;
  std::unique_ptr<InstallFlow> flow;
};

TEST_F(FlowTest, SuccessfulInstallation) {
  // The server has to exist before InitiateDDE, or nobody answers the conversation.
  FakeServer progman;
  dde->InitiateDDE("PROGMAN", "PROGMAN");
  // Pressed directly, not through install(), so that the state between the press and the first
  // tick can be checked: button off, timer running, env already made.
  flow->InstallButton();
  EXPECT_EQ(ui.enabled[SETUP_INSTALL_BUTTON], false);
  EXPECT_EQ(ui.timers, std::set<uint16_t>{SETUP_TIMER});
  EXPECT_TRUE(fs::is_directory(dir_ + "/env"));
  write_file(dir_ + "/init.ini", "(define *velmora-dir* \"**INSTALL-PATH**\")\r\n");
  wait_install();
  EXPECT_EQ(calls(), (std::vector<std::string>{"-n -d " + dist_ + "/velmora2.zip " + dir_ + "/env/",
                                               "-n " + dist_ + "/velmora1.zip " + dir_ + "/"}));
  // The group and its three items travel as one command string, so the server sees a single
  // Execute.
  ASSERT_EQ(progman.commands.size(), 1u);
  EXPECT_EQ(progman.commands[0], "[CreateGroup(VELMORA)][AddItem(" + dir_ + "/zubw)][AddItem(" + dir_ +
                                     "/lisezmoi.txt)][AddItem(" + dir_ + "/zub4d7.hlp)]");
  EXPECT_EQ(dde->pending, 0);
  EXPECT_EQ(read_file(dir_ + "/init.zub"), "(define *velmora-dir* \"" + dir_ + "\")\r\n");
  EXPECT_EQ(ui.shown[SETUP_INSTALL_BUTTON], false);
  EXPECT_EQ(ui.shown[SETUP_CANCEL_BUTTON], false);
  EXPECT_EQ(ui.shown[SETUP_QUIT_BUTTON], true);
  EXPECT_EQ(ui.status, kSuccess);
  EXPECT_TRUE(ui.timers.empty());
  EXPECT_TRUE(ui.boxes.empty());
}

TEST_F(FlowTest, NoProgramManagerStillSucceedsAfterTheBox) {
  // No server has been made here, so the conversation finds no partner. The boxes are answered
  // IDOK by default, and the flow still reaches its success text.
  dde->InitiateDDE("PROGMAN", "PROGMAN");
  install();
  ASSERT_EQ(ui.boxes.size(), 2u);
  EXPECT_EQ(ui.boxes[1].caption, "Erreur 0000000001");
  EXPECT_EQ(ui.status, kSuccess);
}

struct FailureRow {
  const char* what;
  const char* exit_as;
  const char* tool;     // nullptr: the fake
  const char* archive;  // replaced by rubbish; "-" removed
  const char* names;    // a word the box must hold
};

TEST_F(FlowTest, FailuresAreBoxedWithoutSuccess) {
  const FailureRow rows[] = {
      {"tool missing", "0", "/nonexistent/velmora-unzip", nullptr, "/nonexistent/velmora-unzip"},
      {"tool fails", "3", nullptr, nullptr, "code de sortie 3"},
      {"tool killed", "kill", nullptr, nullptr, "signal 9"},
      {"archive missing", "0", nullptr, "-velmora1.zip", "velmora1.zip"},
      {"archive refused", "0", nullptr, "velmora2.zip", "velmora2.zip"},
  };
  for (const FailureRow& row : rows) {
    SCOPED_TRACE(row.what);
    // Rows share the directory, the log and the recorder. A leftover file could bring up the
    // overwrite question, and an old log would hide that nothing was started.
    fs::remove_all(dir_);
    fs::remove(log_);
    write_archives();
    setenv("FAKE_UNZIP_EXIT", row.exit_as, 1);
    flow = std::make_unique<InstallFlow>(ui, *dde, InstallConfig{row.tool ? row.tool : FAKE_UNZIP_TOOL, {dist_}});
    // A leading '-' means removal, and + 1 skips it: "-velmora1.zip" deletes velmora1.zip. Without
    // it the archive is replaced by a well-formed zip whose only member climbs out of the target
    // directory.
    if (row.archive && row.archive[0] == '-') fs::remove(dist_ + "/" + (row.archive + 1));
    if (row.archive && row.archive[0] != '-')
      write_file(dist_ + "/" + row.archive, zip_build({zmember("../escape")}));
    ui.boxes.clear();
    ui.enabled.clear();
    install();
    expect_failed();
    EXPECT_NE(ui.boxes.back().text.find(row.names), std::string::npos) << ui.boxes.back().text;
    // With one archive bad and the other good, still no child may have run: both are checked
    // before the first start.
    if (row.archive) {
      EXPECT_FALSE(exists(log_));  // nothing started
    }
  }
}

TEST_F(FlowTest, OneOverwriteQuestion) {
  const struct {
    int answer;
    const char* flag;
  } rows[] = {{IDYES, "-o"}, {IDNO, "-n"}, {IDCANCEL, nullptr}};
  for (const auto& row : rows) {
    fs::remove(log_);
    ui.boxes.clear();
    ui.answers = {row.answer};
    // One existing file from each archive, so a single box has to cover both unpackers.
    write_file(dir_ + "/env/exemples/a.zub", "mine");
    write_file(dir_ + "/lisezmoi.txt", "mine");
    flow->InstallButton();
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_EQ(ui.boxes[0].text, "Remplacer les fichiers existants ?");
    EXPECT_EQ(ui.boxes[0].style, unsigned{MB_YESNOCANCEL | MB_ICONQUESTION});
    // Cancel ends the press before any child starts, so there is nothing to wait for.
    if (!row.flag) {
      EXPECT_FALSE(flow->Installing());
      EXPECT_FALSE(exists(log_));
      continue;
    }
    write_file(dir_ + "/init.ini", "x\n");
    wait_install();
    for (const std::string& call : calls()) EXPECT_EQ(call.substr(0, 2), row.flag);
    // Without this count, an empty log would pass the loop above.
    EXPECT_EQ(calls().size(), 2u);
    // A new flow for the next row, as a new press after QUITTER would not be.
    flow = std::make_unique<InstallFlow>(ui, *dde, InstallConfig{FAKE_UNZIP_TOOL, {dist_}});
  }
}

TEST_F(FlowTest, CancelReapsBothChildren) {
  setenv("FAKE_UNZIP_EXIT", "sleep", 1);
  flow->InstallButton();
  ASSERT_TRUE(flow->Installing());
  flow->StopChildren();
  EXPECT_FALSE(flow->Installing());
  EXPECT_EQ(ui.enabled[SETUP_INSTALL_BUTTON], true);
  EXPECT_TRUE(ui.timers.empty());
  // waitpid gives 0 while a child still runs and a pid for one that ended unreaped. Only -1 with
  // ECHILD proves that neither kind is left.
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
  EXPECT_EQ(ui.status, "");
}

TEST_F(FlowTest, CancelKillsAChildDeafToSigterm) {
  // This child ignores SIGTERM, so StopChildren has to go on to SIGKILL. A signal sent before the
  // child has set SIG_IGN would end it the easy way and prove nothing.
  setenv("FAKE_UNZIP_EXIT", "stubborn", 1);
  flow->InstallButton();
  // Long enough for the children to reach their own handler.
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  flow->StopChildren();
  EXPECT_FALSE(flow->Installing());
  errno = 0;
  EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(FlowTest, AnotherChildDoesNotHoldTheInstallation) {
  setenv("FAKE_UNZIP_EXIT", "sleep", 1);
  pid_t viewer = 0;
  ASSERT_EQ(spawn_start({FAKE_UNZIP_TOOL}, &viewer), 0);
  // The viewer already runs with "sleep"; the change reaches only the flow's own children. A flow
  // that waited for just any child would never finish here and would run into the deadline of
  // wait_install.
  setenv("FAKE_UNZIP_EXIT", "0", 1);
  install();
  EXPECT_EQ(ui.status, kSuccess);
  spawn_stop({viewer}, 0);
}

struct PathRow {
  const char* typed;  // "@" stands for the test's directory
  bool accepted;
};

TEST_F(FlowTest, InstallationPaths) {
  // An accepted path ends up inside a quoted string in init.zub and inside the parentheses of the
  // AddItem commands, where a quote or a parenthesis would read as syntax.
  const PathRow rows[] = {
      {"", false},         {"//", false},         {"/a/..", false},   {"/", false},
      {"v", false},        {"@/a\"b", false},     {"@/\xE9", false},  {"@/a(b", false},
      {"@/a,b", false},    {"@/a\\b", false},     {"@/a\tb", false},  {"@/v", true},
      {"@/v//", true},     {"@/a b", true},
  };
  for (const PathRow& row : rows) {
    std::string typed = row.typed;
    if (!typed.empty() && typed[0] == '@') typed = root_ + "/p" + typed.substr(1);
    SCOPED_TRACE(typed);
    fs::remove_all(path("p"));
    fs::create_directories(path("p"));
    ui.boxes.clear();
    ui.field = typed;
    // Cleared so that a refused row shows an empty path and not the one accepted before it.
    flow->installPath.clear();
    EXPECT_EQ(flow->ReadInstallPath(), row.accepted);
    if (row.accepted) {
      // Trailing slashes are dropped and one is put back: a typed ".../p/v//" gives dir ".../p/v"
      // and installPath ".../p/v/".
      std::string dir = typed.substr(0, typed.find_last_not_of('/') + 1);
      EXPECT_EQ(flow->installPath, dir + "/");
      EXPECT_TRUE(fs::is_directory(dir + "/env"));
      EXPECT_EQ(flow->InstallPath("init.zub"), dir + "/init.zub");
      EXPECT_EQ(flow->InstallPathNoSlash("/x"), dir + "/x");
      EXPECT_TRUE(ui.boxes.empty());
    } else {
      EXPECT_EQ(flow->installPath, "");
      EXPECT_TRUE(listing(path("p")).empty());
      ASSERT_EQ(ui.boxes.size(), 1u);
      EXPECT_EQ(ui.boxes[0].caption, "Erreur");
    }
  }
}

TEST_F(FlowTest, DirectoryCreationFailureIsBoxed) {
  write_file(path("file"), "x");
  // A plain file in the directory's place, a plain file as its parent, and a parent that does not
  // exist: only the last level of the path is created, not the ones above it.
  for (std::string typed : {path("file"), path("file/v"), path("missing/v")}) {
    ui.boxes.clear();
    ui.field = typed;
    EXPECT_FALSE(flow->ReadInstallPath());
    ASSERT_EQ(ui.boxes.size(), 1u);
    EXPECT_NE(ui.boxes[0].text.find(typed), std::string::npos) << ui.boxes[0].text;
  }
}

}  // namespace
