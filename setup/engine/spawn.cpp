// posix_spawn with an argument vector: nothing a path or a typed name holds
// is ever read by a shell.
#include "setup/engine/spawn.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>

#include <cerrno>
#include <vector>

#include "platform/process.h"

// Starts child processes with a limited set of descriptors and ends them within a bounded grace
// time. Both start functions go through spawn_run and differ only in the PATH search. The caller
// keeps the process id and passes it to spawn_reap, which polls, or to spawn_stop, which
// terminates and waits; once reaped, an id must not be used again, as the system may reuse it.
extern char** environ;

namespace {

long spawn_now_ms() {
  timespec t;
  // Monotonic, so that setting the system clock cannot stretch or cut the grace time.
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

int spawn_run(const std::vector<std::string>& argv, pid_t* pid, bool search) {
  if (argv.empty()) return EINVAL;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  plat::process_spawnattr_defaults(&attr);
  int rc = search ? posix_spawnp(pid, args[0], &actions, &attr, args.data(), environ)
                  : posix_spawn(pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return rc;
}

}  // namespace

int spawn_start(const std::vector<std::string>& argv, pid_t* pid) { return spawn_run(argv, pid, false); }

int spawn_start_search(const std::vector<std::string>& argv, pid_t* pid) {
  return spawn_run(argv, pid, true);
}

bool spawn_reap(pid_t pid, int* status) {
  int s = 0;
  pid_t r;
  do r = waitpid(pid, &s, WNOHANG);
  while (r < 0 && errno == EINTR);
  // waitpid gives 0 while the child still runs; *status is then left as it was.
  if (r != pid) return false;
  *status = s;
  return true;
}

void spawn_stop(const std::vector<pid_t>& pids, int grace_ms) {
  std::vector<pid_t> left;
  for (pid_t pid : pids)
    if (pid > 0 && kill(pid, SIGTERM) == 0) left.push_back(pid);
  // One deadline serves the whole list: two children with 2000 ms of grace share those two
  // seconds.
  long deadline = spawn_now_ms() + grace_ms;
  int status;
  while (!left.empty()) {
    std::erase_if(left, [&](pid_t pid) { return spawn_reap(pid, &status); });
    if (left.empty() || spawn_now_ms() >= deadline) break;
    timespec pause{0, 10 * 1000 * 1000};
    nanosleep(&pause, nullptr);
  }
  for (pid_t pid : left) {
    // SIGKILL cannot be caught, so the wait that follows may block.
    kill(pid, SIGKILL);
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
  }
}
