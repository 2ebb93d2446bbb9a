// An Xvfb of the tests' (and benchmarks') own, on a display it picks
// itself, so that nothing depends on the user's display.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// The Xvfb program on PATH, empty when there is none.
inline std::string find_xvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string exe = dir + "/Xvfb";
    if (!dir.empty() && access(exe.c_str(), X_OK) == 0) return exe;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

struct Xvfb {
  pid_t pid = -1;
  std::string display;

  bool start(const std::string& exe,
             const std::vector<std::string>& args = {"-screen", "0", "800x600x24", "-nolisten", "tcp"}) {
    // No reset when the last client goes: the next test connects at once.
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      std::vector<const char*> argv{"Xvfb", "-displayfd", fd.c_str(), "-noreset"};
      for (const auto& a : args) argv.push_back(a.c_str());
      argv.push_back(nullptr);
      execv(exe.c_str(), const_cast<char**>(argv.data()));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && poll(&p, 1, 100) >= 0) {
      if (!(p.revents & (POLLIN | POLLHUP))) continue;
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return false;
    display = ":" + number;
    return true;
  }

  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return (void)(pid = -1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

// One server for a whole test suite; nullptr when there is no Xvfb or it
// would not start.
inline Xvfb* xvfb_start_shared(const std::vector<std::string>& args = {"-screen", "0", "800x600x24", "-nolisten",
                                                                      "tcp"}) {
  std::string exe = find_xvfb();
  if (exe.empty()) return nullptr;
  Xvfb* server = new Xvfb;
  if (server->start(exe, args)) return server;
  server->stop();
  delete server;
  return nullptr;
}

inline void xvfb_stop_shared(Xvfb*& server) {
  if (!server) return;
  server->stop();
  delete server;
  server = nullptr;
}
