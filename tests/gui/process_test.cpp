// Starting other programs: PATH lookup, argument vectors that no shell
// reads, standard input from bytes, captured output, timeouts and reaping.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/process.h"

namespace fs = std::filesystem;
using namespace plat;

namespace {

// Runs small shell scripts and system tools as child processes and checks how they are found, what
// they receive, what comes back and how they end. Each test gets a fresh temporary directory that
// script() fills; run() spawns a program with captured output and waits for it. PATH is shared by
// the whole process, so the fixture saves it before a test and restores it afterwards.
class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp replaces the X characters in place.
    char tmpl[] = "/tmp/zub-process-test-XXXXXX";
    ASSERT_TRUE(mkdtemp(tmpl));
    root_ = tmpl;
    const char* p = std::getenv("PATH");
    old_path_ = p ? p : "";
  }
  void TearDown() override {
    setenv("PATH", old_path_.c_str(), 1);
    fs::remove_all(root_);
  }
  std::string script(const std::string& name, const std::string& body, bool exec = true) {
    fs::create_directories(fs::path(root_ + "/" + name).parent_path());
    std::string file = root_ + "/" + name;
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when it is run.
    std::ofstream(file) << "#!/bin/sh\n" << body;
    chmod(file.c_str(), exec ? 0755 : 0644);
    return file;
  }
  // The result of the wait is not checked here; a test sees a timeout or failure in the returned
  // status.
  ProcessStatus run(const std::vector<std::string>& argv, std::string_view in = {}, int timeout = 10000) {
    pid_t pid = process_spawn(argv, in, {ProcessOutput::kCapture});
    EXPECT_GT(pid, 0);
    ProcessStatus st;
    process_wait(pid, timeout, &st);
    return st;
  }
  std::string root_, old_path_;
};

TEST_F(ProcessTest, FindTakesTheFirstExecutableInAnAbsoluteEntry) {
  script("rel/tool", "");
  script("a/tool", "", false);  // not executable
  fs::create_directories(root_ + "/b/tool");  // a directory
  std::string good = script("c/tool", "");
  script("d/tool", "");
  // Makes "rel" and "." real places to search: rel/tool is executable and would be found if
  // relative entries counted.
  ASSERT_EQ(chdir(root_.c_str()), 0);
  // In the first row the search passes relative and empty entries, then a/tool without execute
  // permission, then the directory b/tool, and stops at c/tool before reaching d. The second row
  // shows that a trailing slash on an entry is not doubled in the answer.
  struct Case {
    std::string path;
    std::string want;
  } cases[] = {
      {"rel::.:" + root_ + "/a:" + root_ + "/b:" + root_ + "/c:" + root_ + "/d", good},
      {root_ + "/c/:" + root_ + "/d", good},
      {"rel:.:", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    setenv("PATH", c.path.c_str(), 1);
    EXPECT_EQ(process_find("tool"), c.want) << c.path;
  }
  setenv("PATH", (root_ + "/c").c_str(), 1);
  // c/tool does exist below the current directory, so an empty answer shows that it was not tried
  // there either.
  EXPECT_EQ(process_find("c/tool"), "") << "a name with a slash is never searched";
  EXPECT_EQ(process_find(""), "");
  // Leaves the directory before TearDown removes it.
  ASSERT_EQ(chdir("/"), 0);
}

TEST_F(ProcessTest, ArgumentsReachTheChildAsTheyStand) {
  // Brackets round each argument make an empty one visible and show that "a b" stayed whole.
  std::string echo = script("echo-args", "for a in \"$@\"; do printf '[%s]' \"$a\"; done\n");
  ProcessStatus st = run({echo, "-x", "a b", "$(touch pwned)", "`touch pwned`;", "", "\xE9"});
  EXPECT_TRUE(st.exited_ok());
  EXPECT_EQ(st.out, "[-x][a b][$(touch pwned)][`touch pwned`;][][\xE9]");
  EXPECT_FALSE(fs::exists("pwned"));
  EXPECT_FALSE(fs::exists(root_ + "/pwned"));
}

TEST_F(ProcessTest, StandardInputIsTheBytesGivenAndOutputIsCaptured) {
  // 3 << 20 is 3145728 bytes. cat writes while it reads, so input and output must be served
  // together; sending everything first would leave both sides waiting on full pipes.
  std::string big(3 << 20, 'x');  // more than any pipe holds
  // A zero byte inside shows that lengths are counted and text is not cut at a terminator.
  big[12345] = '\0';
  ProcessStatus st = run({"/bin/cat"}, big);
  EXPECT_TRUE(st.exited_ok());
  EXPECT_EQ(st.out, big);
  // Nothing given: /dev/null, so a reader ends at once.
  EXPECT_EQ(run({"/bin/cat"}).out, "");
  std::string both = script("both", "echo out; echo 'lp: no default destination' >&2; exit 3\n");
  st = run({both});
  EXPECT_EQ(st.out, "out\n");
  EXPECT_EQ(st.err, "lp: no default destination\n");
  // The exit code is meaningful only for a child that ended by itself.
  ASSERT_TRUE(WIFEXITED(st.wait_status));
  EXPECT_EQ(WEXITSTATUS(st.wait_status), 3);
  EXPECT_FALSE(st.exited_ok());
}

TEST_F(ProcessTest, OnlyStandardStreamsArePassedOn) {
  // dup clears close-on-exec, so the child would inherit this descriptor unless the spawn closes
  // it.
  int fd = dup(1);  // an inheritable descriptor of ours
  ProcessStatus st = run({"/bin/sh", "-c", "ls /proc/self/fd"});
  close(fd);
  EXPECT_EQ(st.out, "0\n1\n2\n3\n") << "only 0-2 and ls's own directory";
}

TEST_F(ProcessTest, AChildStillRunningAtTheTimeoutIsKilled) {
  // exec turns the shell into sleep, so the kill hits the process that holds the output pipes and
  // no grandchild keeps them open.
  std::string slow = script("slow", "echo started >&2; exec sleep 30\n");
  ProcessStatus st = run({slow}, {}, 300);
  EXPECT_TRUE(st.timed_out);
  ASSERT_TRUE(WIFSIGNALED(st.wait_status));
  EXPECT_EQ(WTERMSIG(st.wait_status), SIGKILL);
  // What was written before the kill is still delivered.
  EXPECT_EQ(st.err, "started\n");
}

TEST_F(ProcessTest, FailuresAnswerMinusOneWithTheReason) {
  // Cleared so that the reason seen below comes from this spawn.
  errno = 0;
  EXPECT_EQ(process_spawn({root_ + "/none"}, {}), -1);
  EXPECT_EQ(errno, ENOENT);
  std::string plain = script("plain", "", false);
  EXPECT_EQ(process_spawn({plain}, {}), -1);
  EXPECT_EQ(errno, EACCES);
  EXPECT_EQ(process_spawn({}, {}), -1);
  ProcessStatus st;
  EXPECT_FALSE(process_wait(getpid(), 0, &st)) << "not our child";
}

TEST_F(ProcessTest, BackgroundChildrenAreReapedLeavingNoZombie) {
  std::string quick = script("quick", "exit 0\n");
  std::string slow = script("slow", "exec sleep 30\n");
  pid_t a = process_spawn({quick}, {}, {ProcessOutput::kNull, true});
  pid_t b = process_spawn({quick}, {}, {ProcessOutput::kNull, true});
  pid_t c = process_spawn({slow}, {}, {ProcessOutput::kNull, true});
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0);
  ASSERT_GT(c, 0);
  // process_reap answers how many children still run. Up to 500 rounds of 10 ms allow about five
  // seconds, and the loop ends as soon as only the slow one is left.
  for (int i = 0; i < 500 && process_reap() > 1; ++i) usleep(10000);
  EXPECT_EQ(process_reap(), 1) << "the slow one still runs";
  // -1 with ECHILD means the kernel no longer knows the child; a zombie would have answered its
  // pid.
  EXPECT_EQ(waitpid(a, nullptr, WNOHANG), -1);
  EXPECT_EQ(errno, ECHILD) << "reaped already";
  EXPECT_EQ(waitpid(b, nullptr, WNOHANG), -1);
  // Ends the slow child from outside, so the next loop must notice its death and bring the count
  // to 0.
  kill(c, SIGKILL);
  for (int i = 0; i < 500 && process_reap() > 0; ++i) usleep(10000);
  EXPECT_EQ(process_reap(), 0);
  EXPECT_EQ(waitpid(c, nullptr, WNOHANG), -1);
}

}  // namespace
