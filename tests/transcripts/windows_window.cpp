// The builtins window transcripts drive Zub windows with: the user's mouse,
// keys and window-manager actions injected on the headless screen at a
// window's client coordinates, each run to its end, and what the screen
// shows of a window read back.
#include "tests/transcripts/windows_mode.h"

#include <cstdio>
#include <string>

#include "core/errors.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/state.h"
#include "core/strings.h"
#include "gui/windows/window.h"
#include "platform/headless.h"
#include "platform/window.h"

using namespace plat;

namespace {

Value truth(bool b) { return b ? interp.sym_true : nil; }

int number_arg(const char* who, Value v) {
  if (!is_small(v)) error_signal(who, kErrNotInteger, v);
  return small(v);
}

Hwnd live_window(const char* who, Value w) {
  Hwnd h = window_hwnd(w);
  if (!h) error_signal(who, kErrDeadWindow, w);
  return h;
}

// The user brings the window forward, as the click itself would.
Point client_point(const char* who, Value w, Value x, Value y) {
  Hwnd h = live_window(who, w);
  if (window_get_active() != h) window_set_active(h);
  return window_client_to_screen(h, {number_arg(who, x), number_arg(who, y)});
}

// Keys go to the focus: the window gets it first, as a click would give it.
Hwnd key_window(const char* who, Value w) {
  Hwnd h = live_window(who, w);
  if (window_get_active() != h) window_set_active(h);
  if (window_get_focus() != h) window_set_focus(h);
  return h;
}

Value pumped(const char* who) {
  windows_mode_pump_input(who);
  return nil;
}

// The mouse at a client point of the window, its effect run to the end.
Value mouse_at(const char* who, Value w, Value x, Value y, void (*inject)(Point)) {
  inject(client_point(who, w, x, y));
  return pumped(who);
}

Value test_click(Value w, Value x, Value y) {
  return mouse_at("test-click", w, x, y, [](Point p) { headless_click(p); });
}
Value test_press(Value w, Value x, Value y) {
  return mouse_at("test-press", w, x, y, [](Point p) { headless_mouse_down(p); });
}
Value test_drag(Value w, Value x, Value y) {
  return mouse_at("test-drag", w, x, y, [](Point p) { headless_mouse_move(p); });
}
Value test_release(Value w, Value x, Value y) {
  return mouse_at("test-release", w, x, y, [](Point p) { headless_mouse_up(p); });
}

Value test_type(Value w, Value text) {
  key_window("test-type", w);
  if (!is_string(text)) error_signal("test-type", kErrNotString, text);
  headless_type(std::string(string_chars(text), string_length(text)));
  return pumped("test-type");
}

// Modifiers: 1 Shift, 2 Ctrl, 4 Alt, held around the key.
Value test_key(Value w, Value vk, Value modifiers) {
  key_window("test-key", w);
  headless_key_press(static_cast<uint16_t>(number_arg("test-key", vk)),
                     static_cast<unsigned>(number_arg("test-key", modifiers)));
  return pumped("test-key");
}

// The key goes down, is held for n repeats, and comes up.
Value test_repeat(Value w, Value vk, Value n) {
  key_window("test-repeat", w);
  uint16_t key = static_cast<uint16_t>(number_arg("test-repeat", vk));
  int count = number_arg("test-repeat", n);
  headless_key_down(key);
  windows_mode_pump_input("test-repeat");
  headless_key_repeat(key, count);
  windows_mode_pump_input("test-repeat");
  headless_key_up(key);
  return pumped("test-repeat");
}

// The user drags the frame to the size whose client is w x h.
Value test_wm_resize(Value w, Value cw, Value ch) {
  Hwnd h = live_window("test-wm-resize", w);
  uint32_t style = static_cast<uint32_t>(window_get_long(h, GWL_STYLE));
  Rect frame = window_adjust_rect({0, 0, number_arg("test-wm-resize", cw), number_arg("test-wm-resize", ch)},
                                  style, false);
  headless_wm_resize(h, frame.width(), frame.height());
  return pumped("test-wm-resize");
}

// The frame's new screen position.
Value test_wm_move(Value w, Value x, Value y) {
  Hwnd h = live_window("test-wm-move", w);
  headless_wm_move(h, {number_arg("test-wm-move", x), number_arg("test-wm-move", y)});
  return pumped("test-wm-move");
}

Value test_wm_close(Value w) {
  headless_wm_close(live_window("test-wm-close", w));
  return pumped("test-wm-close");
}

// (x y w h visible active enabled caption) of the client area, nil when dead.
Value test_native(Value w) {
  Hwnd h = window_hwnd(w);
  if (!h) return nil;
  Point o = window_client_to_screen(h, {0, 0});
  Rect c = window_get_client_rect(h);
  Value caption = string_from_bytes(window_get_text(h));
  Value list = cons(caption, nil);
  list = cons(truth(window_is_enabled(h)), list);
  list = cons(truth(window_get_active() == h), list);
  list = cons(truth(window_is_visible(h)), list);
  list = cons(make_small(c.height()), list);
  list = cons(make_small(c.width()), list);
  list = cons(make_small(o.y), list);
  return cons(make_small(o.x), list);
}

// The client pixel as "RRGGBB".
Value test_pixel(Value w, Value x, Value y) {
  Hwnd h = live_window("test-pixel", w);
  int px = number_arg("test-pixel", x), py = number_arg("test-pixel", y);
  Surface s = headless_capture(h, true);
  if (px < 0 || py < 0 || px >= s.width || py >= s.height) return nil;
  char text[8];
  std::snprintf(text, sizeof text, "%06X", s.at(px, py) & 0xFFFFFFu);
  return string_from_cstr(text);
}

constexpr NativeRow kWindowTestBuiltins[] = {
    NATIVE_ROW("test-click", kSubr3, test_click),
    NATIVE_ROW("test-press", kSubr3, test_press),
    NATIVE_ROW("test-drag", kSubr3, test_drag),
    NATIVE_ROW("test-release", kSubr3, test_release),
    NATIVE_ROW("test-type", kSubr2, test_type),
    NATIVE_ROW("test-key", kSubr3, test_key),
    NATIVE_ROW("test-repeat", kSubr3, test_repeat),
    NATIVE_ROW("test-wm-resize", kSubr3, test_wm_resize),
    NATIVE_ROW("test-wm-move", kSubr3, test_wm_move),
    NATIVE_ROW("test-wm-close", kSubr1, test_wm_close),
    NATIVE_ROW("test-native", kSubr1, test_native),
    NATIVE_ROW("test-pixel", kSubr3, test_pixel),
};

}  // namespace

void windows_mode_window_register() { register_builtins(kWindowTestBuiltins); }
