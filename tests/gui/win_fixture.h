// A fresh headless window system per test, a test window class whose
// procedure can be steered per window, and a recorder of deliveries.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <vector>

#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace wintest {

using namespace plat;

// Per-window hooks: answer true (and set *result) to take the message
// instead of the default procedure.
using Hook = std::function<bool(Hwnd, uint32_t, WParam, LParam, LResult*)>;

inline std::map<Hwnd, Hook>& hooks() {
  static std::map<Hwnd, Hook> h;
  return h;
}

inline LResult test_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  auto it = hooks().find(h);
  LResult r = 0;
  if (it != hooks().end() && it->second && it->second(h, msg, wp, lp, &r)) return r;
  return window_def_proc(h, msg, wp, lp);
}

struct Delivery {
  Hwnd hwnd;
  uint32_t message;
  bool sent;
  int depth;
  bool operator==(const Delivery&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Delivery& d) {
  return os << "{hwnd " << d.hwnd << ", msg 0x" << std::hex << d.message << std::dec
            << (d.sent ? ", sent" : ", posted") << ", depth " << d.depth << "}";
}

class WinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_init();
    hooks().clear();
    WndClass wc;
    wc.proc = test_proc;
    wc.class_name = "TestWin";
    wc.background = COLOR_WINDOW + 1;
    wc.cursor = cursor_load(0, IDC_ARROW);
    ASSERT_NE(wclass_register(wc), 0);
    wc.class_name = "TestDbl";
    wc.style = CS_DBLCLKS;
    ASSERT_NE(wclass_register(wc), 0);
  }

  void TearDown() override {
    msg_set_trace(nullptr);
    window_system_reset();
    hooks().clear();
  }

  // A visible overlapped window whose client area is at `client` on the screen.
  Hwnd top(Rect client = {100, 100, 400, 300}, uint32_t style = WS_OVERLAPPEDWINDOW | WS_VISIBLE,
           const char* cls = "TestWin") {
    Rect f = window_adjust_rect(client, style, false);
    return window_create(cls, "Test", style, f.left, f.top, f.width(), f.height());
  }

  Hwnd child(Hwnd parent, Rect r, uint16_t id = 1, uint32_t style = WS_CHILD | WS_VISIBLE) {
    return window_create("TestWin", "", style, r.left, r.top, r.width(), r.height(), parent, id);
  }

  void record() {
    log.clear();
    msg_set_trace([this](const TraceRecord& t) { log.push_back({t.hwnd, t.message, t.sent, t.depth}); });
  }

  // The messages of one window, in delivery order.
  std::vector<uint32_t> messages_of(Hwnd h) const {
    std::vector<uint32_t> out;
    for (const auto& d : log)
      if (d.hwnd == h) out.push_back(d.message);
    return out;
  }

  std::vector<Delivery> log;
};

}  // namespace wintest
