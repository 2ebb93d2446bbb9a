// The builtins text pane transcripts read and drive a pane's control with:
// its raw text and selection, its place in the window, and keys typed with
// the focus in it.
#include "tests/transcripts/windows_mode.h"

#include "core/errors.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/strings.h"
#include "gui/textpanes/editctl.h"
#include "gui/textpanes/textpane.h"
#include "platform/edit.h"
#include "platform/headless.h"

using namespace plat;

namespace {

EditCtl* live_pane(const char* who, Value pane) {
  EditCtl* c = textpane_control(pane);
  if (!c) error_signal(who, kErrDeadWindow, pane);
  return c;
}

// The user clicks into the pane first, as typing into it takes.
void focus_pane(EditCtl* c) {
  Hwnd top = window_get_parent(c->HWindow);
  if (window_get_active() != top) window_set_active(top);
  window_set_focus(c->HWindow);
}

// The raw text, CR LF as they are.
Value test_pane_text(Value pane) { return string_from_bytes(edit_text(live_pane("test-pane-text", pane)->HWindow)); }

// (start end) of the raw selection.
Value test_pane_selection(Value pane) {
  uint32_t start = 0, end = 0;
  edit_get_sel(live_pane("test-pane-selection", pane)->HWindow, &start, &end);
  return cons(make_small(static_cast<int16_t>(start)), cons(make_small(static_cast<int16_t>(end)), nil));
}

// (x y w h) of the control in its window's client area, nil when it is gone.
Value test_pane_native(Value pane) {
  EditCtl* c = textpane_control(pane);
  if (!c) return nil;
  Rect r = window_get_rect(c->HWindow);
  Point o = window_screen_to_client(window_get_parent(c->HWindow), {r.left, r.top});
  Value list = cons(make_small(r.height()), nil);
  list = cons(make_small(r.width()), list);
  list = cons(make_small(o.y), list);
  return cons(make_small(o.x), list);
}

Value test_pane_type(Value pane, Value text) {
  focus_pane(live_pane("test-pane-type", pane));
  if (!is_string(text)) error_signal("test-pane-type", kErrNotString, text);
  headless_type(std::string(string_chars(text), string_length(text)));
  windows_mode_pump_input("test-pane-type");
  return nil;
}

// Modifiers: 1 Shift, 2 Ctrl, 4 Alt, held around the key.
Value test_pane_key(Value pane, Value vk, Value modifiers) {
  focus_pane(live_pane("test-pane-key", pane));
  if (!is_small(vk)) error_signal("test-pane-key", kErrNotInteger, vk);
  if (!is_small(modifiers)) error_signal("test-pane-key", kErrNotInteger, modifiers);
  headless_key_press(static_cast<uint16_t>(small(vk)), static_cast<unsigned>(small(modifiers)));
  windows_mode_pump_input("test-pane-key");
  return nil;
}

// Selects raw [start, end) of the text, as a drag would.
Value test_pane_select(Value pane, Value start, Value end) {
  EditCtl* c = live_pane("test-pane-select", pane);
  if (!is_small(start)) error_signal("test-pane-select", kErrNotInteger, start);
  if (!is_small(end)) error_signal("test-pane-select", kErrNotInteger, end);
  edit_set_sel(c->HWindow, static_cast<uint32_t>(small(start)), static_cast<uint32_t>(small(end)));
  return nil;
}

// The key goes down, repeats n times while held, and comes up.
Value test_pane_repeat(Value pane, Value vk, Value n) {
  focus_pane(live_pane("test-pane-repeat", pane));
  if (!is_small(vk)) error_signal("test-pane-repeat", kErrNotInteger, vk);
  if (!is_small(n)) error_signal("test-pane-repeat", kErrNotInteger, n);
  uint16_t key = static_cast<uint16_t>(small(vk));
  headless_key_down(key);
  windows_mode_pump_input("test-pane-repeat");
  headless_key_repeat(key, small(n));
  windows_mode_pump_input("test-pane-repeat");
  headless_key_up(key);
  windows_mode_pump_input("test-pane-repeat");
  return nil;
}

constexpr NativeRow kTextPaneRows[] = {
    NATIVE_ROW("test-pane-text", kSubr1, test_pane_text),
    NATIVE_ROW("test-pane-selection", kSubr1, test_pane_selection),
    NATIVE_ROW("test-pane-native", kSubr1, test_pane_native),
    NATIVE_ROW("test-pane-type", kSubr2, test_pane_type),
    NATIVE_ROW("test-pane-repeat", kSubr3, test_pane_repeat),
    NATIVE_ROW("test-pane-key", kSubr3, test_pane_key),
    NATIVE_ROW("test-pane-select", kSubr3, test_pane_select),
};

}  // namespace

void windows_mode_textpane_register() { register_builtins(kTextPaneRows); }
