// The dialog manager: the keyboard interface every dialog shares. Tab moves
// through the tab stops, arrows through a group, Enter presses the default
// push button, Escape cancels, and '&' letters reach their control. Each
// control says with WM_GETDLGCODE which of these keys it keeps for itself.
#include <algorithm>

#include "platform/dialogs/internal.h"
#include "platform/edit.h"

namespace plat {
namespace dlg {
namespace {

constexpr unsigned kPushButton = DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON;

uint32_t style_of(Hwnd h) { return static_cast<uint32_t>(window_get_long(h, GWL_STYLE)); }

// Visible by its own style (the dialog itself may still be hidden) and enabled.
bool can_focus(Hwnd h) { return (style_of(h) & WS_VISIBLE) && window_is_enabled(h); }

bool is_tab_stop(Hwnd h) { return (style_of(h) & WS_TABSTOP) && can_focus(h); }

// The dialog's own item that holds h (h itself or its ancestor).
Hwnd item_of(Hwnd dlg, Hwnd h) {
  if (!window_is_child(dlg, h)) return 0;
  while (window_get_parent(h) != dlg) h = window_get_parent(h);
  return h;
}

int index_of(const std::vector<Hwnd>& items, Hwnd h) {
  auto it = std::find(items.begin(), items.end(), h);
  return it == items.end() ? -1 : static_cast<int>(it - items.begin());
}

// The next item after `from` (backwards: before it) that passes `ok`,
// going round; from the start (or the end) when `from` is none of them.
template <typename Ok>
Hwnd step(const std::vector<Hwnd>& items, int from, int first, int end, bool backwards, Ok ok) {
  int n = end - first;
  if (n <= 0) return 0;
  if (from < first || from >= end) from = backwards ? first : end - 1;
  for (int k = 1; k <= n; ++k) {
    int i = first + ((from - first + (backwards ? n - k : k)) % n);
    if (ok(items[i])) return items[i];
  }
  return 0;
}

// The group around item i: from the last WS_GROUP at or before it to the
// next one.
void group_bounds(const std::vector<Hwnd>& items, int i, int* first, int* end) {
  int a = i, b = i + 1;
  while (a > 0 && !(style_of(items[a]) & WS_GROUP)) --a;
  while (b < static_cast<int>(items.size()) && !(style_of(items[b]) & WS_GROUP)) ++b;
  *first = a;
  *end = b;
}

bool is_radio(Hwnd h) { return (dlg_code(h, nullptr) & DLGC_RADIOBUTTON) != 0; }

// Tabbing into a group of radio buttons lands on its checked one.
Hwnd checked_radio_of_group(const std::vector<Hwnd>& items, Hwnd h) {
  if (!is_radio(h) || msg_send(h, BM_GETCHECK)) return h;
  int first, end;
  group_bounds(items, index_of(items, h), &first, &end);
  for (int i = first; i < end; ++i)
    if (can_focus(items[i]) && is_radio(items[i]) && msg_send(items[i], BM_GETCHECK)) return items[i];
  return h;
}

// A click from the keyboard: the button's own Space press and release, so
// it checks, toggles and notifies as it does for the user.
void press(Hwnd button) {
  msg_send(button, WM_KEYDOWN, VK_SPACE, 1);
  if (window_is(button))
    msg_send(button, WM_KEYUP, VK_SPACE,
             static_cast<LParam>(1u | KEY_PREVIOUS_DOWN | KEY_TRANSITION_UP));
}

void command(Hwnd dlg, uint16_t id, Hwnd from) {
  msg_send(dlg, WM_COMMAND, id, make_lparam(static_cast<uint16_t>(from), BN_CLICKED));
}

// Enter: the focused push button, else the default one, else IDOK.
void press_default(Hwnd dlg, Hwnd ctl, unsigned code) {
  Hwnd button = (code & kPushButton) ? ctl : 0;
  uint16_t id = IDOK;
  if (!button) {
    LResult def = msg_send(dlg, DM_GETDEFID);
    if (lparam_hi(def) == DC_HASDEFID) {
      id = lparam_lo(def);
      button = window_child_by_id(dlg, id);
    }
  }
  if (button && !window_is_enabled(button)) return message_beep(0);
  if (button) id = window_get_id(button);
  command(dlg, id, button);
}

void cancel(Hwnd dlg) {
  Hwnd button = window_child_by_id(dlg, IDCANCEL);
  if (button && !window_is_enabled(button)) return;
  command(dlg, IDCANCEL, button);
}

bool on_tab(Hwnd dlg, Hwnd item, bool backwards) {
  std::vector<Hwnd> items = items_in_order(dlg);
  int n = static_cast<int>(items.size());
  Hwnd next = step(items, index_of(items, item), 0, n, backwards, is_tab_stop);
  if (next) focus_item(dlg, checked_radio_of_group(items, next));
  return true;
}

bool on_arrow(Hwnd dlg, Hwnd item, bool backwards) {
  std::vector<Hwnd> items = items_in_order(dlg);
  int i = index_of(items, item);
  if (i < 0) return true;
  int first, end;
  group_bounds(items, i, &first, &end);
  Hwnd next = step(items, i, first, end, backwards, can_focus);
  if (!next || next == item) return true;
  focus_item(dlg, next);
  if (is_radio(next) && window_get_focus() == next) press(next);
  return true;
}

bool on_key_down(Hwnd dlg, const Msg& m) {
  Hwnd item = item_of(dlg, m.hwnd);
  unsigned code = m.hwnd != dlg ? dlg_code(m.hwnd, &m) : 0;
  if (code & DLGC_WANTALLKEYS) return false;
  switch (m.wparam & 0xFF) {
    case VK_TAB:
      return (code & DLGC_WANTTAB) ? false : on_tab(dlg, item, key_state(VK_SHIFT) < 0);
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN: {
      if (code & DLGC_WANTARROWS) return false;
      bool back = m.wparam == VK_LEFT || m.wparam == VK_UP;
      return on_arrow(dlg, item, back);
    }
    case VK_RETURN:
      press_default(dlg, m.hwnd, code);
      return true;
    case VK_ESCAPE:
      cancel(dlg);
      return true;
    default:
      return false;
  }
}

// Lower case in the Windows ANSI set: ASCII and the accented letters.
uint8_t fold(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c + 32);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<uint8_t>(c + 32);
  return c;
}

// The letter after the '&' of a text ("&&" is a plain '&'); 0 for none.
uint8_t mnemonic_of(const std::string& text) {
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] != '&') continue;
    if (text[i + 1] != '&') return fold(static_cast<uint8_t>(text[i + 1]));
    ++i;
  }
  return 0;
}

bool has_mnemonic(Hwnd h, uint8_t ch) {
  unsigned code = dlg_code(h, nullptr);
  if (!(code & (DLGC_BUTTON | DLGC_STATIC)) || !can_focus(h)) return false;
  if ((code & DLGC_STATIC) && (style_of(h) & SS_NOPREFIX)) return false;
  return mnemonic_of(window_get_text(h)) == ch;
}

// A static's (or group box's) letter moves to the control after it.
void go_past_label(Hwnd dlg, const std::vector<Hwnd>& items, Hwnd label) {
  int n = static_cast<int>(items.size());
  Hwnd next = step(items, index_of(items, label), 0, n, false, [](Hwnd h) {
    return can_focus(h) && !(dlg_code(h, nullptr) & DLGC_STATIC);
  });
  if (next) focus_item(dlg, next);
}

bool on_char(Hwnd dlg, const Msg& m, bool alt) {
  unsigned code = m.hwnd != dlg ? dlg_code(m.hwnd, &m) : 0;
  if (!alt && (code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS))) return false;
  uint8_t ch = fold(static_cast<uint8_t>(m.wparam));
  if (ch <= ' ') return false;
  std::vector<Hwnd> items = items_in_order(dlg);
  int n = static_cast<int>(items.size());
  Hwnd target = step(items, index_of(items, item_of(dlg, m.hwnd)), 0, n, false,
                     [ch](Hwnd h) { return has_mnemonic(h, ch); });
  if (!target) return false;
  if (dlg_code(target, nullptr) & DLGC_STATIC) {
    go_past_label(dlg, items, target);
    return true;
  }
  focus_item(dlg, target);
  if (window_is(target)) press(target);
  return true;
}

// A press may move the focus to a push button, which then looks default.
bool on_button_down(Hwnd dlg, const Msg& m) {
  msg_dispatch(m);
  if (window_is(dlg)) update_default_look(dlg);
  return true;
}

}  // namespace

unsigned dlg_code(Hwnd ctl, const Msg* m) {
  return static_cast<unsigned>(
      msg_send(ctl, WM_GETDLGCODE, m ? m->wparam : 0, reinterpret_cast<LParam>(m)));
}

// Windows list their children newest first; a dialog's items were made in
// template order, which is the order of tabbing.
std::vector<Hwnd> items_in_order(Hwnd dlg) {
  std::vector<Hwnd> items = window_children(dlg);
  std::reverse(items.begin(), items.end());
  return items;
}

Hwnd first_tab_stop(Hwnd dlg) {
  for (Hwnd c : items_in_order(dlg))
    if (is_tab_stop(c)) return c;
  return 0;
}

// An edit field reached from the keyboard has its whole text selected.
constexpr LParam kWholeText = make_lparam(0, 0x7FFF);

void focus_item(Hwnd dlg, Hwnd ctl) {
  window_set_focus(ctl);
  if (window_get_focus() == ctl && (dlg_code(ctl, nullptr) & DLGC_HASSETSEL))
    msg_send(ctl, EM_SETSEL, 0, kWholeText);
  if (window_is(dlg)) update_default_look(dlg);
}

void update_default_look(Hwnd dlg) {
  Hwnd focus = window_get_focus();
  Hwnd look = 0;
  if (window_get_parent(focus) == dlg && (dlg_code(focus, nullptr) & kPushButton)) {
    look = focus;
  } else {
    LResult def = msg_send(dlg, DM_GETDEFID);
    if (lparam_hi(def) == DC_HASDEFID) look = window_child_by_id(dlg, lparam_lo(def));
  }
  for (Hwnd c : items_in_order(dlg)) {
    unsigned code = dlg_code(c, nullptr);
    if (!(code & kPushButton)) continue;
    bool want = c == look, is = (code & DLGC_DEFPUSHBUTTON) != 0;
    if (want != is) msg_send(c, BM_SETSTYLE, want ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON, 1);
  }
}

}  // namespace dlg

using namespace dlg;

bool dialog_is_message(Hwnd dlg, const Msg& m) {
  if (!window_is(dlg) || (m.hwnd != dlg && !window_is_child(dlg, m.hwnd))) return false;
  switch (m.message) {
    case WM_KEYDOWN:
      return on_key_down(dlg, m);
    case WM_CHAR:
      return on_char(dlg, m, false);
    case WM_SYSCHAR:
      return on_char(dlg, m, true);
    case WM_LBUTTONDOWN:
      return on_button_down(dlg, m);
    default:
      return false;
  }
}

}  // namespace plat
