// The generative fuzzer of Zub programs. Each program runs in a child
// process, in a directory of its own, as a sequence of evaluation requests
// in one interpreter; an error ends only its request. A crash, a sanitizer
// report, a failed heap check, a hang past the time limit, a fatal end, an
// interpreter that no longer evaluates, or a file changed that the program
// did not name is a failure; it is minimised to the fewest requests and
// kept under the output directory, one file per distinct cause.
//
//   program_fuzz [--seconds N] [--jobs J] [--seed S] [--random] [--count N]
//                [--timeout T] [--out DIR]
//   program_fuzz --replay FILE     runs a kept program here, showing each answer
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iostream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/errors.h"
#include "tests/fuzz/programs/catalogue.h"
#include "tests/fuzz/programs/program.h"
#include "tests/fuzz/programs/sandbox.h"
#include "tests/fuzz/programs/signature.h"
#include "tests/transcripts/transcript.h"
#include "tests/transcripts/windows_mode.h"

namespace fs = std::filesystem;

namespace {

struct Options {
  double seconds = 60;
  int jobs = 1;
  uint64_t seed = 1;
  bool random_seed = false;
  long count = -1;
  int timeout = 10;  // per request, before the interrupt
  std::string out = "found";
  std::string replay;
};

// The interpreter of one run: with the window classes on the headless
// backend when ZUB_FUZZ_WINDOWS is set (children inherit it).
int fuzz_start(TestHost& host) {
  const char* w = std::getenv("ZUB_FUZZ_WINDOWS");
  return w && *w && std::string_view(w) != "0" ? windows_mode_start(host) : transcript_start(host);
}

// Child exit codes of the checks the child makes itself.
constexpr int kExitFiles = 3;
constexpr int kExitNotWhole = 4;
constexpr int kExitFatal = 5;

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// ---- the child ------------------------------------------------------------

std::string joined(const Program& p) {
  std::string all;
  for (const auto& r : p.requests) all += r;
  return all;
}

// A request that runs past its time is interrupted as Ctrl+C would; one
// that does not end then is a hang. The abort shows where it was.
volatile sig_atomic_t watchdog_stage = 0;
int watchdog_seconds = 10;

extern "C" void watchdog_ring(int) {
  if (watchdog_stage == 1) {
    watchdog_stage = 2;
    ::kill(::getpid(), SIGINT);
    ::alarm(5);
    return;
  }
  const char text[] = "FUZZ-FAILURE: hang: the interrupt did not end the request\n";
  if (::write(2, text, sizeof text - 1) < 0) _exit(kExitFatal);
  std::abort();
}

void watchdog_arm(bool on) {
  static bool installed = false;
  if (!installed) {
    struct sigaction sa = {};
    sa.sa_handler = watchdog_ring;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGALRM, &sa, nullptr);
    installed = true;
  }
  watchdog_stage = on ? 1 : 0;
  ::alarm(on ? watchdog_seconds : 0);
}

// Runs the program in the current process and answers its exit code.
int child_run(const Program& p, bool show, int timeout) {
  watchdog_seconds = timeout;
  TestHost host;
  if (fuzz_start(host) != -1) {
    std::fprintf(stderr, "FUZZ-FAILURE: start failed\n");
    return kExitFatal;
  }
  sandbox_fill();
  SandboxSnapshot before = sandbox_snapshot();
  for (size_t i = 0; i < p.requests.size(); ++i) {
    std::string out;
    if (!show) std::fprintf(stderr, "FUZZ-REQUEST: %zu\n", i);  // where a crash or a hang happened
    try {
      watchdog_arm(true);
      out = transcript_evaluate(host, p.requests[i]);
      watchdog_arm(false);
    } catch (const ProgramExit& e) {
      if (e.status == 0) return 0;  // the program quit
      std::string tail = host.take();
      size_t cut = tail.rfind('\n', tail.size() > 1 ? tail.size() - 2 : 0);
      std::fprintf(stderr, "FUZZ-FAILURE: fatal end %d: %s\n", e.status,
                   (cut == std::string::npos ? tail : tail.substr(cut + 1)).c_str());
      return kExitFatal;
    }
    if (show) std::printf("=== request %zu\n%s%s", i + 1, p.requests[i].c_str(), out.c_str());
  }
  // The interpreter must still evaluate after whatever the program did.
  watchdog_arm(false);
  std::string probe;
  try {
    transcript_evaluate(host, "(unstep)\n");
    probe = transcript_evaluate(host, "12321\n");
  } catch (const ProgramExit&) {
    probe = "ERROR: the probe ended the program";
  }
  if (probe.find("12321") == std::string::npos || probe.find("ERROR") != std::string::npos) {
    std::fprintf(stderr, "FUZZ-FAILURE: not whole: %s\n", probe.substr(0, 200).c_str());
    return kExitNotWhole;
  }
  std::string unasked = sandbox_unasked_changes(before, sandbox_snapshot(), joined(p));
  if (!unasked.empty()) {
    std::fprintf(stderr, "FUZZ-FAILURE: files touched that the program did not name: %s\n", unasked.c_str());
    return kExitFiles;
  }
  return 0;
}

// A program that writes whatever the interpreter holds: the catalogue.
int child_catalogue(const std::string& path) {
  TestHost host;
  if (fuzz_start(host) != -1) return 1;
  std::ofstream(path) << catalogue_write(catalogue_read());
  return 0;
}

// ---- the parent -----------------------------------------------------------

struct Job {
  pid_t pid = -1;
  Program program;
  std::string dir;
  std::chrono::steady_clock::time_point deadline;
  bool timed_out = false;
};

// The child drops to an unprivileged user when started as root, so that a
// fault can write nowhere but its own directory.
void child_confine(const std::string& dir) {
  if (::geteuid() == 0) {
    if (::chown(dir.c_str(), 65534, 65534) != 0) _exit(70);
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) _exit(70);
  }
  ::setenv("TMPDIR", dir.c_str(), 1);
  if (::chdir(dir.c_str()) != 0) _exit(70);
}

// The parent's own limit, for a child that no watchdog could stop.
std::chrono::seconds program_time_limit(const Program& p, int timeout) {
  return std::chrono::seconds(30 + static_cast<long>(p.requests.size()) * (timeout + 6));
}

pid_t spawn(const std::string& dir, const std::function<int()>& body) {
  fs::create_directories(dir);
  std::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid != 0) return pid;
  int fd = ::open((dir + ".log").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd >= 0) {
    ::dup2(fd, 1);
    ::dup2(fd, 2);
    ::close(fd);
  }
  ::setpgid(0, 0);
  child_confine(dir);
  int status = body();
  std::fflush(nullptr);
  std::exit(status);
}

// What a finished child's status and log say; empty when it passed.
std::string outcome(int status, bool timed_out, const std::string& log) {
  if (timed_out) return signature_of_hang(log);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return {};
  return signature_of(log, status);
}

// The last request a child's log says it started; -1 when it says none.
long last_request(const std::string& log) {
  size_t at = log.rfind("FUZZ-REQUEST: ");
  return at == std::string::npos ? -1 : std::stol(log.substr(at + 14));
}

// Runs one program to its end and answers its failure, empty when it passed.
// `reached` gets the last request it started.
std::string run_once(const Program& p, const std::string& dir, int timeout, long* reached = nullptr) {
  pid_t pid = spawn(dir, [&] { return child_run(p, false, timeout); });
  auto deadline = std::chrono::steady_clock::now() + program_time_limit(p, timeout);
  int status = 0;
  bool timed_out = false;
  while (::waitpid(pid, &status, WNOHANG) == 0) {
    if (!timed_out && std::chrono::steady_clock::now() > deadline) {
      timed_out = true;
      ::kill(-pid, SIGABRT);  // the sanitizer prints where it was
      deadline += std::chrono::seconds(5);
    } else if (timed_out && std::chrono::steady_clock::now() > deadline) {
      ::kill(-pid, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  std::string log = read_all(dir + ".log");
  std::string result = outcome(status, timed_out, log);
  if (reached) *reached = last_request(log);
  fs::remove_all(dir);
  fs::remove(dir + ".log");
  return result;
}

// Each line of a generated request is a whole form: the lines that the
// failure does not need go too, request by request.
Program minimise_lines(Program best, const std::string& signature, const std::string& dir, int timeout) {
  for (size_t r = 0; r < best.requests.size(); ++r) {
    std::vector<std::string> lines;
    std::istringstream in(best.requests[r]);
    for (std::string l; std::getline(in, l);) lines.push_back(l);
    for (size_t i = 0; i < lines.size() && lines.size() > 1;) {
      Program trial = best;
      trial.requests[r].clear();
      for (size_t k = 0; k < lines.size(); ++k)
        if (k != i) trial.requests[r] += lines[k] + "\n";
      if (signature_same(run_once(trial, dir, timeout), signature)) {
        best = trial;
        lines.erase(lines.begin() + static_cast<long>(i));
      } else {
        ++i;
      }
    }
  }
  return best;
}

// The fewest requests that still fail the same way: chunks are dropped,
// halving their size, until no single request can go; then the lines.
Program minimise(const Program& p, const std::string& signature, const std::string& dir, int timeout) {
  Program best = p;
  // A crash or a hang comes in the request that ran last: what follows it goes first.
  long reached = -1;
  if (signature_same(run_once(best, dir, timeout, &reached), signature) && reached >= 0 &&
      reached + 1 < static_cast<long>(best.requests.size())) {
    Program cut = best;
    cut.requests.resize(static_cast<size_t>(reached) + 1);
    if (signature_same(run_once(cut, dir, timeout), signature)) best = cut;
  }
  for (size_t chunk = std::max<size_t>(1, best.requests.size() / 2); chunk >= 1; chunk /= 2) {
    for (size_t at = 0; at < best.requests.size();) {
      Program trial = best;
      size_t n = std::min(chunk, trial.requests.size() - at);
      trial.requests.erase(trial.requests.begin() + at, trial.requests.begin() + at + n);
      if (!trial.requests.empty() && signature_same(run_once(trial, dir, timeout), signature)) {
        best = trial;
      } else {
        at += n;
      }
    }
    if (chunk == 1) break;
  }
  return minimise_lines(best, signature, dir, timeout);
}

std::string slug(const std::string& signature) {
  std::string s;
  for (char c : signature) {
    bool word = std::isalnum(static_cast<unsigned char>(c));
    if (word) s += c;
    else if (!s.empty() && s.back() != '-') s += '-';
    if (s.size() >= 60) break;
  }
  while (!s.empty() && s.back() == '-') s.pop_back();
  return s.empty() ? "failure" : s;
}

struct Findings {
  std::map<std::string, int> counts;  // signature -> programs that failed so
  std::map<std::string, std::string> files;
  std::vector<std::pair<std::string, Program>> pending;  // new causes, with the first program of each
};

void keep(const Options& o, const std::string& signature, const Program& p, Findings& f) {
  if (f.counts[signature]++ > 0) return;
  fs::create_directories(o.out);
  std::string path = o.out + "/" + slug(signature) + ".zub";
  f.files[signature] = path;
  // A cause kept by an earlier run keeps its first reproducer.
  bool known = fs::exists(path);
  std::printf("FAIL %s\n     %s %s\n", signature.c_str(), known ? "known, kept in" : "new, to keep in", path.c_str());
  std::fflush(stdout);
  if (!known) f.pending.push_back({signature, p});
}

// The new causes are minimised once the run's time is over, several at a
// time, each in a process of its own with a directory of its own.
void minimise_pending(const Options& o, const std::string& work, const Findings& f) {
  size_t next = 0;
  int running = 0;
  while (next < f.pending.size() || running > 0) {
    if (next < f.pending.size() && running < o.jobs) {
      const auto& [signature, program] = f.pending[next];
      std::string path = f.files.at(signature), dir = work + "/min" + std::to_string(next);
      ++next;
      std::fflush(nullptr);
      pid_t pid = ::fork();
      if (pid == 0) {
        Program small = minimise(program, signature, dir, o.timeout);
        std::ofstream(path, std::ios::binary) << program_write(small, "program_fuzz failure: " + signature);
        std::printf("kept %s (%zu of %zu requests)\n", path.c_str(), small.requests.size(), program.requests.size());
        std::fflush(stdout);
        _exit(0);
      }
      if (pid > 0) ++running;
      continue;
    }
    int st = 0;
    if (::wait(&st) > 0) --running;
  }
}

int fuzz(const Options& o, const std::string& self_work) {
  std::string work = self_work;
  std::string cat_file = work + "/cat/catalogue";  // written by the confined child
  int status = 0;
  pid_t pid = spawn(work + "/cat", [&] { return child_catalogue(cat_file); });
  ::waitpid(pid, &status, 0);
  Catalogue cat = catalogue_parse(read_all(cat_file));
  if (cat.builtins.empty() || cat.methods.empty()) {
    std::fprintf(stderr, "program_fuzz: no catalogue\n%s", read_all(work + "/cat.log").c_str());
    return 2;
  }
  std::printf("program_fuzz: %zu builtins, %zu classes, %zu selectors; seed %llu, %d jobs, %.0f s\n",
              cat.builtins.size(), cat.classes.size(), cat.methods.size(),
              static_cast<unsigned long long>(o.seed), o.jobs, o.seconds);
  std::fflush(stdout);

  Findings found;
  std::vector<Job> jobs(o.jobs);
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(o.seconds * 1000));
  uint64_t next = o.seed;
  long started = 0, finished = 0;
  bool more = true;
  for (;;) {
    bool busy = false;
    for (size_t j = 0; j < jobs.size(); ++j) {
      Job& job = jobs[j];
      auto now = std::chrono::steady_clock::now();
      if (job.pid < 0) {
        more = now < end && (o.count < 0 || started < o.count);
        if (!more) continue;
        job.program = program_generate(cat, next++);
        job.dir = work + "/job" + std::to_string(j);
        job.timed_out = false;
        job.deadline = now + program_time_limit(job.program, o.timeout);
        job.pid = spawn(job.dir, [&] { return child_run(job.program, false, o.timeout); });
        ++started;
      }
      busy = true;
      int st = 0;
      if (::waitpid(job.pid, &st, WNOHANG) == job.pid) {
        std::string sig = outcome(st, job.timed_out, read_all(job.dir + ".log"));
        fs::remove_all(job.dir);
        fs::remove(job.dir + ".log");
        job.pid = -1;
        ++finished;
        if (!sig.empty()) keep(o, sig, job.program, found);
      } else if (now > job.deadline) {
        ::kill(-job.pid, job.timed_out ? SIGKILL : SIGABRT);
        job.timed_out = true;
        job.deadline = now + std::chrono::seconds(5);
      }
    }
    if (!busy && !more) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  minimise_pending(o, work, found);
  int failed = 0;
  for (const auto& [sig, n] : found.counts) failed += n;
  std::printf("program_fuzz: %ld programs, %d failed, %zu distinct causes\n", finished, failed, found.counts.size());
  for (const auto& [sig, n] : found.counts) std::printf("  %5d  %s\n         %s\n", n, sig.c_str(), found.files[sig].c_str());
  return found.counts.empty() ? 0 : 1;
}

Options parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string {
      if (i + 1 >= argc) {
        std::fprintf(stderr, "program_fuzz: %s wants a value\n", a.c_str());
        std::exit(2);
      }
      return argv[++i];
    };
    if (a == "--seconds") o.seconds = std::stod(value());
    else if (a == "--minutes") o.seconds = 60 * std::stod(value());
    else if (a == "--jobs") o.jobs = std::max(1, std::stoi(value()));
    else if (a == "--seed") o.seed = std::stoull(value());
    else if (a == "--random") o.random_seed = true;
    else if (a == "--count") o.count = std::stol(value());
    else if (a == "--timeout") o.timeout = std::stoi(value());
    else if (a == "--out") o.out = value();
    else if (a == "--replay") o.replay = value();
    else {
      std::fprintf(stderr, "program_fuzz: unknown option %s\n", a.c_str());
      std::exit(2);
    }
  }
  if (o.random_seed) o.seed = std::random_device{}() * 1000003ull + static_cast<uint64_t>(::getpid());
  return o;
}

}  // namespace

int main(int argc, char** argv) {
  Options o = parse(argc, argv);
  std::string pattern = (fs::temp_directory_path() / "zubfuzz.XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) return 2;
  ::chmod(pattern.c_str(), 0755);
  int status = 0;
  if (!o.replay.empty()) {
    Program p = program_parse(read_all(o.replay));
    pid_t pid = spawn(pattern + "/replay", [&] { return child_run(p, true, o.timeout); });
    ::waitpid(pid, &status, 0);
    std::fputs(read_all(pattern + "/replay.log").c_str(), stdout);
    status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  } else {
    status = fuzz(o, pattern);
  }
  fs::remove_all(pattern);
  return status;
}
