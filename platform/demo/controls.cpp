// The demo's second window: one control of each kind and state, and the
// window's own two scroll bars, which follow their arrows, shaft and thumb.
#include <cstdio>
#include <string>

#include "platform/controls.h"
#include "platform/demo/demo.h"
#include "platform/gdi.h"
#include "platform/window.h"

using namespace plat;

namespace {

constexpr uint16_t kStatus = 99;

void say(Hwnd h, const std::string& text) {
  window_set_text(window_child_by_id(h, kStatus), text);
}

// The owner moves its bars: a line is 1, a page 10.
void on_scroll(Hwnd h, int bar, WParam code, LParam lp) {
  Hwnd ctl = lparam_hi(lp);
  Hwnd target = ctl ? ctl : h;
  int which = ctl ? SB_CTL : bar;
  int pos = scroll_get_pos(target, which);
  switch (code) {
    case SB_LINEUP: pos -= 1; break;
    case SB_LINEDOWN: pos += 1; break;
    case SB_PAGEUP: pos -= 10; break;
    case SB_PAGEDOWN: pos += 10; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: pos = static_cast<int16_t>(lparam_lo(lp)); break;
    default: return;
  }
  scroll_set_pos(target, which, pos, true);
  char text[64];
  std::snprintf(text, sizeof text, "Barre %s : %d", ctl ? "de contr\xF4le" : (bar == SB_VERT ? "verticale" : "horizontale"),
                scroll_get_pos(target, which));
  say(h, text);
}

LResult controls_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
    case WM_COMMAND: {
      if (lparam_hi(lp) != BN_CLICKED && lparam_hi(lp) != LBN_SELCHANGE) return 0;
      std::string name = window_get_text(lparam_lo(lp));
      say(h, "Clic : " + (name.empty() ? std::string("liste") : name));
      return 0;
    }
    case WM_VSCROLL:
      on_scroll(h, SB_VERT, wp, lp);
      return 0;
    case WM_HSCROLL:
      on_scroll(h, SB_HORZ, wp, lp);
      return 0;
    default:
      return window_def_proc(h, msg, wp, lp);
  }
}

Hwnd add(Hwnd parent, const char* cls, const char* text, uint32_t style, Rect r, uint16_t id) {
  return window_create(cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.width(), r.height(), parent, id);
}

}  // namespace

Hwnd demo_controls_window() {
  WndClass wc;
  wc.proc = controls_proc;
  wc.class_name = "ZubDemoControls";
  wc.background = COLOR_WINDOW + 1;
  wc.cursor = cursor_load(0, IDC_ARROW);
  if (!wclass_register(wc)) return 0;
  Hwnd h = window_create("ZubDemoControls", "Zub - contr\xF4les", WS_OVERLAPPEDWINDOW | WS_VSCROLL | WS_HSCROLL | WS_VISIBLE,
                         560, 300, 440, 400);
  if (!h) return 0;
  add(h, "BUTTON", "&Bouton", BS_PUSHBUTTON | WS_TABSTOP, {10, 10, 100, 36}, 1);
  add(h, "BUTTON", "&D\xE9" "faut", BS_DEFPUSHBUTTON | WS_TABSTOP, {110, 10, 200, 36}, 2);
  add(h, "BUTTON", "Inactif", BS_PUSHBUTTON | WS_DISABLED, {210, 10, 300, 36}, 3);
  add(h, "BUTTON", "&Options", BS_GROUPBOX, {10, 46, 200, 176}, 4);
  Hwnd check = add(h, "BUTTON", "&Case \xE0 cocher", BS_AUTOCHECKBOX | WS_TABSTOP, {20, 66, 190, 86}, 5);
  add(h, "BUTTON", "&Trois \xE9tats", BS_AUTO3STATE, {20, 88, 190, 108}, 6);
  Hwnd radio = add(h, "BUTTON", "&Premier", BS_AUTORADIOBUTTON | WS_GROUP, {20, 110, 190, 130}, 7);
  add(h, "BUTTON", "&Second", BS_AUTORADIOBUTTON, {20, 132, 190, 152}, 8);
  add(h, "STATIC", "Texte &statique sur deux lignes, coup\xE9 aux espaces", SS_LEFT, {210, 50, 390, 90}, 9);
  add(h, "STATIC", "Centr\xE9", SS_CENTER, {210, 95, 390, 111}, 10);
  Hwnd bar = add(h, "SCROLLBAR", "", SBS_HORZ, {210, 120, 390, 137}, 11);
  Hwnd list = add(h, "LISTBOX", "", LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER, {10, 186, 200, 280}, 12);
  add(h, "STATIC", "", SS_LEFT, {210, 186, 390, 202}, kStatus);
  for (const char* s : {"Pomme", "Poire", "Abricot", "Cerise", "Figue", "Datte", "Kiwi", "Mangue"})
    msg_send(list, LB_ADDSTRING, 0, reinterpret_cast<LParam>(s));
  msg_send(list, LB_SETCURSEL, 2);
  msg_send(check, BM_SETCHECK, 1);
  msg_send(radio, BM_SETCHECK, 1);
  scroll_set_range(bar, SB_CTL, 0, 50, true);
  scroll_set_pos(bar, SB_CTL, 20, true);
  scroll_set_pos(h, SB_VERT, 30, true);
  window_set_focus(check);
  return h;
}
