// TextField: a control with no native control of its own that keeps a
// title and a text, and calls its action with the text when clicked.
#include <string>

#include "core/errors.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/strings.h"
#include "gui/components/components.h"
#include "gui/components/textfield.h"
#include "gui/controls/control.h"
#include "gui/gui_state_internal.h"

namespace {

enum TextFieldSlot : int {
  kTextFieldTitle = kControlSlotCount,
  kTextFieldValue,
};

Value textfield_init(Value t) {
  control_init(t);
  Value title = image_slot(t, kTextFieldTitle);
  if (!is_nil(title) && !is_string(title)) error_signal(t, ErrorMessage[kErrNotString], title);
  control_parent(t);  // a dead window is "fenetre morte"
  return t;
}

// A copy of the whole text, so that changing the argument later leaves the
// field alone; nil stays nil.
Value textfield_set_value(Value t, Value s) {
  if (!is_nil(s) && !is_string(s)) error_signal(t, ErrorMessage[kErrNotString], s);
  if (is_nil(s)) {
    image_slot_set(t, kTextFieldValue, nil);
    return t;
  }
  // Out of the zone first: making the new String may move the old one.
  std::string text(string_chars(s), string_length(s));
  image_slot_set(t, kTextFieldValue, string_from_bytes(text));
  return t;
}

Value textfield_get_value(Value t) { return image_slot(t, kTextFieldValue); }

Value textfield_do_click(Value t, Value, Value) {
  Value action = image_slot(t, kControlAction);
  if (is_nil(action)) return t;
  return control_call_action(t, action, image_slot(t, kTextFieldValue));
}

constexpr NativeRow kTextFieldMethods[] = {
    NATIVE_ROW("init", kSubr1, textfield_init),
    NATIVE_ROW("doClick", kSubr3, textfield_do_click),
    NATIVE_ROW("getValue", kSubr1, textfield_get_value),
    NATIVE_ROW("setValue", kSubr2, textfield_set_value),
};

}  // namespace

void textfield_register() {
  GuiState& g = gui_state();
  register_methods(component_class(&g.class_TextField, "TextField", g.class_Control, {"title", "value"}),
                   kTextFieldMethods);
}
