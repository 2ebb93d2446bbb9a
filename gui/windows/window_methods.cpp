// The methods of Window, FixedWindow and RoundWindow. A window is the root
// of its component tree: it has no parent, gives its children no offset,
// and passes drags, releases, painting and sizes on to its top-level
// components.
#include <cstdio>
#include <string>

#include "core/classes.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/memory.h"
#include "core/output.h"
#include "core/register.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "core/zone.h"
#include "gui/components/components.h"
#include "gui/components/composite.h"
#include "gui/components/image.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "gui/windows/velmorawin.h"
#include "gui/windows/window.h"
#include "library/collections/dictionary.h"

using namespace plat;

namespace {

// A non-pair gives nil, so window_move_window can walk a list that is too short without a check at
// each step.
Value pair_car(Value v) { return is_pair(v) ? car(v) : nil; }
Value pair_cdr(Value v) { return is_pair(v) ? cdr(v) : nil; }

// Sends to each top-level component, newest first. The list is taken at the
// start: a method that edits images neither frees nor skips the rest.
template <typename F>
void window_each_component(Value w, F&& f) {
  // A send below may go down through nested composites and come back here, so the evaluator's
  // stack is checked at each level.
  eval_stack_check(w);
  Value child = nil;
  for (CompositeWalk walk(w); walk.next(&child);)
    if (!is_nil(child)) f(child);
}

Value window_select(Value w) {
  VelmoraWindow* n = window_native_checked(w);
  Hwnd h = n->HWindow;
  // A visible window is only activated. One that hide put away is shown again, and SW_SHOWNORMAL
  // activates it as well.
  if (window_is_visible(h))
    window_set_active(h);
  else
    n->Show(SW_SHOWNORMAL);
  return w;
}

Value window_set_title(Value w, Value title) {
  VelmoraWindow* n = window_native_checked(w);
  if (!is_string(title)) error_signal("setTitle", kErrNotString, title);
  std::string text(string_chars(title), string_length(title));
  // Only the caption is cut: with a title of 300 characters the frame gets the first 255, while
  // the name slot below keeps the whole String.
  if (text.size() > kCaptionLimit) text.resize(kCaptionLimit);
  n->SetCaption(text);
  image_slot_set(w, kImageName, title);
  return w;
}

Value window_do_click(Value, Value, Value) { return nil; }

// There is no hit test: a release goes to the top-level components wherever the point lies, so one
// that was pressed can still hear of it after the mouse has left it.
Value window_do_click_up(Value w, Value x, Value y) {
  window_each_component(w, [&](Value c) { object_send2(c, gui_sel().doClickUp, x, y); });
  return nil;
}

Value window_do_drag(Value w, Value x, Value y) {
  window_each_component(w, [&](Value c) { object_send2(c, gui_sel().doDrag, x, y); });
  return nil;
}

Value window_erase(Value w) {
  velmorawin_erase(window_native_checked(w));
  return w;
}

Value window_get_offset(Value) { return nil; }
Value window_get_window(Value w) { return w; }

// dw and dh are differences, not sizes: when the width slot holds 200 and the client becomes 260,
// WMSize sends 60. The window itself is resized before its components are told to proportionalize.
Value window_resize(Value w, Value dw, Value dh) {
  image_resize(w, dw, dh);
  window_each_component(w, [&](Value c) { object_send0(c, gui_sel().proportionalize); });
  return w;
}

// The list gives the frame's position and outer size; the slots follow
// through the WM_MOVE and WM_SIZE it causes.
Value window_move_window(Value w, Value list) {
  VelmoraWindow* n = window_native_checked(w);
  int v[4];
  // Takes left, top, width and height in that order; further elements are ignored.
  for (int& x : v) {
    x = geom_s16(pair_car(list));
    list = pair_cdr(list);
  }
  // Hidden during the move, which is also told not to repaint, so the window appears only at its
  // new place. It ends up shown even if it was hidden before the call.
  n->Show(SW_HIDE);
  if (Hwnd h = n->HWindow) window_move(h, v[0], v[1], v[2], v[3], false);
  n->Show(SW_SHOW);
  return w;
}

Value window_dispatch_click_method(Value w, Value x, Value y) { return window_dispatch_click(w, x, y); }

// The default echoes the key in the Output window.
Value window_key_down(Value w, Value c, Value) {
  char line[16];
  // The line is ten characters and a terminator, which fits in 16. The returned length is used
  // below because a c that is not a small integer prints as a zero byte, where a C string would
  // end early.
  int n = std::snprintf(line, sizeof line, "> cle : %c\n", is_small(c) ? static_cast<uint8_t>(small(c)) : 0);
  output_puts(std::string_view(line, static_cast<size_t>(n)));
  return w;
}

// Serves both keyUp and autoKey, so a key message with a repeat count above 1 is not echoed by
// default.
Value window_key_ignored(Value w, Value, Value) { return w; }
Value window_do_command(Value w, Value) { return w; }

Value window_init_method(Value w) { return window_init(w, kWindowStyle); }
Value window_init_fixed(Value w) { return window_init(w, kFixedWindowStyle); }

// dispose is sent, not called directly, so that a subclass's own dispose runs. A subclass that
// overrides close without disposing keeps its window open when the close box is used.
Value window_close(Value w) {
  object_send0(w, gui_sel().dispose);
  return w;
}

Value window_update(Value w) {
  window_each_component(w, [&](Value c) { object_send0(c, gui_sel().update); });
  return nil;
}

// The window stays live: windowRef and *windows* are untouched, so select can bring it back.
Value window_hide(Value w) {
  window_native_checked(w)->Show(SW_HIDE);
  return w;
}

// The native object goes once the dispatch under way is over.
Value window_dispose(Value w) {
  // Raises the error for a dead window before any component is sent dispose, so a second dispose
  // stops here.
  window_native_checked(w);
  window_each_component(w, [&](Value c) { object_send0(c, gui_sel().dispose); });
  // Looked up again, not kept from the check above: a component's dispose runs Zub code that may
  // have closed this window already.
  if (VelmoraWindow* n = window_native(w)) n->CloseWindow();
  windows_remove(w);
  // Parts the Window from its native object, whose zub() then answers nil. Messages that still
  // arrive before the object is deleted therefore send nothing to the Window.
  image_slot_set(w, kWindowRef, nil);
  return w;
}

// The kSubr number counts the receiver: doClick takes w, x and y and so is kSubr3.
constexpr NativeRow kWindowMethods[] = {
    NATIVE_ROW("select", kSubr1, window_select),
    NATIVE_ROW("setTitle", kSubr2, window_set_title),
    NATIVE_ROW("activate", kSubr1, method_noop),
    NATIVE_ROW("doClick", kSubr3, window_do_click),
    NATIVE_ROW("doClickUp", kSubr3, window_do_click_up),
    NATIVE_ROW("doDrag", kSubr3, window_do_drag),
    NATIVE_ROW("erase", kSubr1, window_erase),
    NATIVE_ROW("draw", kSubr1, method_noop),
    NATIVE_ROW("getOffset", kSubr1, window_get_offset),
    NATIVE_ROW("getWindow", kSubr1, window_get_window),
    NATIVE_ROW("resize", kSubr3, window_resize),
    NATIVE_ROW("moveWindow", kSubr2, window_move_window),
    NATIVE_ROW("dispatchClick", kSubr3, window_dispatch_click_method),
    NATIVE_ROW("keyDown", kSubr3, window_key_down),
    NATIVE_ROW("keyUp", kSubr3, window_key_ignored),
    NATIVE_ROW("autoKey", kSubr3, window_key_ignored),
    NATIVE_ROW("doCommand", kSubr2, window_do_command),
    NATIVE_ROW("init", kSubr1, window_init_method),
    NATIVE_ROW("close", kSubr1, window_close),
    NATIVE_ROW("update", kSubr1, window_update),
    NATIVE_ROW("hide", kSubr1, window_hide),
    NATIVE_ROW("dispose", kSubr1, window_dispose),
};

// Only init differs from Window, by its style. RoundWindow is registered with this same table.
constexpr NativeRow kFixedWindowMethods[] = {NATIVE_ROW("init", kSubr1, window_init_fixed)};

}  // namespace

// Components are made afterwards with partOf the window; their init sends
// addImage to it, which is Composite's.
Value window_dispatch_click(Value w, Value x, Value y) {
  // With no components there is nothing to search: target is cleared and the window takes the
  // click itself.
  if (is_nil(image_slot(w, kCompositeImages))) {
    image_slot_set(w, kWindowTarget, nil);
    return object_send2(w, gui_sel().doClick, x, y);
  }
  eval_stack_check(w);
  Value child = nil;
  for (CompositeWalk walk(w); walk.next(&child);) {
    if (is_nil(child)) continue;
    Value r = object_send2(child, gui_sel().find, x, y);
    // The click goes to whatever find answered, which need not be child itself. The walk stops at
    // this first hit, so where two components overlap the newer one gets it.
    if (!is_nil(r)) return object_send2(r, gui_sel().dispatchClick, x, y);
  }
  return object_send2(w, gui_sel().doClick, x, y);
}

Value window_add_control(Value w, Value name, Value control) {
  Value controls = image_slot(w, kWindowControls);
  // The Dictionary is made on first use; a slot holding nil or anything else is replaced by a new
  // one.
  if (!isa(controls, interp.class_Dictionary)) {
    controls = instance_make(interp.class_Dictionary, nil);
    image_slot_set(w, kWindowControls, controls);
  }
  dictionary_atput(controls, name, control);
  return control;
}

void window_register() {
  GuiState& g = gui_state();
  // Window comes first because the other two classes inherit from it. The slot names must stay in
  // the order of the WindowSlot enum, since the code reaches these slots by index.
  Value window = component_class(&g.class_Window, "Window", composite_class(),
                                 {"windowRef", "controls", "target", "minimumWidth", "minimumHeight"});
  // Tells gui_window_class_set not to root the field again.
  g.class_Window_rooted = true;
  register_methods(window, kWindowMethods);
  register_methods(component_class(&g.class_FixedWindow, "FixedWindow", window, {}), kFixedWindowMethods);
  register_methods(component_class(&g.class_RoundWindow, "RoundWindow", window, {}), kFixedWindowMethods);
}
