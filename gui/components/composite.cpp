// Pane hands keys and commands up to its parent; Composite holds named
// children, paints them after itself, gives them its corner as their origin
// and passes clicks down to the child under the point.
//
// The walks that send hold the children's list from their start in a local:
// Zub code run by a send may give the composite new children, never free
// or cut short the walk. They copy nothing, so that a composite inside
// itself ends in the stack error, not in running out of cells.
#include "gui/components/composite.h"

#include "core/classes.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/state.h"
#include "gui/components/components.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "library/collections/dictionary.h"

Value composite_class() { return gui_state().class_Composite; }

Value pane_init(Value c) { return image_init(c); }

Value composite_init(Value c) { return image_init(c); }

Value composite_entries(Value c) {
  Value images = image_slot(c, kCompositeImages);
  if (!isa(images, interp.class_Dictionary)) return nil;
  return image_slot(images, kCollectionContent);
}

bool CompositeWalk::next(Value* child) {
  for (; is_pair(rest_); rest_ = cdr(rest_)) {
    steps_.step();
    Value entry = car(rest_);
    if (!is_pair(entry)) continue;
    rest_ = cdr(rest_);
    *child = cdr(entry);
    return true;
  }
  return false;
}

Value composite_children_oldest_first(Value c) {
  Value list = nil;
  Value child = nil;
  for (CompositeWalk walk(c); walk.next(&child);) list = cons(child, list);
  return list;
}

Value composite_add_image(Value c, Value name, Value image) {
  Value images = image_slot(c, kCompositeImages);
  if (is_nil(images)) {
    images = instance_make(interp.class_Dictionary, nil);
    image_slot_set(c, kCompositeImages, images);
  }
  if (!isa(images, interp.class_Dictionary)) error_signal(c, ErrorMessage[kErrNotDictionary], images);
  dictionary_atput(images, name, image);
  return image;
}

Value composite_update(Value c) {
  object_send0(c, gui_sel().draw);
  Value child = nil;
  for (CompositeWalk walk(c); walk.next(&child);) {
    ImageNestedSend nested(c);
    object_send0(child, gui_sel().update);
  }
  return c;
}

Value composite_dispose(Value c) {
  Value child = nil;
  for (CompositeWalk walk(c); walk.next(&child);) {
    ImageNestedSend nested(c);
    object_send0(child, gui_sel().dispose);
  }
  return nil;
}

Value composite_get_offset(Value c) { return cons(image_slot(c, kImageLeft), image_slot(c, kImageTop)); }

Value composite_dispatch_click(Value c, Value x, Value y) {
  object_send2(c, gui_sel().doClick, x, y);
  Value rx = make_small(static_cast<int16_t>(geom_s16(x) - image_geom(c, kImageLeft)));
  Value ry = make_small(static_cast<int16_t>(geom_s16(y) - image_geom(c, kImageTop)));
  Value child = nil;
  for (CompositeWalk walk(c); walk.next(&child);) {
    Value hit = object_send2(child, gui_sel().find, rx, ry);
    if (is_nil(hit)) continue;
    ImageNestedSend nested(c);
    return object_send2(hit, gui_sel().dispatchClick, rx, ry);
  }
  return nil;
}

Value composite_get_component(Value c, Value name) {
  Value images = image_slot(c, kCompositeImages);
  if (!isa(images, interp.class_Dictionary)) return nil;
  Value found = dictionary_at(images, name);
  if (!is_nil(found)) return found;
  Value child = nil;
  for (CompositeWalk walk(c); walk.next(&child);) {
    ImageNestedSend nested(c);
    Value deeper = object_send1(child, gui_sel().getComponent, name);
    if (!is_nil(deeper)) return deeper;
  }
  return nil;
}

namespace {

// A key or command goes to the parent, when there is one.
Value pane_forward2(Value c, Value selector, Value a, Value b) {
  Value p = image_slot(c, kImagePartOf);
  if (!is_nil(p)) object_send2(p, selector, a, b);
  return c;
}
Value pane_key_down(Value c, Value ch, Value m) { return pane_forward2(c, gui_sel().keyDown, ch, m); }
Value pane_key_up(Value c, Value ch, Value m) { return pane_forward2(c, gui_sel().keyUp, ch, m); }
Value pane_auto_key(Value c, Value ch, Value m) { return pane_forward2(c, gui_sel().autoKey, ch, m); }
Value pane_do_command(Value c, Value command) {
  Value p = image_slot(c, kImagePartOf);
  if (!is_nil(p)) object_send1(p, gui_sel().doCommand, command);
  return c;
}

constexpr NativeRow kPaneMethods[] = {
    NATIVE_ROW("init", kSubr1, pane_init),
    NATIVE_ROW("keyDown", kSubr3, pane_key_down),
    NATIVE_ROW("keyUp", kSubr3, pane_key_up),
    NATIVE_ROW("autoKey", kSubr3, pane_auto_key),
    NATIVE_ROW("doCommand", kSubr2, pane_do_command),
};

constexpr NativeRow kCompositeMethods[] = {
    NATIVE_ROW("init", kSubr1, composite_init),
    NATIVE_ROW("dispose", kSubr1, composite_dispose),
    NATIVE_ROW("addImage", kSubr3, composite_add_image),
    NATIVE_ROW("update", kSubr1, composite_update),
    NATIVE_ROW("getOffset", kSubr1, composite_get_offset),
    NATIVE_ROW("dispatchClick", kSubr3, composite_dispatch_click),
    NATIVE_ROW("getComponent", kSubr2, composite_get_component),
};

}  // namespace

void pane_register() {
  GuiState& g = gui_state();
  register_methods(component_class(&g.class_Pane, "Pane", g.class_Image, {}), kPaneMethods);
}

void composite_register() {
  GuiState& g = gui_state();
  register_methods(component_class(&g.class_Composite, "Composite", g.class_Pane, {"images", "drawingRef"}),
                   kCompositeMethods);
}
