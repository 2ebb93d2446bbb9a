// Child programs, started without a shell and watched without blocking.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

// Starts argv[0] (a path: no search) with that argument vector, standard
// input from /dev/null and no descriptor of ours but standard output and
// error. Answers 0 with *pid set, or the errno (a failed exec included).
int spawn_start(const std::vector<std::string>& argv, pid_t* pid);
// The same with argv[0] looked up on PATH when it has no slash.
int spawn_start_search(const std::vector<std::string>& argv, pid_t* pid);
// Reaps the child if it has ended; *status gets the wait status.
bool spawn_reap(pid_t pid, int* status);
// SIGTERM to each, then SIGKILL to those not ended after `grace_ms` of real
// time; every one still running is reaped.
void spawn_stop(const std::vector<pid_t>& pids, int grace_ms);
