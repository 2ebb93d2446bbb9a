// Node: a wrapper that draws a line from its centre to the centre of each
// node it is linked to, before itself, so that it and its children paint
// over the lines' ends.
#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/safe_point.h"
#include "gui/components/component_texts.h"
#include "gui/components/components.h"
#include "gui/components/dragable.h"
#include "gui/draw/draw.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "platform/gdi.h"
#include "platform/window.h"

using namespace plat;

namespace {

// other at the end of links, the list kept (a slot holding no list starts
// a new one).
void node_append_link(Value n, Value other) {
  Value link = cons(other, nil);
  Value l = image_slot(n, kNodeLinks);
  if (!is_pair(l)) {
    image_slot_set(n, kNodeLinks, link);
    return;
  }
  SafePointCounter steps;
  for (; is_pair(cdr(l)); steps.step()) l = cdr(l);
  set_cdr(l, link);
}

// Links are one-way and may repeat.
Value node_link_to(Value n, Value other) {
  if (!isa(other, gui_state().class_Node)) error_signal("linkTo", comp_msg::kNotNode, other);
  node_append_link(n, other);
  return n;
}

Value node_update(Value n) {
  Value centre = object_send0(n, gui_sel().getCenter);
  int x = is_pair(centre) ? geom_s16(car(centre)) : 0, y = is_pair(centre) ? geom_s16(cdr(centre)) : 0;
  image_absolute_rect(n);
  draw_find_window(n);
  {
    // The context's own pen: black, one pixel.
    WindowDc dc(draw_state().hwnd);
    SafePointCounter steps;
    for (Value l = image_slot(n, kNodeLinks); is_pair(l); l = cdr(l), steps.step()) {
      Value to = object_send0(car(l), gui_sel().getCenter);
      if (!is_pair(to)) continue;
      gdi_move_to(dc.dc(), x, y);
      gdi_line_to(dc.dc(), geom_s16(car(to)), geom_s16(cdr(to)));
    }
  }
  return dragable_update(n);
}

constexpr NativeRow kNodeMethods[] = {
    NATIVE_ROW("linkTo", kSubr2, node_link_to),
    NATIVE_ROW("update", kSubr1, node_update),
};

}  // namespace

void node_register() {
  GuiState& g = gui_state();
  register_methods(component_class(&g.class_Node, "Node", g.class_Wrapper, {"links"}), kNodeMethods);
}
