// Children started by posix_spawn. Standard input and captured output are
// memory files rather than pipes: a child that never reads its input or
// writes a lot can never block us, and nothing needs a second thread.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <map>

#include "platform/process.h"

// Starts child programs, keeps a table of them by pid, and collects each one through a wait with a
// time limit or a sweep over the background ones. A spawn opens three descriptors, lets the child
// inherit them as 0-2, and records the child only once it has started. Captured output stays in
// memory files whose descriptors the table owns until the child is collected, when they are read
// back or just closed. A pid leaves the table as it is collected, so a second wait for it answers
// false.
extern char** environ;

namespace plat {
namespace {

struct Child {
  int out_fd = -1, err_fd = -1;
  bool background = false;
};

std::map<pid_t, Child>& process_children() {
  static std::map<pid_t, Child> children;
  return children;
}

void process_close(int fd) {
  if (fd >= 0) close(fd);
}

// A memory file holding bytes, read from its start; -1 on failure.
int process_memfile(std::string_view bytes) {
  int fd = memfd_create("zub-process", MFD_CLOEXEC);
  if (fd < 0) return -1;
  for (size_t done = 0; done < bytes.size();) {
    ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return close(fd), -1;
    done += size_t(n);
  }
  // Writing left the offset at the end; without the rewind the child would read nothing.
  lseek(fd, 0, SEEK_SET);
  return fd;
}

std::string process_read_all(int fd) {
  std::string text;
  if (fd < 0) return text;
  // The child's descriptors share this file offset, so its writes have moved it to the end of the
  // output.
  lseek(fd, 0, SEEK_SET);
  char buf[8192];
  for (ssize_t n; (n = read(fd, buf, sizeof buf)) != 0;) {
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) break;
    text.append(buf, size_t(n));
  }
  return text;
}

// Descriptors 0-2 of the child, in order; closed by the caller.
struct Streams {
  int fd[3] = {-1, -1, -1};
  bool ok = true;
  ~Streams() {
    for (int f : fd) process_close(f);
  }
};

void process_open_streams(std::string_view stdin_bytes, ProcessOutput output, Streams* s) {
  s->fd[0] = stdin_bytes.empty() ? open("/dev/null", O_RDONLY | O_CLOEXEC) : process_memfile(stdin_bytes);
  for (int i = 1; i < 3; ++i)
    s->fd[i] = output == ProcessOutput::kCapture ? process_memfile({})
                                                 : open("/dev/null", O_WRONLY | O_CLOEXEC);
  for (int f : s->fd) s->ok = s->ok && f >= 0;
}

// True only when the child was collected just now. With WNOHANG, waitpid answers 0 while it still
// runs, which gives false; with flags 0 the call blocks.
bool process_reap_one(pid_t pid, int* status, int flags) {
  pid_t r;
  do r = waitpid(pid, status, flags);
  while (r < 0 && errno == EINTR);
  return r == pid;
}

// Monotonic, so setting the system clock cannot move a deadline; 2 s and 345678901 ns give 2345.
long process_now_ms() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1000L + t.tv_nsec / 1000000L;
}

// Sleeps until the child may have ended or the deadline passed: on a pid
// descriptor when the kernel has them, else in short steps.
void process_sleep_on(int pidfd, long deadline) {
  // Without a deadline each sleep is at most 50 ms, after which the caller checks the child again.
  long left = deadline < 0 ? 50 : deadline - process_now_ms();
  if (left <= 0) return;
  if (pidfd >= 0) {
    pollfd p{pidfd, POLLIN, 0};
    poll(&p, 1, int(left > 1000 ? 1000 : left));
    return;
  }
  // With 1200 ms left this sleeps 5 ms, with 3 ms left just 3.
  timespec pause{0, (left < 5 ? left : 5) * 1000000L};
  nanosleep(&pause, nullptr);
}

}  // namespace

void process_spawnattr_defaults(posix_spawnattr_t* attr) {
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(attr, &all);
  posix_spawnattr_setsigmask(attr, &none);
  posix_spawnattr_setflags(attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
}

bool ProcessStatus::exited_ok() const { return WIFEXITED(wait_status) && WEXITSTATUS(wait_status) == 0; }

pid_t process_spawn(const std::vector<std::string>& argv, std::string_view stdin_bytes,
                    const ProcessOptions& options) {
  if (argv.empty()) return errno = EINVAL, -1;
  Streams s;
  process_open_streams(stdin_bytes, options.output, &s);
  if (!s.ok) return -1;
  std::vector<char*> args;
  // The pointers borrow argv's strings, which outlive the spawn call.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&actions);
  posix_spawnattr_init(&attr);
  for (int i = 0; i < 3; ++i) posix_spawn_file_actions_adddup2(&actions, s.fd[i], i);
  // Must follow the dup2 actions, whose sources may themselves be numbered 3 or higher. The copies
  // on 0-2 do not inherit close-on-exec, so they survive the exec.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  process_spawnattr_defaults(&attr);
  pid_t pid = -1;
  int rc = posix_spawn(&pid, args[0], &actions, &attr, args.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawn returns its error code rather than setting errno.
  if (rc != 0) return errno = rc, -1;
  Child c;
  c.background = options.background;
  if (options.output == ProcessOutput::kCapture) {
    // The swap leaves -1 in the stream slot, so the destructor of Streams does not close what the
    // table now owns.
    std::swap(c.out_fd, s.fd[1]);
    std::swap(c.err_fd, s.fd[2]);
  }
  process_children()[pid] = c;
  return pid;
}

bool process_wait(pid_t pid, int timeout_ms, ProcessStatus* status) {
  auto it = process_children().find(pid);
  if (it == process_children().end()) return false;
  *status = ProcessStatus{};
  long deadline = timeout_ms < 0 ? -1 : process_now_ms() + timeout_ms;
  int pidfd = int(syscall(SYS_pidfd_open, pid, 0));
  bool ended = false;
  // Collecting comes before the deadline check, so a timeout of 0 still notices a child that has
  // already ended.
  while (!(ended = process_reap_one(pid, &status->wait_status, WNOHANG))) {
    if (deadline >= 0 && process_now_ms() >= deadline) break;
    process_sleep_on(pidfd, deadline);
  }
  process_close(pidfd);
  if (!ended) {
    kill(pid, SIGKILL);
    // Blocks until the kill has taken effect, so no zombie stays and the output read below is
    // complete.
    process_reap_one(pid, &status->wait_status, 0);
    status->timed_out = true;
  }
  status->out = process_read_all(it->second.out_fd);
  status->err = process_read_all(it->second.err_fd);
  process_close(it->second.out_fd);
  process_close(it->second.err_fd);
  process_children().erase(it);
  return ended;
}

int process_reap() {
  int running = 0;
  auto& children = process_children();
  for (auto it = children.begin(); it != children.end();) {
    int status;
    // Children not marked background are passed over and not counted, which leaves their status
    // for process_wait.
    if (it->second.background && process_reap_one(it->first, &status, WNOHANG)) {
      process_close(it->second.out_fd);
      process_close(it->second.err_fd);
      it = children.erase(it);
      continue;
    }
    running += it->second.background;
    ++it;
  }
  return running;
}

}  // namespace plat
