// The bus between programs: a second program of ours (bus_peer) posts,
// holds locks and dies; this process receives. Every test has a bus
// directory of its own.
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/bus.h"
#include "platform/clipboard.h"
#include "tests/gui/win_fixture.h"

using namespace wintest;
namespace fs = std::filesystem;

namespace {

// Runs a helper program beside this process and checks what crosses the bus, which files stay in
// its directory, who holds an instance lock and what the clipboard shares. SetUp points
// ZUB_BUS_DIR at a fresh temporary tree before the bus is opened, and the forked helper inherits
// that variable, so both sides meet in one place. Tests use peer when the exit status is enough,
// and spawn when they must read the helper's output or kill it. Messages that reach windows are
// collected in got once record_posts has set the trace.
class BusTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    char tmpl[] = "/tmp/zub-bus-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    root_ = tmpl;
    // The directory is named here but not created, so that bus_open has to make it and its mode
    // can be checked.
    dir_ = root_ + "/bus";
    setenv("ZUB_BUS_DIR", dir_.c_str(), 1);
  }

  void TearDown() override {
    bus_close();
    unsetenv("ZUB_BUS_DIR");
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, ec);
    // The error_code form does not throw, so a test that never opened the bus and has no dir_
    // still gets its root removed.
    fs::remove_all(root_, ec);
    WinTest::TearDown();
  }

  // Runs the peer to its end; answers its exit status.
  int peer(const std::vector<std::string>& args) {
    pid_t pid = spawn(args, nullptr);
    int status = 0;
    waitpid(pid, &status, 0);
    // A peer ended by a signal has no exit status; -1 keeps it from matching an expected 0 or 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Starts the peer; with `out`, its standard output comes through a pipe.
  pid_t spawn(const std::vector<std::string>& args, FILE** out) {
    int fds[2] = {-1, -1};
    if (out && pipe(fds) != 0) return -1;
    pid_t pid = fork();
    if (pid == 0) {
      if (out) dup2(fds[1], 1);
      std::vector<char*> argv{const_cast<char*>(ZUB_BUS_PEER)};
      for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      execv(ZUB_BUS_PEER, argv.data());
      // _exit skips the exit handlers and stream buffers copied from the test process, which would
      // otherwise run or be written twice.
      _exit(127);
    }
    if (out) {
      // The parent must drop its copy of the write end, or a reader would never see end of file
      // after the peer has ended.
      close(fds[1]);
      *out = fdopen(fds[0], "r");
    }
    return pid;
  }

  std::vector<std::string> sockets() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    return names;
  }

  // What reached each window: message and word parameter.
  void record_posts() {
    got.clear();
    msg_set_trace([this](const TraceRecord& t) {
      // The trace sees sent messages as well, so those are left out, and paints too, since they
      // come from the windows themselves and not from the bus.
      if (!t.sent && t.message != WM_PAINT) got.push_back({t.hwnd, t.message, t.wparam});
    });
  }

  struct Got {
    Hwnd hwnd;
    uint32_t message;
    WParam wparam;
    // Comparing member by member lets a test match the whole vector at once, order included.
    bool operator==(const Got&) const = default;
  };
  std::vector<Got> got;
  std::string root_, dir_;
};

TEST_F(BusTest, AnEditorCommandReachesEveryTopLevelWindowButNoChildAndLowMessagesStayHome) {
  Hwnd input = top();
  Hwnd edit = child(input, {0, 0, 100, 50});
  Hwnd output = top({100, 400, 400, 500});
  // The messages of the windows' own creation are used up here, before recording starts.
  headless_pump();
  ASSERT_TRUE(bus_open("zubw"));
  record_posts();
  // WM_CLOSE first: had it crossed, it would be queued before the command.
  ASSERT_EQ(peer({"post", "0x0010", "0", "0x0411", "24350"}), 0);
  ASSERT_TRUE(bus_wait(5000));
  headless_pump();
  // Front window first, as a local broadcast goes.
  std::vector<Got> want = {{output, MSG_EDITOR_COMMAND, 24350}, {input, MSG_EDITOR_COMMAND, 24350}};
  EXPECT_EQ(got, want);
  // A WM_CLOSE that had crossed would have destroyed a window, so all three must still exist.
  EXPECT_TRUE(window_is(input) && window_is(edit) && window_is(output));
}

TEST_F(BusTest, DatagramsOfAnotherSizeOrMagicAreDropped) {
  Hwnd w = top();
  ASSERT_TRUE(bus_open("zubw"));
  // This is the socket bus_open made for this process: the program name, a dash, the process id
  // and the suffix. The junk is sent straight to it, past the bus code's own sender.
  std::string mine = dir_ + "/zubw-" + std::to_string(getpid()) + ".sock";
  int fd = socket(AF_UNIX, SOCK_DGRAM, 0);
  sockaddr_un a{};
  a.sun_family = AF_UNIX;
  std::snprintf(a.sun_path, sizeof a.sun_path, "%s", mine.c_str());
  unsigned char junk[24] = {'Z', 'U', 'B', '1'};
  // The lengths go from an empty datagram to one of 24 bytes, with 15, 16 and 17 side by side so
  // that a size check off by one would show.
  for (size_t n : {size_t{0}, size_t{4}, size_t{15}, size_t{16}, size_t{17}, size_t{24}})
    ASSERT_EQ(sendto(fd, junk, n, 0, reinterpret_cast<sockaddr*>(&a), sizeof a), static_cast<ssize_t>(n));
  close(fd);
  // The good command is queued behind the junk. Its arrival alone shows both that the junk was
  // dropped and that it did not stop the reading of what follows.
  ASSERT_EQ(peer({"post", "0x0411", "24352"}), 0);
  record_posts();
  headless_pump();
  std::vector<Got> want = {{w, MSG_EDITOR_COMMAND, 24352}};
  EXPECT_EQ(got, want);
}

TEST_F(BusTest, TheSocketOfAProgramThatDiedIsRemovedByTheNextSender) {
  ASSERT_EQ(peer({"vanish"}), 0);
  ASSERT_EQ(sockets().size(), 1u);
  // Only the front of the name is compared, because the peer's process id is not known here.
  EXPECT_EQ(sockets()[0].rfind("ghost-", 0), 0u);
  ASSERT_TRUE(bus_open("zubedit"));
  // The broadcast makes this process a sender, and in trying the dead peer's socket it finds
  // nobody there and removes the file.
  msg_post(HWND_BROADCAST, MSG_EDITOR_COMMAND, 24354, 0);
  std::vector<std::string> want = {"zubedit-" + std::to_string(getpid()) + ".sock"};
  EXPECT_EQ(sockets(), want);
  bus_close();
  EXPECT_TRUE(sockets().empty());
}

TEST_F(BusTest, TheInstanceLockIsRefusedWhileItsHolderLivesAndFreedWhenItDies) {
  FILE* out = nullptr;
  pid_t holder = spawn({"lock", "zubw"}, &out);
  ASSERT_GT(holder, 0);
  char line[16] = {};
  // Reading the line waits until the peer has tried for the lock; without it the check below could
  // run before the peer holds anything.
  ASSERT_TRUE(std::fgets(line, sizeof line, out));
  EXPECT_STREQ(line, "held\n");
  EXPECT_FALSE(bus_lock_instance("zubw"));
  EXPECT_TRUE(bus_lock_instance("zubedit"));  // another name is another lock
  kill(holder, SIGKILL);
  // SIGKILL leaves the peer no chance to tidy up, and waiting for its end makes sure the system
  // has let go of its lock before the next attempt.
  waitpid(holder, nullptr, 0);
  std::fclose(out);
  EXPECT_TRUE(bus_lock_instance("zubw"));
  EXPECT_TRUE(bus_lock_instance("zubw"));  // ours already
  // Now this process holds it: the next program is the second instance.
  holder = spawn({"lock", "zubw"}, &out);
  ASSERT_TRUE(std::fgets(line, sizeof line, out));
  EXPECT_STREQ(line, "busy\n");
  waitpid(holder, nullptr, 0);
  std::fclose(out);
}

TEST_F(BusTest, TheDirectoryIsMadePrivateAndRefusedWhenOpenToOthers) {
  ASSERT_TRUE(bus_open("zubw"));
  struct stat st;
  ASSERT_EQ(stat(dir_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  bus_close();
  ASSERT_EQ(chmod(dir_.c_str(), 0777), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(bus_open("zubw"));
  std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find(dir_), std::string::npos) << said;
  // The refusal is one line that names the directory, not a message for each thing that failed.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1);
  EXPECT_FALSE(bus_is_open());
  EXPECT_EQ(peer({"post", "0x0411", "24350"}), 1);  // the other program stays off it too
  // Access for the group alone is already too much: 0750 is refused like 0777.
  ASSERT_EQ(chmod(dir_.c_str(), 0750), 0);
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(bus_open("zubw"));
  ::testing::internal::GetCapturedStderr();
}

// Headless programs on one bus share the clipboard through a file.
TEST_F(BusTest, HeadlessProgramsShareTheClipboardOnTheBus) {
  ASSERT_TRUE(bus_open("zubw"));
  // The peer has ended before the text is read, so the text cannot be coming from its memory.
  ASSERT_EQ(peer({"copy", "(+ 1 2)\r\ncaf\xE9"}), 0);
  ASSERT_TRUE(clipboard_open(0));
  EXPECT_TRUE(clipboard_has_text());
  EXPECT_EQ(clipboard_get_text(), "(+ 1 2)\r\ncaf\xE9");
  clipboard_empty();
  clipboard_set_text("from the test");
  clipboard_close();
  FILE* out = nullptr;
  pid_t pid = spawn({"paste"}, &out);
  char text[64] = {};
  // The pasted text has no newline, so this read ends when the peer closes its output.
  ASSERT_TRUE(std::fgets(text, sizeof text, out));
  waitpid(pid, nullptr, 0);
  std::fclose(out);
  EXPECT_STREQ(text, "from the test");
  // Off the bus the text stays in the process.
  bus_close();
  ASSERT_TRUE(clipboard_open(0));
  clipboard_empty();
  clipboard_set_text("private");
  EXPECT_EQ(clipboard_get_text(), "private");
  clipboard_close();
  // No file of it, and no socket left.
  EXPECT_EQ(sockets().size(), 1u);
  EXPECT_EQ(sockets()[0], "clipboard");
  // Back on the bus the earlier shared text returns: the private text replaced nothing in the
  // file.
  ASSERT_TRUE(bus_open("zubw"));
  ASSERT_TRUE(clipboard_open(0));
  EXPECT_EQ(clipboard_get_text(), "from the test");
  clipboard_close();
}

// A non-empty first value is used as it stands. An empty string counts like a missing one, so the
// second value is tried next and gets a subdirectory; when that fails too, the place is under /tmp
// with the number 7 in its name, which keeps users apart.
TEST(BusDirectory, TheEnvironmentChoosesThePlace) {
  struct Case {
    const char* zub;
    const char* xdg;
    const char* want;
  } cases[] = {
      {"/tmp/mine", "/run/user/7", "/tmp/mine"},
      {"", "/run/user/7", "/run/user/7/velmora-bus"},
      {nullptr, "/run/user/7", "/run/user/7/velmora-bus"},
      {nullptr, "", "/tmp/velmora-bus-7"},
      {nullptr, nullptr, "/tmp/velmora-bus-7"},
  };
  for (const Case& c : cases) EXPECT_EQ(bus_directory_for(c.zub, c.xdg, 7), c.want) << c.want;
}

}  // namespace
