// RadioButtonList: a group box of automatic radio buttons, one per item,
// laid out down or across inside it; a click tells the component which one
// holds the mark.
#include <new>
#include <string>
#include <vector>

#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/printer.h"
#include "core/register.h"
#include "core/strings.h"
#include "gui/components/component_texts.h"
#include "gui/components/components.h"
#include "gui/controls/control.h"
#include "gui/controls/control_id.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "gui/windows/velmorawin.h"
#include "gui/windows/window.h"
#include "library/lists/lists.h"
#include "platform/window.h"

using namespace plat;

namespace {

// The order must match the names in radiobuttonlist_register; the first slot follows Button's
// title.
enum RadioSlot : int {
  kRadioItems = kButtonSlotCount,
  kRadioItemChecked,
  kRadioLeftOfFirst,
  kRadioTopOfFirst,
  kRadioItemWidth,
  kRadioItemHeight,
  kRadioHorizontalSpacing,
  kRadioVerticalSpacing,
};

class RadioButtonCtl;

// Owns its buttons as the framework owns children: they go with it.
class RadioGroupCtl : public TGroupBox, public ControlLink {
 public:
  RadioGroupCtl(TWindowsObject* parent, const std::string& text, int x, int y, int w, int h, int count,
                int checked)
      : TGroupBox(parent, control_id_next(), text, x, y, w, h), itemCount(count), checkedIndex(checked) {}

  // In item order, so a button's position here is the value that itemChecked stores. A button is
  // added only after its window was made.
  std::vector<RadioButtonCtl*> buttons;
  int16_t itemCount, checkedIndex;

  // Whichever button holds the mark now; the argument says nothing.
  void SelectionChanged(int) override;
};

class RadioButtonCtl : public TRadioButton {
 public:
  RadioButtonCtl(RadioGroupCtl* parent, const std::string& text, int x, int y, int w, int h)
      : TRadioButton(parent, control_id_next(), text, x, y, w, h, parent), group(parent) {}

  RadioGroupCtl* group;

  void BNClicked(TMessage&) override {
    // Updates the slot before the click is sent, so doClick passes the new index to the action.
    group->SelectionChanged(0);
    // The frame is the button, whose parent is the group, so the point sent is in the group box's
    // client coordinates; radio_do_click ignores it.
    control_send_click(*this, group->zub());
  }
};

// Scans the native marks and stores the index of the marked button. With none marked the slot
// becomes 0; if the component is gone, nothing is written.
void RadioGroupCtl::SelectionChanged(int) {
  Value c = zub();
  if (is_nil(c)) return;
  int checked = 0;
  for (size_t k = 0; k < buttons.size(); ++k)
    if (buttons[k]->GetCheck() == BF_CHECKED) checked = static_cast<int>(k);
  image_slot_set(c, kRadioItemChecked, make_small(checked));
}

// Zero slots take their defaults; the buttons run across when a horizontal
// spacing alone is given, else down.
void radio_defaults(Value c) {
  // Settles the layout so that one spacing is nonzero and the other zero, which radio_make_buttons
  // uses to pick its direction. Horizontal and vertical spacings of 8 and 6 become 0 and 6, 0 and
  // 0 become 0 and 5, and 8 and 0 stay, giving a row.
  static constexpr struct {
    int slot, value;
  } kDefaults[] = {{kRadioLeftOfFirst, 30}, {kRadioTopOfFirst, 30}, {kRadioItemWidth, 100}, {kRadioItemHeight, 20}};
  for (const auto& d : kDefaults)
    if (image_geom(c, d.slot) == 0) image_slot_set(c, d.slot, make_small(d.value));
  int h = image_geom(c, kRadioHorizontalSpacing), v = image_geom(c, kRadioVerticalSpacing);
  if (h != 0 && v != 0) image_slot_set(c, kRadioHorizontalSpacing, make_small(0));
  if (h == 0 && v == 0) {
    image_slot_set(c, kRadioVerticalSpacing, make_small(5));
    image_slot_set(c, kRadioHorizontalSpacing, make_small(0));
  }
}

// A group with a button missing is closed before the error.
void radio_close(Value c, RadioGroupCtl* group) {
  // Unlinking first means that the component can no longer be reached from the group while its
  // window closes. The group must not be used after the close.
  group->unlink();
  group->CloseWindow();
  image_slot_set(c, kControlWindowRef, nil);
}

[[noreturn]] void radio_fail(Value c, RadioGroupCtl* group) {
  radio_close(c, group);
  error_signal("RadioButton_init", kErrCannotShowComponent, c);
}

// Makes one button per item inside the group, moving the position along after each. With the
// defaults (top 30, height 20, spacing 5) the tops are 30, 55 and 80; across, with width 100 and
// spacing 8, the lefts are 30, 138 and 246.
void radio_make_buttons(Value c, RadioGroupCtl* group) {
  int x = image_geom(c, kRadioLeftOfFirst), y = image_geom(c, kRadioTopOfFirst);
  int w = image_geom(c, kRadioItemWidth), h = image_geom(c, kRadioItemHeight);
  int across = image_geom(c, kRadioHorizontalSpacing), down = image_geom(c, kRadioVerticalSpacing);
  for (Value items = image_slot(c, kRadioItems); is_pair(items); items = cdr(items)) {
    Value text = printer_to_string(car(items));
    auto* b = new (std::nothrow)
        RadioButtonCtl(group, std::string(string_chars(text), string_length(text)), x, y, w, h);
    // Either b is null or control_make_window has already deleted it, so only the group is left to
    // close; radio_fail does not return.
    if (!b || !control_make_window(b)) radio_fail(c, group);
    group->buttons.push_back(b);
    if (down != 0) y += h + down;
    if (across != 0) x += w + across;
  }
}

Value radio_init(Value c) {
  // Both checks come before any native object exists, so a bad list or index leaves nothing to
  // undo. Three items allow the indexes 0 to 2.
  int n = small(list_length(image_slot(c, kRadioItems)));
  if (n < 2) error_signal(c, comp_msg::kTooFewItems, make_small(n));
  int i = image_geom(c, kRadioItemChecked);
  if (i < 0 || i > n - 1) error_signal(c, comp_msg::kBadItemIndex, make_small(i));
  radio_defaults(c);
  std::string text = control_title_text(c, image_slot(c, kButtonTitle));
  control_init(c);
  VelmoraWindow* parent = control_parent(c);
  auto* group = new (std::nothrow) RadioGroupCtl(parent, text, image_geom(c, kImageLeft), image_geom(c, kImageTop),
                                                 image_geom(c, kImageWidth), image_geom(c, kImageHeight), n, i);
  control_make(c, "RadioButtonList_init", group, group);
  // An abort partway through the buttons would leave an incomplete group on the window, so the
  // group is closed and the abort passed on.
  try {
    radio_make_buttons(c, group);
  } catch (const ZubAbort&) {
    // After radio_fail windowRef is nil, so the comparison is false and the group is not closed
    // twice. Only the pointer value is compared; a group already gone is not read.
    if (control_native(c) == group) radio_close(c, group);
    throw;
  }
  window_add_control(image_slot(c, kControlWindow), image_slot(c, kImageName), c);
  object_send0(c, gui_sel().update);
  // The group is looked up again after the update message, and the initial mark is set only when
  // its button exists.
  if (auto* g = control_native_as<RadioGroupCtl>(c); g && i < static_cast<int>(g->buttons.size()))
    g->buttons[static_cast<size_t>(i)]->Check();
  return c;
}

// The native buttons have already moved the mark and SelectionChanged has stored it, so there is
// no message to replay and the point goes unused.
Value radio_do_click(Value c, Value, Value) {
  Value action = image_slot(c, kControlAction);
  if (is_nil(action)) return c;
  return control_call_action(c, action, image_slot(c, kRadioItemChecked));
}

constexpr NativeRow kRadioMethods[] = {
    NATIVE_ROW("init", kSubr1, radio_init),
    NATIVE_ROW("doClick", kSubr3, radio_do_click),
};

}  // namespace

// class_Button must be registered first, and the names must keep the order of RadioSlot.
void radiobuttonlist_register() {
  GuiState& g = gui_state();
  Value cls = component_class(&g.class_RadioButtonList, "RadioButtonList", g.class_Button,
                              {"items", "itemChecked", "leftOfFirst", "topOfFirst", "itemWidth", "itemHeight",
                               "horizontalSpacing", "verticalSpacing"});
  register_methods(cls, kRadioMethods);
}
