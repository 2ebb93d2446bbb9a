// Centerer and Wrapper: dragables that place the children they are given.
// A centerer centres each one on itself; a wrapper has no size of its own,
// grows to enclose its children and takes each over from its former parent.
#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/state.h"
#include "gui/components/components.h"
#include "gui/components/dragable.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "library/collections/dictremove.h"
#include "library/numbers/numbers.h"

namespace {

int16_t s16(int v) { return static_cast<int16_t>(v); }
Value small16(int v) { return make_small(s16(v)); }

Value centerer_add_image(Value c, Value name, Value image) {
  Value centre = object_send0(c, gui_sel().getCenter);
  int cx = is_pair(centre) ? geom_s16(car(centre)) : 0, cy = is_pair(centre) ? geom_s16(cdr(centre)) : 0;
  // Inside composites the ancestors' offsets stay in the result.
  int x = s16(cx - image_geom(image, kImageWidth) / 2 - image_geom(c, kImageLeft));
  int y = s16(cy - image_geom(image, kImageHeight) / 2 - image_geom(c, kImageTop));
  object_send2(image, gui_sel().moveTo, make_small(x), make_small(y));
  image_be_proportional(image);  // it keeps its place when the centerer is resized
  return composite_add_image(c, name, image);
}

// A box in its parent's coordinates.
struct Box {
  int l, t, r, b;
  int w() const { return s16(r - l); }
  int h() const { return s16(b - t); }
};

Box box_of(Value c) {
  int l = image_geom(c, kImageLeft), t = image_geom(c, kImageTop);
  return {l, t, s16(l + image_geom(c, kImageWidth)), s16(t + image_geom(c, kImageHeight))};
}

// The exact quotient: 0 and 1 stay small integers.
Value quotient(int a, int b) { return arith_div(make_small(s16(a)), make_small(s16(b))); }

// The four proportions of a box relative to a wrapper of size w x h.
void wrapper_set_proportions(Value e, Box rel, int w, int h) {
  image_slot_set(e, kImageLeftProportion, quotient(rel.l, w));
  image_slot_set(e, kImageTopProportion, quotient(rel.t, h));
  image_slot_set(e, kImageWidthProportion, quotient(rel.w(), w));
  image_slot_set(e, kImageHeightProportion, quotient(rel.h(), h));
}

Box relative(Box c, Box to) { return {s16(c.l - to.l), s16(c.t - to.t), s16(c.r - to.l), s16(c.b - to.t)}; }

void wrapper_set_size(Value wrapper, Box w) {
  image_geom_set(wrapper, kImageWidth, w.w());
  image_geom_set(wrapper, kImageHeight, w.h());
}

// The existing children keep their place on the screen as the wrapper grows
// by (gx, gy) to the left and up, and get proportions to its new size.
void wrapper_regrow_children(Value wrapper, int gx, int gy, Box w) {
  for (Value l = composite_entries(wrapper); is_pair(l); l = cdr(l)) {
    Value e = is_pair(car(l)) ? cdr(car(l)) : nil;
    if (is_nil(e)) continue;
    if (gy != 0) image_geom_set(e, kImageTop, image_geom(e, kImageTop) + gy);
    if (gx != 0) image_geom_set(e, kImageLeft, image_geom(e, kImageLeft) + gx);
    wrapper_set_proportions(e, box_of(e), w.w(), w.h());
  }
}

// The child leaves the composite it belonged to.
void wrapper_take_over(Value wrapper, Value image) {
  Value p = image_slot(image, kImagePartOf);
  if (!is_nil(p) && p != wrapper && isa(p, composite_class())) {
    Value images = image_slot(p, kCompositeImages);
    if (isa(images, interp.class_Dictionary))
      image_slot_set(p, kCompositeImages, dictionary_remove_at(images, image_slot(image, kImageName)));
  }
  image_slot_set(image, kImagePartOf, wrapper);
}

// The image's left and top are in the wrapper's parent's space.
Value wrapper_add_image(Value wrapper, Value name, Value image) {
  Box c = box_of(image);
  Box w = box_of(wrapper);
  if (c.l >= w.l && c.t >= w.t && c.r <= w.r && c.b <= w.b) {
    c = relative(c, w);
    object_send2(image, gui_sel().moveTo, make_small(c.l), make_small(c.t));
  } else if (is_nil(image_slot(wrapper, kCompositeImages))) {
    // The first child: the wrapper takes its box.
    object_send2(wrapper, gui_sel().moveTo, make_small(c.l), make_small(c.t));
    wrapper_set_size(wrapper, c);
    w = c;
    c = {0, 0, c.w(), c.h()};
    object_send2(image, gui_sel().moveTo, make_small(0), make_small(0));
  } else {
    // The union of both boxes.
    int gx = 0, gy = 0;
    if (c.l < w.l) gx = s16(w.l - c.l), w.l = c.l;
    if (c.r > w.r) w.r = c.r;
    if (c.t < w.t) gy = s16(w.t - c.t), w.t = c.t;
    if (c.b > w.b) w.b = c.b;
    object_send2(wrapper, gui_sel().moveTo, small16(w.l), small16(w.t));
    wrapper_set_size(wrapper, w);
    c = relative(c, w);
    object_send2(image, gui_sel().moveTo, make_small(c.l), make_small(c.t));
    image_geom_set(image, kImageWidth, c.w());
    image_geom_set(image, kImageHeight, c.h());
    wrapper_regrow_children(wrapper, gx, gy, w);
  }
  wrapper_set_proportions(image, c, w.w(), w.h());
  wrapper_take_over(wrapper, image);
  return composite_add_image(wrapper, name, image);
}

// A wrapper's size comes from its children: no proportions of its own.
Value wrapper_init(Value wrapper) {
  for (int k : {kImageLeftProportion, kImageTopProportion, kImageHeightProportion, kImageWidthProportion})
    image_slot_set(wrapper, k, nil);
  return composite_init(wrapper);
}

constexpr NativeRow kCentererMethods[] = {
    NATIVE_ROW("addImage", kSubr3, centerer_add_image),
};

constexpr NativeRow kWrapperMethods[] = {
    NATIVE_ROW("init", kSubr1, wrapper_init),
    NATIVE_ROW("addImage", kSubr3, wrapper_add_image),
};

}  // namespace

void centerer_register() {
  GuiState& g = gui_state();
  register_methods(component_class(&g.class_Centerer, "Centerer", g.class_Dragable, {}), kCentererMethods);
}

void wrapper_register() {
  GuiState& g = gui_state();
  register_methods(component_class(&g.class_Wrapper, "Wrapper", g.class_Dragable, {}), kWrapperMethods);
}
