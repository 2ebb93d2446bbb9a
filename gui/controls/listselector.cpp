// ListSelector: a single-selection list box, one printed line per item; a
// press on a line goes to the component, whose doClick replays it.
#include <new>
#include <string>

#include "core/classes.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/memory.h"
#include "core/printer.h"
#include "core/register.h"
#include "core/strings.h"
#include "gui/components/components.h"
#include "gui/controls/control.h"
#include "gui/controls/control_id.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "gui/windows/velmorawin.h"
#include "gui/windows/window.h"
#include "library/lists/lists.h"
#include "platform/window.h"
#include "platform/window/styles.h"

using namespace plat;

namespace {

// Starts right after Control's slots, since the superclass is Control and not Button; the order
// matches the names given in listselector_register.
enum ListSelectorSlot : int {
  kListItems = kControlSlotCount,
  kListSelection = kControlSlotCount + 1,
};

// Its own scroll bar (the non-client area) works directly.
class ListBoxCtl : public TListBox, public ControlLink {
 public:
  ListBoxCtl(TWindowsObject* parent, int x, int y, int w, int h)
      : TListBox(parent, control_id_next(), x, y, w, h) {
    // Without LBS_SORT the lines keep the order of the items list, which lets doClick use the
    // selected line's index to find the item. LBS_NOINTEGRALHEIGHT keeps the exact height asked
    // for, and LBS_DISABLENOSCROLL shows a disabled scroll bar when the lines fit.
    Attr.Style = (Attr.Style & ~LBS_SORT) | LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL;
  }

  // The last press or double click, kept for the replay in listselector_do_click.
  TMessage lastMessage;

  // The press is not passed on to the native box here, so the line gets selected only once doClick
  // replays it.
  void WMLButtonDown(TMessage& msg) override { press(msg); }
  void WMLButtonDblClk(TMessage& msg) { press(msg); }

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }

 private:
  void press(TMessage& msg) {
    // Must come before the send, because doClick runs inside it and replays this message.
    lastMessage = msg;
    control_send_mouse_click(*this, msg, zub());
  }
};

// WMLButtonDblClk overrides nothing in the base class, so this row is what routes the double click
// to it; other messages fall through to TListBox's table.
constexpr ResponseRow kListBoxCtlRows[] = {
    OnMessage<&ListBoxCtl::WMLButtonDblClk>(WM_LBUTTONDBLCLK),
};

const ResponseTable ListBoxCtl::kResponses{&TListBox::kResponses, kListBoxCtlRows};

void list_add_line(ListBoxCtl* box, Value v) {
  Value text = printer_to_string(v);
  box->AddString(std::string(string_chars(text), string_length(text)));
}

// The box is looked up for each item, so if it goes away midway the remaining items are skipped
// instead of reaching a dead pointer. A value that is not a pair ends the loop, so nil adds no
// lines.
void list_add_lines(Value c, Value items) {
  for (; is_pair(items); items = cdr(items))
    if (auto* box = control_native_as<ListBoxCtl>(c)) list_add_line(box, car(items));
}

Value listselector_init(Value c) {
  control_init(c);
  VelmoraWindow* parent = control_parent(c);
  auto* n = new (std::nothrow) ListBoxCtl(parent, image_geom(c, kImageLeft), image_geom(c, kImageTop),
                                          image_geom(c, kImageWidth), image_geom(c, kImageHeight));
  control_make(c, "listselector_init", n, n);
  // Runs after control_make, since the lines can be added only once windowRef leads to the box.
  list_add_lines(c, image_slot(c, kListItems));
  return c;
}

// The slot takes the new list even without a native box; with one, the old lines are cleared
// before the new ones go in.
Value listselector_set_items(Value c, Value l) {
  image_slot_set(c, kListItems, l);
  if (auto* box = control_native_as<ListBoxCtl>(c)) box->ClearList();
  list_add_lines(c, l);
  return c;
}

// Replays the saved press so that the native box moves its selection, copies the resulting index
// into the slot, then calls the action. Without a native box the selection slot stays as it was
// and the action still runs.
Value listselector_do_click(Value c, Value x, Value y) {
  if (auto* box = control_native_as<ListBoxCtl>(c)) {
    control_replay_mouse(*box, box->lastMessage, x, y);
    // Looked up again because the replay runs native code that may have closed the box. The index
    // counts from 0, so a press on the second line stores 1.
    if ((box = control_native_as<ListBoxCtl>(c)))
      image_slot_set(c, kListSelection, make_small(static_cast<int16_t>(box->GetSelIndex())));
  }
  Value action = image_slot(c, kControlAction);
  if (is_nil(action)) return c;
  Value w = object_send0(c, gui_sel().getWindow);
  // A selection that is not a small integer is looked up as -1, but the action still receives the
  // slot's own value as its third argument.
  Value selection = image_slot(c, kListSelection);
  Value item = list_item(image_slot(c, kListItems), is_small(selection) ? selection : make_small(-1));
  // Called directly, not through control_call_action, because the second argument here is the item
  // and not the component.
  return funcall3(action, w, item, selection);
}

// The old list is copied, not extended.
Value listselector_add_string(Value c, Value v) {
  // The line goes to the end of the unsorted box, matching the item's place at the end of the
  // copied list.
  if (auto* box = control_native_as<ListBoxCtl>(c)) list_add_line(box, v);
  Value tail = cons(v, nil);
  image_slot_set(c, kListItems, list_append2(image_slot(c, kListItems), tail));
  return c;
}

Value listselector_get_selection(Value c) { return image_slot(c, kListSelection); }
Value listselector_get_items(Value c) { return image_slot(c, kListItems); }

constexpr NativeRow kListSelectorMethods[] = {
    NATIVE_ROW("init", kSubr1, listselector_init),
    NATIVE_ROW("setItems!", kSubr2, listselector_set_items),
    NATIVE_ROW("doClick", kSubr3, listselector_do_click),
    NATIVE_ROW("addString", kSubr2, listselector_add_string),
    NATIVE_ROW("getSelection", kSubr1, listselector_get_selection),
    NATIVE_ROW("getItems", kSubr1, listselector_get_items),
};

}  // namespace

void listselector_register() {
  GuiState& g = gui_state();
  Value cls = component_class(&g.class_ListSelector, "ListSelector", g.class_Control, {"items", "selection"});
  register_methods(cls, kListSelectorMethods);
}
