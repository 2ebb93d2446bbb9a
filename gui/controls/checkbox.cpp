// CheckBox: an automatic check box whose mark and `checked` slot agree; a
// click flips the slot before doClick runs.
#include <string>

#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/register.h"
#include "gui/components/components.h"
#include "gui/controls/control.h"
#include "gui/controls/control_id.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "gui/windows/velmorawin.h"
#include "gui/windows/window.h"
#include "platform/window.h"
#include "platform/window/styles.h"

using namespace plat;

namespace {

// The `checked` slot comes first after Button's own slots, because checkbox_register adds that one
// name on top of class_Button.
constexpr int kCheckBoxChecked = kButtonSlotCount;

class CheckBoxCtl : public TCheckBox, public ControlLink {
 public:
  CheckBoxCtl(TWindowsObject* parent, const std::string& text, int x, int y, int w, int h, Value checked)
      : TCheckBox(parent, control_id_next(), text, x, y, w, h, nullptr), checkedValue(checked) {
    Attr.Style &= ~WS_GROUP;
  }

  Value checkedValue;  // the state the last click gave
  // BNClicked keeps the notification here so that checkbox_do_click can hand it to DefWndProc
  // later.
  TMessage lastMessage;

  // The native box has already moved its own mark.
  void BNClicked(TMessage& msg) override {
    // Saved before the send below, since doClick runs inside that send and reads it.
    lastMessage = msg;
    Value c = zub();
    if (is_nil(c)) return;
    // The new state comes from the slot, not from the native mark: nil becomes 1, and any other
    // value becomes nil.
    checkedValue = is_nil(image_slot(c, kCheckBoxChecked)) ? make_small(1) : nil;
    image_slot_set(c, kCheckBoxChecked, checkedValue);
    // The slot is already stored here, so an action called from doClick receives the new state.
    control_send_click(*this, c);
  }
};

Value checkbox_init(Value c) {
  // A title that is neither nil nor a String signals here, before the component or a native box is
  // set up.
  std::string text = control_title_text(c, image_slot(c, kButtonTitle));
  control_init(c);
  VelmoraWindow* parent = control_parent(c);
  Value checked = image_slot(c, kCheckBoxChecked);
  auto* n = new (std::nothrow) CheckBoxCtl(parent, text, image_geom(c, kImageLeft), image_geom(c, kImageTop),
                                           image_geom(c, kImageWidth), image_geom(c, kImageHeight), checked);
  // control_make also handles a null n; the same object goes in twice, once as the TControl and
  // once as its ControlLink.
  control_make(c, "checkBox_init", n, n);
  window_add_control(image_slot(c, kControlWindow), image_slot(c, kImageName), c);
  object_send0(c, gui_sel().update);
  // Both the slot and the native box are looked up again, because the update message has run in
  // between and may have changed either.
  if (!is_nil(image_slot(c, kCheckBoxChecked)))
    if (auto* box = control_native_as<CheckBoxCtl>(c)) box->Check();
  return c;
}

// Without an action the saved notification goes back to the box, which
// takes no second toggle from it.
Value checkbox_do_click(Value c, Value x, Value y) {
  // With an action, the action's value is the result; otherwise the component is.
  Value action = image_slot(c, kControlAction);
  if (!is_nil(action)) return control_call_action(c, action, image_slot(c, kCheckBoxChecked));
  auto* box = control_native_as<CheckBoxCtl>(c);
  if (!box) return c;
  // x and y are in the parent's client coordinates, as control_send_click supplies them, while the
  // box's message needs its own.
  Point p = control_point_from_parent(*box, x, y);
  TMessage m = box->lastMessage;
  m.Receiver = box->HWindow;
  // The casts keep the low 16 bits, so a point at -3 travels as 65533 and reads back as -3 when
  // taken as signed.
  m.SetLP(static_cast<uint16_t>(p.x), static_cast<uint16_t>(p.y));
  box->DefWndProc(m);
  return c;
}

// The slot changes even when no native box is alive; the mark follows only if there is one.
Value checkbox_check(Value c) {
  image_slot_set(c, kCheckBoxChecked, make_small(1));
  if (auto* box = control_native_as<CheckBoxCtl>(c)) box->Check();
  return c;
}

Value checkbox_uncheck(Value c) {
  image_slot_set(c, kCheckBoxChecked, nil);
  if (auto* box = control_native_as<CheckBoxCtl>(c)) box->SetCheck(BF_UNCHECKED);
  return c;
}

Value checkbox_get_check(Value c) { return image_slot(c, kCheckBoxChecked); }

constexpr NativeRow kCheckBoxMethods[] = {
    NATIVE_ROW("init", kSubr1, checkbox_init),
    NATIVE_ROW("doClick", kSubr3, checkbox_do_click),
    NATIVE_ROW("check", kSubr1, checkbox_check),
    NATIVE_ROW("uncheck", kSubr1, checkbox_uncheck),
    NATIVE_ROW("getCheck", kSubr1, checkbox_get_check),
};

}  // namespace

// class_Button must already be registered, as it is passed as the superclass here.
void checkbox_register() {
  GuiState& g = gui_state();
  Value cls = component_class(&g.class_CheckBox, "CheckBox", g.class_Button, {"checked"});
  register_methods(cls, kCheckBoxMethods);
}
