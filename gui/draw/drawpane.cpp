// DrawPane: a composite whose drawings paint into a hidden ScrolledBitmap
// at their window coordinates, and which shows that bitmap when it draws.
// The bitmap sits at the pane's place, so a drawing shows offset twice, and
// only at the pane's next draw: programs rely on both.
#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/register.h"
#include "gui/components/components.h"
#include "gui/draw/bitmap_module.h"
#include "gui/draw/draw.h"
#include "gui/gui_state.h"
#include "gui/window_ref.h"

namespace {

Value drawpane_init(Value p) {
  composite_init(p);
  Value w = object_send0(p, gui_sel().getWindow);
  if (!gui_is_window(w)) error_signal("DrawPane", ErrorMessage[kErrNotWindow], w);
  Value b = instance_make(scrolled_bitmap_class(), nil);
  for (int slot : {kImageLeft, kImageTop, kImageWidth, kImageHeight, kImagePartOf})
    image_slot_set(b, slot, image_slot(p, slot));
  image_slot_set(b, kScrolledMaxWidth, image_slot(p, kDrawPaneMaxWidth));
  image_slot_set(b, kScrolledMaxHeight, image_slot(p, kDrawPaneMaxHeight));
  image_slot_set(b, kScrolledXPosition, make_small(0));
  image_slot_set(b, kScrolledYPosition, make_small(0));
  // Filed with the pane's parent under its name, nil.
  scrolled_bitmap_init(b);
  image_slot_set(p, kCompositeDrawingRef, b);
  return p;
}

Value drawpane_bitmap(Value p) { return image_slot(p, kCompositeDrawingRef); }

Value drawpane_draw(Value p) {
  scrolled_bitmap_draw(drawpane_bitmap(p));
  return p;
}

// The children keep their own geometry.
Value drawpane_proportionalize(Value p) { return image_proportionalize(p); }

constexpr NativeRow kDrawPaneMethods[] = {
    NATIVE_ROW("init", kSubr1, drawpane_init),
    NATIVE_ROW("draw", kSubr1, drawpane_draw),
    NATIVE_ROW("proportionalize", kSubr1, drawpane_proportionalize),
};

}  // namespace

uint32_t drawpane_memory_dc(Value parent) {
  Value cls = drawpane_class();
  if (is_nil(cls) || !isa(parent, cls)) return 0;
  return bitmap_memory_dc(drawpane_bitmap(parent));
}

Value drawpane_class() { return bitmap_module().class_DrawPane; }

void drawpane_register() {
  BitmapModule& m = bitmap_module();
  Value cls = component_class(&m.class_DrawPane, "DrawPane", composite_class(), {"maxWidth", "maxHeight"});
  register_methods(cls, kDrawPaneMethods);
  draw_set_parent_dc(drawpane_memory_dc);
}
