// The message queue's cost: 1 000 000 messages posted and dispatched on
// the headless backend, in bursts and one at a time, and as many sends.
#include <chrono>
#include <cstdio>

#include "platform/headless.h"
#include "platform/window.h"

using namespace plat;

// Reset by measure, raised by bench_proc and printed at the end of each run, where it shows how
// many messages really arrived.
static long g_handled = 0;

static LResult bench_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_USER) {
    // The benchmarks send WM_USER with wp = 1, so the sum is a count of messages.
    g_handled += static_cast<long>(wp);
    return 0;
  }
  return window_def_proc(h, msg, wp, lp);
}

template <typename F>
static void measure(const char* name, int count, F&& body) {
  g_handled = 0;
  auto t0 = std::chrono::steady_clock::now();
  body();
  auto t1 = std::chrono::steady_clock::now();
  double ms = std::chrono::duration<double, std::milli>(t1 - t0).count();
  std::printf("%-40s %9d msgs %9.1f ms %7.1f ns/msg (handled %ld)\n", name, count, ms,
              ms * 1e6 / count, g_handled);
}

int main() {
  headless_init();
  WndClass wc;
  wc.proc = bench_proc;
  wc.class_name = "Bench";
  wclass_register(wc);
  Hwnd h = window_create("Bench", "bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200);
  // Creation leaves messages of its own, and they are cleared before the first measurement.
  headless_pump();
  constexpr int kCount = 1000000;
  Msg m;

  measure("post 100, then peek+dispatch 100", kCount, [&] {
    // 10 000 bursts of 100 make up kCount; the queue is emptied after each burst, so it stays
    // short.
    for (int i = 0; i < kCount / 100; ++i) {
      for (int j = 0; j < 100; ++j) msg_post(h, WM_USER, 1, 0);
      while (msg_peek(&m, 0, 0, 0, PM_REMOVE)) msg_dispatch(m);
    }
  });
  measure("post 1, get+translate+dispatch 1", kCount, [&] {
    for (int i = 0; i < kCount; ++i) {
      msg_post(h, WM_USER, 1, 0);
      msg_get(&m);
      msg_translate(m);
      msg_dispatch(m);
    }
  });
  measure("range peek past 10 queued others", kCount, [&] {
    // These ten are never matched by the WM_USER range, so they stay queued ahead of each new
    // message and every peek has to pass them.
    for (int j = 0; j < 10; ++j) msg_post(h, WM_USER + 1, 0, 0);
    for (int i = 0; i < kCount; ++i) {
      msg_post(h, WM_USER, 1, 0);
      msg_peek(&m, 0, WM_USER, WM_USER, PM_REMOVE);
      msg_dispatch(m);
    }
    // Removes the ten without dispatching them, leaving an empty queue for the next measurement.
    while (msg_peek(&m, 0, 0, 0, PM_REMOVE)) {
    }
  });
  measure("send", kCount, [&] {
    for (int i = 0; i < kCount; ++i) msg_send(h, WM_USER, 1, 0);
  });
  window_destroy(h);
  return 0;
}
