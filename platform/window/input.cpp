// Input from the backend turned into messages: the mouse goes to the capture
// or the window under it (with hit testing, click activation and double
// clicks), keys to the focus. The key state seen by programs follows the
// messages as they are taken, not the keyboard as it is now.
#include <algorithm>
#include <cstdlib>

#include "platform/window/internal.h"

namespace plat {
namespace win {

using Kind = BackendEvent::Kind;

static bool down(const std::array<uint8_t, 256>& keys, int vk) { return (keys[vk] & 0x80) != 0; }

static const uint16_t kButtonVk[3] = {VK_LBUTTON, VK_RBUTTON, VK_MBUTTON};
// Client messages of a button: down, up (double click is down + 2).
static const uint32_t kButtonDown[3] = {WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN};

static WParam mouse_keys() {
  const auto& k = state().async_keys;
  WParam mk = 0;
  if (down(k, VK_LBUTTON)) mk |= MK_LBUTTON;
  if (down(k, VK_RBUTTON)) mk |= MK_RBUTTON;
  if (down(k, VK_MBUTTON)) mk |= MK_MBUTTON;
  if (down(k, VK_SHIFT)) mk |= MK_SHIFT;
  if (down(k, VK_CONTROL)) mk |= MK_CONTROL;
  return mk;
}

static bool any_button_down() {
  const auto& k = state().async_keys;
  return down(k, VK_LBUTTON) || down(k, VK_RBUTTON) || down(k, VK_MBUTTON);
}

static uint32_t event_time(const BackendEvent& e) { return e.time ? e.time : now(); }

// The window that gets a mouse event at `pt`, and where on it the point is.
static WindowRec* mouse_target(Point pt, int* hit) {
  State& s = state();
  Hwnd grab = s.capture ? s.capture : s.implicit_capture;
  if (WindowRec* w = get(grab)) {
    *hit = HTCLIENT;
    return w;
  }
  WindowRec* w = get(window_from_point(pt));
  while (w && (w->style & WS_DISABLED) && w->parent) w = get(w->parent);
  while (w) {
    if (w->style & WS_DISABLED) return nullptr;  // a disabled top-level window eats it
    Hwnd h = w->self;
    *hit = static_cast<int>(deliver(w, WM_NCHITTEST, 0, make_point_lparam(pt.x, pt.y), true));
    w = get(h);
    if (!w || *hit != HTTRANSPARENT) break;
    // See-through: the window behind it gets the mouse, else the parent.
    WindowRec* behind = w->parent ? get(window_behind(w, pt)) : nullptr;
    w = behind ? behind : get(w->parent);
  }
  return (w && *hit != HTNOWHERE && *hit != HTERROR) ? w : nullptr;
}

static void post_mouse(WindowRec* w, uint32_t client_msg, int hit, Point pt, uint32_t time) {
  Msg m{w->self, client_msg, mouse_keys(), 0, time, pt};
  if (hit == HTCLIENT) {
    Point c = window_screen_to_client(w->self, pt);
    m.lparam = make_point_lparam(c.x, c.y);
  } else {
    m.message = client_msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    m.wparam = static_cast<WParam>(hit);
    m.lparam = make_point_lparam(pt.x, pt.y);
  }
  // Moves pile up while a program is busy: only the latest position counts.
  if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
    Msg* t = queue_tail();
    if (t && t->message == m.message && t->hwnd == m.hwnd && t->wparam == m.wparam) {
      *t = m;
      return;
    }
  }
  queue_push(m);
}

static void on_mouse_move(const BackendEvent& e) {
  State& s = state();
  s.cursor = e.pt;
  int hit = HTNOWHERE;
  if (WindowRec* w = mouse_target(e.pt, &hit)) post_mouse(w, WM_MOUSEMOVE, hit, e.pt, event_time(e));
}

// Answers false when the click is eaten by the activation.
static bool click_activate(WindowRec* w, int hit, uint32_t msg) {
  State& s = state();
  WindowRec* top = top_of(w);
  if (!top || (top->style & WS_DISABLED)) return true;
  // In the active window a child is still asked: a document window of a
  // multiple-document frame activates itself from it.
  bool inactive = top->self != s.active;
  if (!inactive && !w->parent) return true;
  Hwnd h = w->self, t = top->self;
  LResult r = deliver(w, WM_MOUSEACTIVATE, t, make_lparam(static_cast<uint16_t>(hit), static_cast<uint16_t>(msg)), true);
  if (inactive && r != MA_NOACTIVATE && get(t)) activate_window(t, WA_CLICKACTIVE);
  return r != MA_ACTIVATEANDEAT && get(h);
}

static uint32_t double_click_or(WindowRec* w, uint32_t msg, int hit, Point pt, uint32_t time) {
  State& s = state();
  auto& last = s.last_click;
  bool wants = hit != HTCLIENT || (w->cls->wc.style & CS_DBLCLKS);
  bool close = std::abs(pt.x - last.pt.x) <= system_metric(SM_CXDOUBLECLK) / 2 &&
               std::abs(pt.y - last.pt.y) <= system_metric(SM_CYDOUBLECLK) / 2;
  if (wants && last.hwnd == w->self && last.message == msg && time - last.time <= s.dblclk_ms && close) {
    last = {};
    return msg + 2;
  }
  last = {w->self, msg, time, pt};
  return msg;
}

static void on_button(const BackendEvent& e, bool press) {
  State& s = state();
  int b = e.button < 3 ? e.button : 0;
  s.cursor = e.pt;
  uint16_t vk = kButtonVk[b];
  if (press)
    s.async_keys[vk] = static_cast<uint8_t>(0x80 | ((s.async_keys[vk] & 1) ^ 1));
  else
    s.async_keys[vk] &= 0x01;
  int hit = HTNOWHERE;
  WindowRec* w = mouse_target(e.pt, &hit);
  if (!press && !any_button_down()) s.implicit_capture = 0;
  if (!w) return;
  uint32_t msg = kButtonDown[b] + (press ? 0 : 1);
  if (press) {
    Hwnd h = w->self;
    if (!s.capture && !click_activate(w, hit, msg)) return;
    if (!(w = get(h))) return;
    msg = double_click_or(w, msg, hit, e.pt, event_time(e));
    if (hit == HTCLIENT && !s.capture) s.implicit_capture = h;
  }
  post_mouse(w, msg, hit, e.pt, event_time(e));
}

// Keys go to the focus; with no focus, to the active window as system keys.
static Hwnd key_target(bool* sys) {
  State& s = state();
  if (s.focus) return s.focus;
  *sys = true;
  return s.active;
}

static bool alt_alone() {
  const auto& k = state().async_keys;
  return down(k, VK_MENU) && !down(k, VK_CONTROL);
}

static void on_key(const BackendEvent& e, bool press) {
  State& s = state();
  uint16_t vk = e.vk & 0xFF;
  bool was_down = down(s.async_keys, vk);
  if (press)
    s.async_keys[vk] = static_cast<uint8_t>(0x80 | (was_down ? (s.async_keys[vk] & 1) : ((s.async_keys[vk] & 1) ^ 1)));
  bool sys = alt_alone() || vk == VK_F10 || (vk == VK_MENU && !down(s.async_keys, VK_CONTROL));
  if (!press) s.async_keys[vk] &= 0x01;
  Hwnd target = key_target(&sys);
  if (!target) {
    s.keys[vk] = s.async_keys[vk];
    return;
  }
  uint32_t msg = press ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  uint32_t lp = press ? (e.repeat ? e.repeat : 1) : 1;
  if (down(s.async_keys, VK_MENU) || (!press && vk == VK_MENU)) lp |= KEY_CONTEXT_ALT;
  if (was_down) lp |= KEY_PREVIOUS_DOWN;
  if (!press) lp |= KEY_TRANSITION_UP;
  // Auto-repeats of a key nobody took yet add to its repeat count.
  if (press && was_down) {
    Msg* t = queue_tail();
    if (t && t->message == msg && t->hwnd == target && t->wparam == vk &&
        (t->lparam & KEY_PREVIOUS_DOWN)) {
      uint32_t count = key_repeat_count(t->lparam) + (lp & 0xFFFF);
      t->lparam = static_cast<LParam>((static_cast<uint32_t>(t->lparam) & 0xFFFF0000u) | std::min<uint32_t>(count, 0xFFFF));
      return;
    }
  }
  queue_push(Msg{target, msg, vk, static_cast<LParam>(lp), event_time(e), s.cursor}, target == s.focus);
}

static void on_char(const BackendEvent& e) {
  bool sys = false;
  Hwnd target = key_target(&sys);
  if (target)
    queue_push(Msg{target, sys ? WM_SYSCHAR : WM_CHAR, e.ch, 1, event_time(e), state().cursor},
               target == state().focus);
}

}  // namespace win

bool win::close_allowed(WindowRec* w) {
  // A window disabled by a modal loop waits for its dialog.
  if ((w->style & WS_DISABLED) || (w->cls->wc.style & CS_NOCLOSE)) return false;
  if (!w->sys_menu) return true;
  int st = menu_get_state(w->sys_menu, SC_CLOSE, MF_BYCOMMAND);
  return st < 0 || !(st & (MF_GRAYED | MF_DISABLED));
}

namespace win {

// A window disabled by a modal loop passes the activation to the enabled
// window it owns (the dialog in front of it), or keeps out of it.
static Hwnd activation_target(WindowRec* w) {
  if (!(w->style & WS_DISABLED)) return w->self;
  for (Hwnd t : state().tops)
    if (WindowRec* o = get(t); o && o->owner == w->self && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED))
      return t;
  return 0;
}

static void on_window_manager(const BackendEvent& e) {
  if (e.kind == Kind::files_dropped) return drop_deliver(e.pt, e.files);
  WindowRec* w = get(e.window);
  if (e.kind == Kind::wm_focus) {
    if (!w)
      activate_window(0, WA_INACTIVE);
    else if (Hwnd t = activation_target(w))
      window_set_active(t);
    return;
  }
  if (!w || w->parent) return;
  switch (e.kind) {
    case Kind::wm_move:
      window_set_pos(e.window, 0, e.pt.x, e.pt.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    case Kind::wm_resize: {
      MinMaxInfo mmi;
      send_minmax(w, &mmi);
      int cx = std::clamp(e.width, mmi.min_track_size.x, std::max(mmi.min_track_size.x, mmi.max_track_size.x));
      int cy = std::clamp(e.height, mmi.min_track_size.y, std::max(mmi.min_track_size.y, mmi.max_track_size.y));
      window_set_pos(e.window, 0, 0, 0, cx, cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
      break;
    }
    case Kind::wm_close:
      if (close_allowed(w)) msg_post(e.window, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case Kind::wm_restore:
      if (w->iconic) window_show(e.window, SW_RESTORE);
      break;
    default:
      break;
  }
}

static void handle(const BackendEvent& event) {
  // Positions from the backend are held to the coordinate limit like any other.
  BackendEvent e = event;
  e.pt = point_clamp(e.pt);
  switch (e.kind) {
    case Kind::mouse_move:
      return on_mouse_move(e);
    case Kind::button_down:
      return on_button(e, true);
    case Kind::button_up:
      return on_button(e, false);
    case Kind::key_down:
      return on_key(e, true);
    case Kind::key_up:
      return on_key(e, false);
    case Kind::key_char:
      return on_char(e);
    default:
      return on_window_manager(e);
  }
}

static void track_button(std::array<uint8_t, 256>& keys, uint16_t vk, bool press) {
  if (press)
    keys[vk] = static_cast<uint8_t>(0x80 | (down(keys, vk) ? (keys[vk] & 1) : ((keys[vk] & 1) ^ 1)));
  else
    keys[vk] &= 0x01;
}

static bool is_mouse(uint32_t msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
}

}  // namespace win

using namespace win;

// The pointer is grabbed while any capture lasts, so a press outside all
// our windows (which ends a menu) and a drag past the edge still reach us.
static void sync_pointer_grab() {
  State& s = state();
  if (!s.capture && !s.implicit_capture && !s.pointer_grabbed) return;
  bool want = get(s.capture) || get(s.implicit_capture);
  if (want == s.pointer_grabbed) return;
  s.pointer_grabbed = want;
  backend().set_pointer_grab(want);
}

void win::input_pull() {
  BackendEvent e;
  Backend& b = backend();
  sync_pointer_grab();
  while (b.poll_event(&e)) handle(e);
  sync_pointer_grab();
  queue_take_bus();
}

void win::input_taken(const Msg& m) {
  State& s = state();
  uint32_t msg = m.message;
  if (msg >= WM_KEYDOWN && msg <= WM_SYSDEADCHAR && msg != WM_CHAR && msg != WM_SYSCHAR &&
      msg != WM_DEADCHAR && msg != WM_SYSDEADCHAR) {
    bool press = msg == WM_KEYDOWN || msg == WM_SYSKEYDOWN;
    uint16_t vk = static_cast<uint16_t>(m.wparam & 0xFF);
    track_button(s.keys, vk, press);
    if (press) s.menu_key_tap = vk == VK_MENU && (s.menu_key_tap || !(m.lparam & KEY_PREVIOUS_DOWN));
    return;
  }
  if (!is_mouse(msg)) return;
  uint32_t client = msg >= WM_MOUSEFIRST ? msg : msg - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
  if (client != WM_MOUSEMOVE) {
    int b = (client - WM_LBUTTONDOWN) / 3;
    int what = (client - WM_LBUTTONDOWN) % 3;  // 0 down, 1 up, 2 double click
    track_button(s.keys, kButtonVk[b], what != 1);
    if (what != 1) s.menu_key_tap = false;
  }
  if (s.capture) return;
  if (WindowRec* w = get(m.hwnd)) {
    int hit = msg >= WM_MOUSEFIRST ? HTCLIENT : static_cast<int>(m.wparam);
    deliver(w, WM_SETCURSOR, m.hwnd, make_lparam(static_cast<uint16_t>(hit), static_cast<uint16_t>(msg)), true);
  }
}

void win::input_forget_window(Hwnd h) {
  State& s = state();
  if (s.implicit_capture == h) s.implicit_capture = 0;
  if (s.last_click.hwnd == h) s.last_click = {};
}

void win::input_show_cursor(int cursor_id) {
  State& s = state();
  if (cursor_id == s.cursor_shown_id) return;
  s.cursor_shown_id = cursor_id;
  backend().set_cursor(cursor_id);
}

bool msg_translate(const Msg& m) {
  if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
  const auto& k = state().keys;
  bool ctrl = m.message == WM_KEYDOWN && down(k, VK_CONTROL);
  int ch = layout_char(static_cast<uint16_t>(m.wparam & 0xFF), down(k, VK_SHIFT), ctrl, (k[VK_CAPITAL] & 1) != 0);
  if (ch < 0) return false;
  uint32_t msg = m.message == WM_KEYDOWN ? WM_CHAR : WM_SYSCHAR;
  queue_push_front(Msg{m.hwnd, msg, static_cast<WParam>(ch), m.lparam, m.time, m.pt});
  return true;
}

int16_t key_state(int vk) {
  uint8_t v = state().keys[vk & 0xFF];
  return static_cast<int16_t>(((v & 0x80) ? 0x8000 : 0) | (v & 1));
}

int16_t key_async_state(int vk) {
  uint8_t v = state().async_keys[vk & 0xFF];
  return static_cast<int16_t>(((v & 0x80) ? 0x8000 : 0) | (v & 1));
}

Point cursor_pos() { return state().cursor; }

bool cursor_set_pos(Point screen) {
  state().cursor = screen;
  return true;
}

uint32_t double_click_time() { return state().dblclk_ms; }
void double_click_set_time(uint32_t ms) { state().dblclk_ms = ms; }

}  // namespace plat
