// Control: init, draw and the shared steps of every native control.
#include "gui/controls/control.h"

#include "core/classes.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/state.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "gui/components/component_texts.h"
#include "gui/components/components.h"
#include "gui/components/composite.h"
#include "gui/event_scope.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "gui/native_objects.h"
#include "gui/window_ref.h"
#include "gui/windows/velmorawin.h"
#include "gui/windows/window.h"
#include "platform/window.h"

using namespace plat;

// Deleting the native object by whatever path therefore removes its table entry too.
ControlLink::~ControlLink() { unlink(); }

Value ControlLink::zub() const { return window_link_zub(zubObject, kNativeControl, kControlWindowRef); }

// Clearing the id makes a second call harmless: radio_close and ScrollBarCtl::close unlink early,
// and the destructor then comes here again.
void ControlLink::unlink() {
  if (zubObject) native_object_remove(zubObject);
  zubObject = 0;
}

Value control_class() { return gui_state().class_Control; }

// Asks the component for its window, checks the answer and stores it. control_parent reads that
// slot, so this must run before a native control is created.
Value control_init(Value c) {
  if (!is_symbol(image_slot(c, kImageName))) error_signal(c, ErrorMessage[kErrNotSymbol], nil);
  Value w = object_send0(c, gui_sel().getWindow);
  if (!gui_is_window(w)) error_signal(c, ErrorMessage[kErrNotWindow], w);
  image_slot_set(c, kControlWindow, w);
  pane_init(c);
  return c;
}

// Finds the object through c's windowRef and rejects one without a window handle. Code that sends
// messages or runs the native loop should call this again afterwards instead of keeping the
// pointer, since the control may have gone meanwhile.
TControl* control_native(Value c) {
  auto* n = native_object_as<TControl>(image_slot(c, kControlWindowRef), kNativeControl, c);
  return n && n->HWindow ? n : nullptr;
}

// The native control goes to its place among the window's children: its
// own left and top plus the origins its composites give.
Value control_draw(Value c) {
  image_draw(c);
  ImageOffset o = image_parent_offset(c);
  if (is_nil(image_slot(c, kControlWindowRef))) return c;
  TControl* n = control_native(c);
  if (!n) return c;
  Hwnd h = n->HWindow;
  // With a left of 10 and a composite offset of 25, the control lands at 35; the sum is cut to a
  // signed 16-bit value.
  window_move(h, static_cast<int16_t>(image_geom(c, kImageLeft) + o.dx),
              static_cast<int16_t>(image_geom(c, kImageTop) + o.dy), image_geom(c, kImageWidth),
              image_geom(c, kImageHeight), true);
  window_invalidate(h, nullptr, true);
  return c;
}

std::string control_title_text(Value c, Value title) {
  if (is_nil(title)) return comp_msg::kNoTitle;
  if (!is_string(title)) error_signal(c, ErrorMessage[kErrNotString], title);
  // Built from the stored length, so a zero byte inside the String does not end the text.
  return std::string(string_chars(title), string_length(title));
}

VelmoraWindow* control_parent(Value c) {
  Value w = image_slot(c, kControlWindow);
  VelmoraWindow* n = window_native(w);
  if (!n) error_signal(c, ErrorMessage[kErrDeadWindow], w);
  return n;
}

// The steps run in the order table entry, link id, external reference, window, slot. windowRef is
// written last, so a failure at an earlier step leaves the slot as it was.
void control_make(Value c, const char* who, TControl* obj, ControlLink* link) {
  if (!obj) error_signal(who, kErrNoComponentMemory, c);
  uint32_t id = native_object_add(kNativeControl, obj, c);
  // Id 0 means that no entry was made; the link still holds 0, so deleting obj has nothing to
  // remove from the table.
  if (!id) {
    delete obj;
    error_signal(who, kErrNoComponentMemory, c);
  }
  // Set before the steps that can fail, so that deleting obj also drops the entry through the
  // link's destructor.
  link->zubObject = id;
  Value ref = nil;
  try {
    ref = native_object_external(id);
  } catch (...) {
    delete obj;
    throw;
  }
  // MakeWindow deletes the object when it fails; its entry goes with it.
  if (!control_make_window(obj)) error_signal(who, kErrCannotShowComponent, c);
  image_slot_set(c, kControlWindowRef, ref);
}

// After false the pointer is dead, and the caller must not touch or delete it again.
bool control_make_window(TWindowsObject* obj) {
  TModule* module = obj->GetModule();
  if (!module) module = gui_application();
  if (module) return module->MakeWindow(obj) != nullptr;
  delete obj;
  return false;
}

namespace {

// Sends doClick with the point as two small integers, cut to signed 16 bits so that positions left
// of or above the parent's origin stay negative. A nil component gets nothing.
void send_click_at(Value zub, Point p) {
  if (is_nil(zub)) return;
  EventCallbackScope scope;
  object_send2(zub, gui_sel().doClick, make_small(static_cast<int16_t>(p.x)), make_small(static_cast<int16_t>(p.y)));
}

Hwnd parent_of(const TControl& n) { return window_get_parent(n.HWindow); }

}  // namespace

// Takes the point from the cursor at the time of the call, for notifications such as BNClicked
// whose handlers pass no mouse message on.
void control_send_click(TControl& frame, Value zub) {
  Hwnd parent = parent_of(frame);
  send_click_at(zub, window_screen_to_client(parent, cursor_pos()));
}

void control_send_mouse_click(TControl& n, const TMessage& msg, Value zub) {
  Point p{lparam_x(msg.LParam), lparam_y(msg.LParam)};
  // Goes through screen coordinates: a press at (4, 6) in a control whose client area starts at
  // (30, 50) of the parent's reaches doClick as (34, 56).
  Point s = window_client_to_screen(n.HWindow, p);
  send_click_at(zub, window_screen_to_client(parent_of(n), s));
}

// The reverse of the conversion in control_send_mouse_click: with the control at (30, 50), the
// parent's (34, 56) becomes (4, 6) again.
Point control_point_from_parent(TControl& n, Value x, Value y) {
  Point s = window_client_to_screen(parent_of(n), {geom_s16(x), geom_s16(y)});
  return window_screen_to_client(n.HWindow, s);
}

void control_replay_mouse(TControl& n, const TMessage& saved, Value x, Value y) {
  if (!n.HWindow) return;
  Point p = control_point_from_parent(n, x, y);
  TMessage m = saved;
  m.Receiver = n.HWindow;
  // Whatever else was saved is rewritten as a plain left press with the left button flag set.
  if (m.Message != WM_LBUTTONDBLCLK) {
    m.Message = WM_LBUTTONDOWN;
    m.WParam = MK_LBUTTON;
  }
  m.SetLP(static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y));
  m.Result = 0;
  // The qualified call passes over the control's own WMLButtonDown, which would send doClick again
  // and so come back here without end. The double click goes to DefWndProc for the same reason.
  if (m.Message == WM_LBUTTONDOWN)
    n.TWindow::WMLButtonDown(m);
  else
    n.DefWndProc(m);
}

Value control_call_action(Value c, Value action) {
  return funcall2(action, image_slot(c, kControlWindow), c);
}

Value control_call_action(Value c, Value action, Value third) {
  return funcall3(action, image_slot(c, kControlWindow), c, third);
}

namespace {

Value control_do_click(Value, Value, Value) { return nil; }

constexpr NativeRow kControlMethods[] = {
    NATIVE_ROW("init", kSubr1, control_init),
    NATIVE_ROW("doClick", kSubr3, control_do_click),
    NATIVE_ROW("draw", kSubr1, control_draw),
};

}  // namespace

// The names must stand in the order of ControlSlot, because the code reaches these slots by index.
void control_register() {
  GuiState& g = gui_state();
  Value cls = component_class(&g.class_Control, "Control", g.class_Pane, {"windowRef", "window", "part", "action"});
  register_methods(cls, kControlMethods);
}
