// Presenting on a real X server: 10 000 lines written to a window through
// window_get_dc / gdi_text_out / window_release_dc, each followed by a
// peek at the queue as the evaluator's pump does, then a sync so that the
// server's work counts too. Run on an Xvfb of its own (or on the display
// given as the argument); the same server is also reached over TCP, where
// shared memory cannot be used, for the plain XPutImage figure.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "platform/x11/x11.h"
#include "tests/gui/xvfb.h"

using namespace plat;

namespace {

constexpr int kLines = 10000;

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
  Xvfb server;  // TCP on, so that the remote path can run too
  if (display.empty()) {
    if (!server.start(find_xvfb(), {"-screen", "0", "1024x768x24", "-listen", "tcp", "-ac"})) {
      std::fprintf(stderr, "present_bench: no Xvfb and no display given\n");
      return 1;
    }
    display = server.display;
  }
  report("headless (no server)", write_lines(headless_backend_create(1024, 768)));
  report("x11 local (shared memory)", write_lines(x11_backend_create(display)));
  std::string tcp = "127.0.0.1" + display;
  report("x11 over tcp (XPutImage)", write_lines(x11_backend_create(tcp)));
  server.stop();
  return 0;
}
