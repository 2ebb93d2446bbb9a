// A parent window for control tests that records what its controls tell
// it (notifications, scroll codes, owner-draw requests) and can be steered
// per message through the window hooks of the window fixture.
#pragma once

#include <vector>

#include "platform/controls.h"
#include "win_fixture.h"

namespace wintest {

struct Notice {
  uint32_t message;  // WM_COMMAND, WM_HSCROLL or WM_VSCROLL
  uint16_t id_or_code;
  uint16_t lo, hi;  // the long parameter's words
  bool operator==(const Notice&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const Notice& n) {
  return os << "{0x" << std::hex << n.message << std::dec << " " << n.id_or_code << " " << n.lo << " "
            << n.hi << "}";
}

class CtlTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    parent = top({100, 100, 500, 460});
    hooks()[parent] = [this](Hwnd, uint32_t msg, WParam wp, LParam lp, LResult* r) {
      if (extra && extra(msg, wp, lp, r)) return true;
      if (msg == WM_COMMAND || msg == WM_HSCROLL || msg == WM_VSCROLL) {
        notices.push_back({msg, static_cast<uint16_t>(wp), lparam_lo(lp), lparam_hi(lp)});
        if (on_notice) on_notice(notices.back());
        *r = 0;
        return true;
      }
      if (msg == WM_DRAWITEM) {
        draws.push_back(*reinterpret_cast<const DrawItemStruct*>(lp));
        *r = 1;
        return true;
      }
      return false;
    };
    headless_pump();
  }

  Hwnd control(const char* cls, const char* text, uint32_t style, Rect r, uint16_t id) {
    return window_create(cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.width(), r.height(),
                         parent, id);
  }

  // The screen point at (x, y) of a window's client area.
  static Point at(Hwnd h, int x, int y) { return window_client_to_screen(h, Point{x, y}); }
  static Point centre(Hwnd h) {
    Rect r = window_get_client_rect(h);
    return at(h, r.width() / 2, r.height() / 2);
  }

  std::vector<Notice> commands(uint16_t code) const {
    std::vector<Notice> out;
    for (const Notice& n : notices)
      if (n.message == WM_COMMAND && n.hi == code) out.push_back(n);
    return out;
  }

  Hwnd parent = 0;
  std::vector<Notice> notices;
  std::vector<DrawItemStruct> draws;
  std::function<void(const Notice&)> on_notice;
  // Takes a message of the parent before the recorder (answer true to take it).
  std::function<bool(uint32_t, WParam, LParam, LResult*)> extra;
};

}  // namespace wintest
