// The keyboard focus, the active top-level window, the mouse capture and
// enabling. Each change tells the windows that lose and gain, losing first.
#include "platform/window/internal.h"

namespace plat {
namespace win {

// Moves active, focus and capture in state() and tells the windows concerned. The field is changed
// before the messages go out, and a window procedure may destroy windows or move the activation or
// focus again; so the code looks the window up anew after a delivery and checks that it is still
// the chosen one before telling it. Focus follows activation: focusing a window first activates
// its top-level window, and activating another drops a focus left outside it. Capture changes send
// no message.
static uint16_t handle_word(Hwnd h) { return static_cast<uint16_t>(h); }

void activate_window(Hwnd h, uint16_t how) {
  State& s = state();
  Hwnd old = s.active;
  if (old == h) return;
  s.active = h;
  if (WindowRec* ow = get(old)) {
    deliver(ow, WM_NCACTIVATE, 0, 0, true);
    if ((ow = get(old)))
      deliver(ow, WM_ACTIVATE, WA_INACTIVE, make_lparam(handle_word(h), ow->iconic), true);
  }
  if (WindowRec* w = get(h); w && s.active == h) {
    // SWP_NOACTIVATE keeps raising the window from activating it again.
    window_set_pos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if ((w = get(h))) deliver(w, WM_NCACTIVATE, 1, 0, true);
    if ((w = get(h)) && s.active == h)
      deliver(w, WM_ACTIVATE, how, make_lparam(handle_word(old), w->iconic), true);
  }
  // The focus never stays in a window that is not active.
  WindowRec* a = get(s.active);
  if (s.focus && (!a || !within(a, s.focus))) window_set_focus(0);
}

void activate_next(WindowRec* leaving) {
  for (Hwnd t : state().tops) {
    WindowRec* w = get(t);
    if (!w || w == leaving || w->dead || !(w->style & WS_VISIBLE) || w->iconic ||
        (w->style & WS_DISABLED))
      continue;
    // Activation may reorder tops, which this loop is walking; returning at once avoids going on
    // over a changed list.
    activate_window(t, WA_ACTIVE);
    return;
  }
  activate_window(0, WA_ACTIVE);
}

void focus_forget_window(WindowRec* w) {
  State& s = state();
  if (s.focus == w->self) s.focus = 0;
  if (s.capture == w->self) s.capture = 0;
  if (s.active == w->self) s.active = 0;
}

}  // namespace win

using namespace win;

Hwnd window_set_focus(Hwnd h) {
  State& s = state();
  Hwnd old = s.focus;
  if (h == old) return old;
  if (h != 0) {
    WindowRec* w = get(h);
    if (!w || w->dead) return 0;
    WindowRec* top = top_of(w);
    if (top->self != s.active) activate_window(top->self, WA_ACTIVE);
    if (!get(h) || s.focus == h) return old;
    // Activation may have moved the focus: when the top-level window's default procedure took it
    // on WM_ACTIVATE, it is that window, not the earlier one, that must now get WM_KILLFOCUS.
    old = s.focus;
  }
  s.focus = h;
  if (WindowRec* ow = get(old)) deliver(ow, WM_KILLFOCUS, handle_word(h), 0, true);
  if (WindowRec* w = get(h); w && s.focus == h) deliver(w, WM_SETFOCUS, handle_word(old), 0, true);
  return old;
}

Hwnd window_get_focus() { return state().focus; }

Hwnd window_set_active(Hwnd h) {
  WindowRec* top = top_of(get(h));
  if (!top || top->dead) return 0;
  Hwnd old = state().active;
  activate_window(top->self, WA_ACTIVE);
  return old;
}

Hwnd window_get_active() { return state().active; }

Hwnd window_set_capture(Hwnd h) {
  State& s = state();
  if (!get(h)) return 0;
  Hwnd old = s.capture;
  s.capture = h;
  return old;
}

bool window_release_capture() {
  State& s = state();
  s.capture = 0;
  s.implicit_capture = 0;
  return true;
}

Hwnd window_get_capture() { return state().capture; }

bool window_enable(Hwnd h, bool enable) {
  State& s = state();
  WindowRec* w = get(h);
  if (!w) return false;
  bool was_disabled = (w->style & WS_DISABLED) != 0;
  // The two are equal just when there is something to change: disabled (true) with enable true, or
  // enabled (false) with enable false.
  if (was_disabled != enable) return was_disabled;
  if (enable) {
    w->style &= ~WS_DISABLED;
  } else {
    w->style |= WS_DISABLED;
    if (s.focus && within(w, s.focus)) window_set_focus(0);
    // Looked up again, since WM_KILLFOCUS may have destroyed the window.
    if ((w = get(h)) && s.capture && within(w, s.capture)) s.capture = 0;
  }
  if ((w = get(h))) deliver(w, WM_ENABLE, enable ? 1 : 0, 0, true);
  return was_disabled;
}

bool window_is_enabled(Hwnd h) {
  WindowRec* w = get(h);
  return w && !(w->style & WS_DISABLED);
}

}  // namespace plat
