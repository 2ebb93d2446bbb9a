// zubw as a program: one instance per user and display on the bus.
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_host.h"

extern char** environ;

namespace zubwtest {
namespace {

// A zubw of ours, headless on the given bus, its standard output and error
// on one pipe.
struct Child {
  pid_t pid = -1;
  int out = -1;

  Child(const std::string& bus, const std::string& args) {
    int fds[2];
    if (pipe(fds) != 0) return;
    std::vector<std::string> env_text{"ZUB_PLATFORM=headless", "ZUB_BUS_DIR=" + bus};
    for (char** e = environ; *e; ++e) {
      std::string s = *e;
      if (s.rfind("ZUB_PLATFORM=", 0) != 0 && s.rfind("ZUB_BUS_DIR=", 0) != 0 && s.rfind("DISPLAY=", 0) != 0)
        env_text.push_back(s);
    }
    std::vector<char*> env;
    for (std::string& s : env_text) env.push_back(s.data());
    env.push_back(nullptr);
    std::string exe = ZUBW_PATH, arg = args;
    char* argv[] = {exe.data(), arg.empty() ? nullptr : arg.data(), nullptr};
    posix_spawn_file_actions_t fa;
    posix_spawn_file_actions_init(&fa);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 1);
    posix_spawn_file_actions_adddup2(&fa, fds[1], 2);
    posix_spawn_file_actions_addclose(&fa, fds[0]);
    if (posix_spawn(&pid, exe.c_str(), &fa, nullptr, argv, env.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&fa);
    close(fds[1]);
    out = fds[0];
  }
  ~Child() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (out >= 0) close(out);
  }

  // Reads until `text` has come (true) or the pipe ends.
  bool read_until(const std::string& text, std::string* seen) {
    char buf[4096];
    while (seen->find(text) == std::string::npos) {
      ssize_t n = read(out, buf, sizeof buf);
      if (n <= 0) return false;
      seen->append(buf, static_cast<size_t>(n));
    }
    return true;
  }
  // Its exit status once it ended; -1 when it was killed by a signal.
  int wait_exit() {
    int status = 0;
    waitpid(pid, &status, 0);
    pid = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  bool running() { return pid > 0 && waitpid(pid, nullptr, WNOHANG) == 0; }
};

TEST(ZubwInstance, ASecondInstanceOnTheSameBusEndsAtOnceAndShowsNothing) {
  std::string dir = test_directory();
  std::string bus = dir + "/bus-one-instance";
  std::ofstream(dir + "/busy.zub", std::ios::binary) << "(while t (+ 1 1))\n";
  // What the second one would run if it started: it would print and end.
  std::ofstream(dir + "/quick.zub", std::ios::binary) << "(print 'started)\n";
  ASSERT_EQ(::chdir(dir.c_str()), 0);

  Child first(bus, "-ibusy.zub");
  ASSERT_GT(first.pid, 0);
  // Its socket is bound once it holds the lock.
  std::string sock = bus + "/zubw-" + std::to_string(first.pid) + ".sock";
  for (int i = 0; i < 3000 && access(sock.c_str(), F_OK) != 0; ++i) usleep(10000);
  ASSERT_EQ(access(sock.c_str(), F_OK), 0) << sock;

  Child second(bus, "-iquick.zub");
  ASSERT_GT(second.pid, 0);
  std::string second_out;
  second.read_until("never", &second_out);
  EXPECT_EQ(second.wait_exit(), 0);
  EXPECT_EQ(second_out, "");
  EXPECT_TRUE(first.running()) << "the running instance is not disturbed";

  // Another bus is another user or display: that one starts.
  Child other(bus + "-other", "-iquick.zub");
  std::string other_out;
  other.read_until("never", &other_out);
  EXPECT_EQ(other.wait_exit(), 0);
  EXPECT_NE(other_out.find("started\n"), std::string::npos) << other_out;
}

}  // namespace
}  // namespace zubwtest
