// Image: the parent protocol (init, the window, the centre, clicks, the
// pre-draw check, invalidation) and the class's registration.
#include "gui/components/image.h"

#include "core/classes.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/state.h"
#include "core/symbols.h"
#include "gui/components/component_texts.h"
#include "gui/components/components.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "gui/window_ref.h"
#include "library/numbers/numbers.h"
#include "platform/framework.h"
#include "platform/window.h"

// The stack check comes before the count is raised, so a send refused here leaves nested_sends as
// it was. Once built, the object must live as long as the send it guards, since its destructor
// takes the count down again.
ImageNestedSend::ImageNestedSend(Value who) {
  eval_stack_check(who);
  ++gui_state().nested_sends;
}

ImageNestedSend::~ImageNestedSend() { --gui_state().nested_sends; }

Value image_class() { return gui_state().class_Image; }

// Checks the parent, settles the geometry, then announces the component to the parent. Both checks
// come first because the addImage send at the end needs a parent that is an Image.
Value image_init(Value c) {
  Value p = image_slot(c, kImagePartOf);
  if (is_nil(p)) error_signal(c, comp_msg::kNoParent, nil);
  if (!isa(p, image_class())) error_signal(c, comp_msg::kParentNotImage, p);
  image_proportionalize(c);
  // Sent last, so the parent's addImage runs after image_proportionalize. It is a send, not a
  // call, so that a Composite parent files the child under its name.
  object_send2(image_slot(c, kImagePartOf), gui_sel().addImage, image_slot(c, kImageName), c);
  return c;
}

Value image_dispose(Value) { return nil; }

// draw is sent, so a subclass's own draw runs, and its result becomes the result of update.
Value image_update(Value c) { return object_send0(c, gui_sel().draw); }

// The point is in the same coordinates as left and top: a composite takes its own corner off
// before it asks its children. All four edges count as inside, so left 10 and width 20 accept x
// from 10 to 30.
Value image_find(Value c, Value x, Value y) {
  int px = geom_s16(x), py = geom_s16(y);
  int left = image_geom(c, kImageLeft), top = image_geom(c, kImageTop);
  int16_t right = static_cast<int16_t>(left + image_geom(c, kImageWidth));
  int16_t bottom = static_cast<int16_t>(top + image_geom(c, kImageHeight));
  if (left > px || top > py || right < px || bottom < py) return nil;
  return c;
}

// Climbs one parent per send until partOf is a window. The guard checks the stack at each level,
// so a circular chain of plain parents ends in an error.
Value image_get_window(Value c) {
  Value p = image_slot(c, kImagePartOf);
  if (gui_is_window(p)) return p;
  ImageNestedSend nested(c);
  return object_send0(p, gui_sel().getWindow);
}

// Adds up the origins of the ancestors below the window, whose own offset is left out. A component
// in a composite at (5, 7), itself in one at (100, 50), gets (105, 57); one placed directly in a
// window gets (0, 0).
ImageOffset image_parent_offset(Value c) {
  ImageOffset o;
  Value current = c;
  for (int n = 0;; ++n) {
    Value p = image_slot(current, kImagePartOf);
    if (is_nil(p) || gui_is_window(p)) break;
    // A partOf chain that loops would never reach a window. The walk accepts kImageMaxAncestors
    // ancestors and signals on the next one.
    if (n == kImageMaxAncestors) error_signal(c, ErrorMessage[kErrBadComponentParent], c);
    Value offset = object_send0(p, gui_sel().getOffset);
    // A plain Image answers nil to getOffset and so shifts nothing; a Composite answers its (left
    // . top) pair.
    if (is_pair(offset)) {
      o.dx = static_cast<int16_t>(o.dx + geom_s16(car(offset)));
      o.dy = static_cast<int16_t>(o.dy + geom_s16(cdr(offset)));
    }
    current = p;
  }
  return o;
}

Value image_get_center(Value c) {
  ImageOffset o = image_parent_offset(c);
  // The half is an integer division: left 10, width 25 and an offset of 100 give 10 + 12 + 100 =
  // 122. The offset turns the parent's coordinates into the window's.
  int16_t x = static_cast<int16_t>(image_geom(c, kImageLeft) + image_geom(c, kImageWidth) / 2 + o.dx);
  int16_t y = static_cast<int16_t>(image_geom(c, kImageTop) + image_geom(c, kImageHeight) / 2 + o.dy);
  return cons(make_small(x), make_small(y));
}

// This ends the search that Composite's getComponent passes down through its children; nil lets
// that search go on to the next child.
Value image_get_component(Value c, Value name) { return image_slot(c, kImageName) == name ? c : nil; }

Value image_dispatch_click(Value c, Value x, Value y) {
  Value w = object_send0(c, gui_sel().getWindow);
  // Set before doClick is sent, so click code already finds this component as the window's target.
  if (!is_nil(w)) gui_named_slot_set(w, symbol_intern("target"), c);
  object_send2(c, gui_sel().doClick, x, y);
  return c;
}

// Paints nothing: it only checks that drawing is possible. The window is tested before the
// geometry, so a component with both wrong reports the window.
Value image_draw(Value c) {
  Value w = object_send0(c, gui_sel().getWindow);
  if (!gui_is_window(w)) error_signal(c, ErrorMessage[kErrNotWindow], w);
  // The window value can still be there when its native window is gone, hence a second test with
  // its own error.
  if (!gui_window_native(w)) error_signal(c, ErrorMessage[kErrDeadWindow], w);
  // A wrapper's geometry may still be unset.
  Value wrapper = gui_class_named("Wrapper");
  // The class is looked up by name and may be nil, which must not reach isa. A wrapper skips only
  // the geometry checks, not the window ones.
  if (!is_nil(wrapper) && isa(c, wrapper)) return nil;
  static constexpr struct {
    int slot;
    const char* bad;
  } kChecked[] = {{kImageLeft, comp_msg::kBadLeft},
                  {kImageTop, comp_msg::kBadTop},
                  {kImageWidth, comp_msg::kBadWidth},
                  {kImageHeight, comp_msg::kBadHeight}};
  for (const auto& k : kChecked)
    if (is_nil(image_slot(c, k.slot))) error_signal(c, k.bad, nil);
  return nil;
}

// With no native window this quietly does nothing, where image_draw signals an error. The null
// rectangle asks for the whole client area, and true for its background to be erased.
void image_invalidate_window(Value c) {
  Value w = object_send0(c, gui_sel().getWindow);
  if (plat::TWindowsObject* native = gui_window_native(w)) plat::window_invalidate(native->HWindow, nullptr, true);
}

namespace {

// The default for doClick, doClickUp and doDrag: senders need not ask whether a component handles
// the mouse.
Value image_noop2(Value, Value, Value) { return nil; }
// Accepts a child without keeping it, so init succeeds under a plain Image, but only a class with
// its own addImage can hold children.
Value image_add_image(Value c, Value, Value) { return c; }
// This getter and the three after it return the slot as stored, nil included. Right and bottom are
// computed instead, and come back as 16-bit numbers.
Value image_get_top(Value c) { return image_slot(c, kImageTop); }
Value image_get_left(Value c) { return image_slot(c, kImageLeft); }
Value image_get_width(Value c) { return image_slot(c, kImageWidth); }
Value image_get_height(Value c) { return image_slot(c, kImageHeight); }
Value image_get_right(Value c) {
  return make_small(static_cast<int16_t>(image_geom(c, kImageLeft) + image_geom(c, kImageWidth)));
}
Value image_get_bottom(Value c) {
  return make_small(static_cast<int16_t>(image_geom(c, kImageTop) + image_geom(c, kImageHeight)));
}
Value image_get_top_prop(Value c) { return image_slot(c, kImageTopProportion); }
Value image_get_left_prop(Value c) { return image_slot(c, kImageLeftProportion); }
Value image_get_width_prop(Value c) { return image_slot(c, kImageWidthProportion); }
Value image_get_height_prop(Value c) { return image_slot(c, kImageHeightProportion); }

// The sum of two proportions, nil counting as 0.
Value image_prop_sum(Value c, int a, int b) {
  Value x = image_slot(c, a);
  Value y = image_slot(c, b);
  // With 0.25 and nil the result is 0.25. With both nil it is 0, so getRightProp and getBottomProp
  // do not tell an unset proportion from a zero one.
  return arith_add(is_nil(x) ? make_small(0) : x, is_nil(y) ? make_small(0) : y);
}
Value image_get_right_prop(Value c) { return image_prop_sum(c, kImageLeftProportion, kImageWidthProportion); }
Value image_get_bottom_prop(Value c) { return image_prop_sum(c, kImageTopProportion, kImageHeightProportion); }
Value image_get_offset(Value) { return nil; }

// The digit in kSubr counts the receiver too: moveTo takes two arguments and is kSubr3.
constexpr NativeRow kImageMethods[] = {
    NATIVE_ROW("init", kSubr1, image_init),
    NATIVE_ROW("dispose", kSubr1, image_dispose),
    NATIVE_ROW("addImage", kSubr3, image_add_image),
    NATIVE_ROW("doClick", kSubr3, image_noop2),
    NATIVE_ROW("doClickUp", kSubr3, image_noop2),
    NATIVE_ROW("doDrag", kSubr3, image_noop2),
    NATIVE_ROW("getTop", kSubr1, image_get_top),
    NATIVE_ROW("getLeft", kSubr1, image_get_left),
    NATIVE_ROW("getRight", kSubr1, image_get_right),
    NATIVE_ROW("getBottom", kSubr1, image_get_bottom),
    NATIVE_ROW("getWidth", kSubr1, image_get_width),
    NATIVE_ROW("getHeight", kSubr1, image_get_height),
    NATIVE_ROW("getTopProp", kSubr1, image_get_top_prop),
    NATIVE_ROW("getLeftProp", kSubr1, image_get_left_prop),
    NATIVE_ROW("getRightProp", kSubr1, image_get_right_prop),
    NATIVE_ROW("getBottomProp", kSubr1, image_get_bottom_prop),
    NATIVE_ROW("getWidthProp", kSubr1, image_get_width_prop),
    NATIVE_ROW("getHeightProp", kSubr1, image_get_height_prop),
    NATIVE_ROW("doIdle", kSubr1, method_noop),
    NATIVE_ROW("moveTo", kSubr3, image_move_to),
    NATIVE_ROW("translate", kSubr3, image_translate),
    NATIVE_ROW("resize", kSubr3, image_resize),
    NATIVE_ROW("find", kSubr3, image_find),
    NATIVE_ROW("draw", kSubr1, image_draw),
    NATIVE_ROW("update", kSubr1, image_update),
    NATIVE_ROW("getOffset", kSubr1, image_get_offset),
    NATIVE_ROW("getCenter", kSubr1, image_get_center),
    NATIVE_ROW("getWindow", kSubr1, image_get_window),
    NATIVE_ROW("getComponent", kSubr2, image_get_component),
    NATIVE_ROW("proportionalize", kSubr1, image_proportionalize),
    NATIVE_ROW("dispatchClick", kSubr3, image_dispatch_click),
    NATIVE_ROW("beProportional", kSubr1, image_be_proportional),
    NATIVE_ROW("keepLeftProportion", kSubr1, image_keep_left_proportion),
    NATIVE_ROW("keepTopProportion", kSubr1, image_keep_top_proportion),
    NATIVE_ROW("keepWidthProportion", kSubr1, image_keep_width_proportion),
    NATIVE_ROW("keepHeightProportion", kSubr1, image_keep_height_proportion),
    NATIVE_ROW("forgetProportions", kSubr1, image_forget_proportions),
};
static_assert(std::size(kImageMethods) == 37);

}  // namespace

void image_register() {
  // height comes before width here. The subclasses number their slots from kImageSlotCount, so a
  // name added or moved must be matched in the slot enums.
  Value cls = component_class(&gui_state().class_Image, "Image", interp.class_Object,
                              {"left", "top", "height", "width", "leftProportion", "topProportion",
                               "heightProportion", "widthProportion", "partOf"});
  register_methods(cls, kImageMethods);
}
