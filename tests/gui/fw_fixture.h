// Framework tests: the dialog fixture, a log of which object's handler ran
// for what, and a window class whose rows and defaults write to the log.
#pragma once

#include <string>
#include <vector>

#include "dlg_fixture.h"
#include "platform/framework.h"

namespace wintest {

inline std::vector<std::string>& fw_log() {
  static std::vector<std::string> log;
  return log;
}

inline void fw_note(const std::string& who, const char* what, int n) {
  fw_log().push_back(who + " " + what + " " + std::to_string(n));
}

// A window that notes its commands, children's notifications and the
// defaults reached.
class LogWindow : public TWindow {
 public:
  LogWindow(TWindowsObject* parent, const std::string& name, int x = 0, int y = 0, int w = 300, int h = 200)
      : TWindow(parent, name) {
    if (parent) {
      Attr.X = x, Attr.Y = y, Attr.W = w, Attr.H = h;
    } else {
      Attr.Style = WS_OVERLAPPEDWINDOW | WS_VISIBLE;
      Attr.X = 100, Attr.Y = 100, Attr.W = 420, Attr.H = 320;
    }
  }
  ~LogWindow() override { fw_note(Title, "deleted", 0); }
  void Cmd(TMessage& m) { fw_note(Title, "command", static_cast<int>(m.WParam)); }
  void Child(TMessage& m) { fw_note(Title, "child", static_cast<int>(m.WParam)); }
  void DefCommandProc(TMessage& m) override { fw_note(Title, "DefCommandProc", static_cast<int>(m.WParam)); }
  void DefChildProc(TMessage& m) override { fw_note(Title, "DefChildProc", static_cast<int>(m.WParam)); }
};

class FwTest : public DlgTest {
 protected:
  void SetUp() override {
    DlgTest::SetUp();
    fw_log().clear();
  }
  void TearDown() override {
    fw_log().clear();
    DlgTest::TearDown();
  }
  static std::vector<std::string> take_log() {
    std::vector<std::string> out;
    out.swap(fw_log());
    return out;
  }
  static Point centre_of(Hwnd h) {
    Rect r = window_get_client_rect(h);
    return window_client_to_screen(h, Point{r.width() / 2, r.height() / 2});
  }
};

}  // namespace wintest
