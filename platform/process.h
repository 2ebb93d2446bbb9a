// Other programs, started with an argument vector (never through a shell,
// so nothing a path or a key holds is ever interpreted) and waited for or
// left running and reaped later.
#pragma once

#include <spawn.h>
#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

namespace plat {

// Where the child's standard output and error go.
enum class ProcessOutput {
  kNull,     // /dev/null
  kCapture,  // kept, handed back by process_wait
};

struct ProcessOptions {
  ProcessOutput output = ProcessOutput::kNull;
  // A background child is never waited for: process_reap collects it once
  // it has ended.
  bool background = false;
};

struct ProcessStatus {
  int wait_status = 0;      // as waitpid gives it
  bool timed_out = false;   // killed by process_wait
  std::string out, err;     // captured output
  bool exited_ok() const;   // exited with status 0
};

// The first regular executable file `name` in an absolute PATH directory
// (empty and relative entries are skipped); empty when none, or when the
// name holds a slash.
std::string process_find(const std::string& name);

// Starts argv[0] (a path: no search) with that vector; standard input holds
// stdin_bytes (/dev/null when empty); no descriptor of ours but 0-2 is
// passed on, signals start with their default handling. Answers the pid,
// or -1 with errno set (a failed exec included).
pid_t process_spawn(const std::vector<std::string>& argv, std::string_view stdin_bytes,
                    const ProcessOptions& options = {});

// Waits for a child process_spawn started (timeout_ms < 0: without limit).
// One still running at the timeout is killed and reaped. Answers true when
// it ended by itself; false on timeout or for a pid that is not ours.
bool process_wait(pid_t pid, int timeout_ms, ProcessStatus* status);

// For other posix_spawn callers: the child starts with default signal
// handling and nothing blocked, whatever the program set up for itself.
void process_spawnattr_defaults(posix_spawnattr_t* attr);

// Collects every background child that has ended, without blocking.
// Answers how many are still running.
int process_reap();

}  // namespace plat
