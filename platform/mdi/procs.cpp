// The default procedures of a multiple-document frame and of its document
// windows, and the document windows' keys.
#include <algorithm>

#include "platform/menus/menus.h"
#include "platform/mdi/internal.h"

namespace plat {

using namespace mdi;

// Supplies what a frame and its document windows fall back on for messages they don't handle
// themselves. Caption text, list commands, activation and minimising become operations on the
// shared Client record, and the rest goes to the plain default procedure, as everything does when
// there is no record. The key translation turns its keys into WM_SYSCOMMAND messages, so that
// keyboard and menus reach the child by the same path.
LResult mdi_frame_def_proc(Hwnd frame, Hwnd client, uint32_t msg, WParam wp, LParam lp) {
  Client* c = client_of(client);
  if (!c) return window_def_proc(frame, msg, wp, lp);
  switch (msg) {
    case WM_SETTEXT:
      // The frame's own text; a maximised child's title follows it.
      c->frame_text = lp ? reinterpret_cast<const char*>(lp) : "";
      compose_caption(*c);
      return 1;
    case WM_COMMAND: {
      uint16_t id = static_cast<uint16_t>(wp);
      // With first_id 100, id 102 is the third entry. The index fits because list_children also
      // filled the menu; a different order here would activate the wrong child.
      if (id >= c->first_id && id < c->first_id + MDI_LIST_MAX) {
        size_t i = id - c->first_id;
        std::vector<Hwnd> shown = list_children(*c);
        if (i < shown.size()) {
          Hwnd h = shown[i];
          if (window_is_iconic(h)) restore(*c, h);
          activate(*c, h);
        }
        return 0;
      }
      // The maximised child's boxes on the frame's menu bar.
      if (id >= SC_SIZE && c->maximised) return msg_send(c->maximised, WM_SYSCOMMAND, id, lp);
      return window_def_proc(frame, msg, wp, lp);
    }
    case WM_SIZE: {
      Rect r = window_get_client_rect(frame);
      window_move(client, 0, 0, r.width(), r.height(), true);
      return 0;
    }
    case WM_SETFOCUS:
      if (c->active) window_set_focus(c->active);
      return 0;
    default:
      return window_def_proc(frame, msg, wp, lp);
  }
}

LResult mdi_child_def_proc(Hwnd child, uint32_t msg, WParam wp, LParam lp) {
  Client* c = client_of_child(child);
  if (!c) return window_def_proc(child, msg, wp, lp);
  switch (msg) {
    case WM_SETTEXT: {
      LResult r = window_def_proc(child, msg, wp, lp);
      // Looked up again, because the default procedure can run code that destroys the child or its
      // client, and the old pointer would then dangle.
      if ((c = client_of_child(child))) child_text_changed(*c);
      return r;
    }
    case WM_MOUSEACTIVATE: {
      LResult r = window_def_proc(child, msg, wp, lp);
      if ((c = client_of_child(child)) && c->active != child) activate(*c, child);
      return r;
    }
    case WM_CHILDACTIVATE:
      activate(*c, child);
      return 0;
    case WM_SETFOCUS:
      if (c->active != child) activate(*c, child);
      return 0;
    case WM_SYSCOMMAND:
      // The low four bits of a system command are for the system's use, so 0xF032 still has to
      // count as SC_MAXIMIZE, 0xF030.
      switch (wp & 0xFFF0) {
        case SC_MAXIMIZE: maximise(*c, child); return 0;
        case SC_RESTORE: restore(*c, child); return 0;
        case SC_MINIMIZE: minimise(*c, child); return 0;
        case SC_NEXTWINDOW: next(*c, child, false); return 0;
        case SC_PREVWINDOW: next(*c, child, true); return 0;
        default: return window_def_proc(child, msg, wp, lp);
      }
    case WM_NCHITTEST:
      // An icon is all caption: it is chosen, not sized.
      if (window_is_iconic(child))
        return window_get_rect(child).contains(Point{lparam_x(lp), lparam_y(lp)}) ? HTCAPTION : HTNOWHERE;
      return window_def_proc(child, msg, wp, lp);
    case WM_NCLBUTTONDOWN:
      if (window_is_iconic(child)) {
        activate(*c, child);
        return 0;
      }
      return window_def_proc(child, msg, wp, lp);
    case WM_NCLBUTTONDBLCLK:
      if (window_is_iconic(child)) {
        restore(*c, child);
        return 0;
      }
      return window_def_proc(child, msg, wp, lp);
    case WM_MOVE:
    case WM_SIZE: {
      LResult r = window_def_proc(child, msg, wp, lp);
      if ((c = client_of_child(child)) && !window_is_iconic(child)) child_moved(*c);
      return r;
    }
    default:
      return window_def_proc(child, msg, wp, lp);
  }
}

bool mdi_translate_accel(Hwnd client, const Msg& m) {
  Client* c = client_of(client);
  if (!c || !c->active || !window_is_enabled(c->frame)) return false;
  if (m.message == WM_SYSCHAR && m.wparam == '-' && (m.lparam & KEY_CONTEXT_ALT)) {
    // The child's system menu: on the frame's bar while it is maximised.
    if (c->maximised) msg_send(c->frame, WM_SYSCOMMAND, SC_KEYMENU, '-');
    else menus::track_system(c->active, false);
    return true;
  }
  if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
  // key_state is negative while a key is down, so this asks for Ctrl without Alt. AltGr, which
  // Windows reports as Ctrl and Alt together, is left to the program.
  if (key_state(VK_CONTROL) >= 0 || key_state(VK_MENU) < 0) return false;
  bool shift = key_state(VK_SHIFT) < 0;
  uint16_t cmd = 0;
  // Ctrl+Shift+F4 leaves cmd at 0 and is handled as an ordinary key.
  if (m.wparam == VK_F4 && !shift) cmd = SC_CLOSE;
  else if (m.wparam == VK_F6) cmd = shift ? SC_PREVWINDOW : SC_NEXTWINDOW;
  if (!cmd) return false;
  msg_send(c->active, WM_SYSCOMMAND, cmd, 0);
  return true;
}

}  // namespace plat
