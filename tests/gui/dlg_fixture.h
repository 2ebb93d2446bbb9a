// Dialog tests: the window fixture, a dialog procedure steered per test,
// and templates added to the program's module.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "win_fixture.h"

namespace wintest {

using DlgHandler = std::function<LResult(Hwnd, uint32_t, WParam, LParam)>;

inline DlgHandler& dlg_handler() {
  static DlgHandler h;
  return h;
}

inline LResult dlg_test_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  return dlg_handler() ? dlg_handler()(h, msg, wp, lp) : 0;
}

// Ends the dialog with the id of any WM_COMMAND from IDOK or IDCANCEL.
inline LResult end_on_ok_cancel(Hwnd h, uint32_t msg, WParam wp, LParam) {
  if (msg == WM_COMMAND && (lparam_lo(wp) == IDOK || lparam_lo(wp) == IDCANCEL)) {
    dialog_end(h, lparam_lo(wp));
    return 1;
  }
  return 0;
}

class DlgTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    dlg_handler() = end_on_ok_cancel;
    module = res_module_current();
  }

  void TearDown() override {
    headless_set_modal_responder(nullptr);
    dlg_handler() = nullptr;
    WinTest::TearDown();
  }

  static DialogItemTemplate item(const char* cls, const char* text, uint16_t id, uint32_t style,
                                 int x, int y, int cx, int cy) {
    DialogItemTemplate it;
    it.class_name = cls;
    it.text = text;
    it.id = id;
    it.style = style | WS_CHILD | WS_VISIBLE;
    it.x = x;
    it.y = y;
    it.cx = cx;
    it.cy = cy;
    return it;
  }

  static DialogTemplate dialog(const char* caption, std::vector<DialogItemTemplate> items,
                               uint32_t style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME) {
    DialogTemplate t;
    t.style = style;
    t.x = 10;
    t.y = 10;
    t.cx = 160;
    t.cy = 100;
    t.caption = caption;
    t.items = std::move(items);
    return t;
  }

  // Every top-level window that is disabled.
  static std::vector<Hwnd> disabled_tops() {
    std::vector<Hwnd> out;
    for (Hwnd t : window_children(0))
      if (!window_is_enabled(t)) out.push_back(t);
    return out;
  }

  uint32_t module = 0;
};

}  // namespace wintest
