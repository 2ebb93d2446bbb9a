// Presenting on a real X server: 10 000 lines written to a window through
// window_get_dc / gdi_text_out / window_release_dc, each followed by a
// peek at the queue as the evaluator's pump does, then a sync so that the
// server's work counts too. Run on an Xvfb of its own (or on the display
// given as the argument); the same server is also reached over TCP, where
// shared memory cannot be used, for the plain XPutImage figure.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>

#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "platform/x11/x11.h"

using namespace plat;

namespace {

constexpr int kLines = 10000;

// An Xvfb on a display it picks itself; TCP on so the remote path can run.
pid_t xvfb_start(std::string* display) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    dup2(null, 2);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-listen", "tcp",
           "-ac", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  std::string number;
  char c;
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  close(fds[0]);
  if (number.empty()) return -1;
  *display = ":" + number;
  return pid;
}

LResult bench_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) { return window_def_proc(h, msg, wp, lp); }

// Answers the milliseconds the lines took, -1 when the display is out of reach.
double write_lines(std::unique_ptr<Backend> backend) {
  if (!backend) return -1;
  window_system_init(std::move(backend));
  WndClass wc;
  wc.proc = bench_proc;
  wc.class_name = "Bench";
  wc.background = COLOR_WINDOW + 1;
  wclass_register(wc);
  Hwnd h = window_create("Bench", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 800, 600);
  Msg m;
  while (msg_peek(&m)) msg_dispatch(m);
  window_backend().sync();
  char line[80];
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < kLines; ++i) {
    int n = std::snprintf(line, sizeof line, "%05d  (define (f x) (* x x)) => ok, the line being written", i);
    uint32_t dc = window_get_dc(h);
    gdi_text_out(dc, 4, (i % 32) * 16, line, n);
    window_release_dc(h, dc);
    msg_peek(&m, 0, 0, 0, PM_NOREMOVE);
  }
  window_backend().sync();
  double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
  headless_init();
  return ms;
}

void report(const char* name, double ms) {
  if (ms < 0)
    std::printf("%-34s unavailable\n", name);
  else
    std::printf("%-34s %6d lines %9.1f ms %8.2f us/line\n", name, kLines, ms, ms * 1000 / kLines);
}

}  // namespace

int main(int argc, char** argv) {
  std::string display = argc > 1 ? argv[1] : "";
  pid_t server = -1;
  if (display.empty() && (server = xvfb_start(&display)) < 0) {
    std::fprintf(stderr, "present_bench: no Xvfb and no display given\n");
    return 1;
  }
  report("headless (no server)", write_lines(headless_backend_create(1024, 768)));
  report("x11 local (shared memory)", write_lines(x11_backend_create(display)));
  std::string tcp = "127.0.0.1" + display;
  report("x11 over tcp (XPutImage)", write_lines(x11_backend_create(tcp)));
  if (server > 0) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
  return 0;
}
