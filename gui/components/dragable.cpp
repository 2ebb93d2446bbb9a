// Dragable: the selection cycle a click, the moves with the button down and
// the release drive, and the drag machinery on the shared DragState. While
// the mouse moves nothing is repainted: the band is XORed on and off the
// window, and the component changes once, when the button comes up.
#include "gui/components/dragable.h"

#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/register.h"
#include "gui/components/components.h"
#include "gui/draw/draw.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "platform/gdi.h"
#include "platform/window.h"

using namespace plat;

DragState& drag_state() { return gui_state().drag; }

namespace {

int16_t s16(int v) { return static_cast<int16_t>(v); }

int dragable_status(Value d) { return image_geom(d, kDragableStatus); }
void dragable_set_status(Value d, int status) { image_slot_set(d, kDragableStatus, make_small(status)); }

// proportionalize to each child, newest first.
void dragable_children_proportionalize(Value d) {
  for (Value l = composite_entries(d); is_pair(l); l = cdr(l)) {
    if (!is_pair(car(l))) continue;
    ImageNestedSend nested(d);
    object_send0(cdr(car(l)), gui_sel().proportionalize);
  }
}

}  // namespace

void dragable_take_rect(Value c) {
  image_absolute_rect(c);
  const Rect& r = draw_state().rect;
  drag_state().drag = {s16(r.left), s16(r.top), s16(r.right), s16(r.bottom)};
}

void dragable_handle_rects() {
  DragState& s = drag_state();
  const int l = s.drag.left, t = s.drag.top, r = s.drag.right, b = s.drag.bottom;
  const int cx = (l + r) / 2, cy = (t + b) / 2, n = kDragHandleSize, h = kDragHandleSize / 2;
  // Corners, the top and bottom middles, then the left and right middles.
  const int squares[8][4] = {
      {l, t, l + n, t + n},           {cx - h, t, cx + h, t + n}, {r - n, t, r, t + n},
      {l, b - n, l + n, b},           {cx - h, b - n, cx + h, b}, {r - n, b - n, r, b},
      {l, cy - h, l + n, cy + h},     {r - n, cy - h, r, cy + h},
  };
  for (int i = 0; i < 8; ++i)
    s.handles[i] = {s16(squares[i][0]), s16(squares[i][1]), s16(squares[i][2]), s16(squares[i][3])};
}

void dragable_draw_handles(Value c) {
  dragable_handle_rects();
  draw_find_window(c);
  WindowDc dc(draw_state().hwnd);
  // The context goes back with the stock brush in it: nothing to restore.
  gdi_select_object(dc.dc(), gdi_stock_object(BLACK_BRUSH));
  for (const DragRect& h : drag_state().handles) gdi_rectangle(dc.dc(), {h.left, h.top, h.right, h.bottom});
}

void dragable_xor_frame(Value c) {
  draw_find_window(c);
  WindowDc dc(draw_state().hwnd);
  GdiObject pen(gdi_pen_create(PS_DOT, 1, rgb(0, 0, 0)));
  {
    // XOR with black leaves the dots alone: the gaps, painted in the
    // white background, invert.
    GdiSelection selected(dc.dc(), pen.get());
    gdi_set_rop2(dc.dc(), R2_XORPEN);
    const DragRect& d = drag_state().drag;
    gdi_move_to(dc.dc(), d.left, d.top);
    gdi_line_to(dc.dc(), d.right, d.top);
    gdi_line_to(dc.dc(), d.right, d.bottom);
    gdi_line_to(dc.dc(), d.left, d.bottom);
    gdi_line_to(dc.dc(), d.left, d.top);
  }
  gdi_set_rop2(dc.dc(), R2_COPYPEN);
}

Value dragable_init(Value d) {
  composite_init(d);
  dragable_set_status(d, kDragFree);
  return d;
}

Value dragable_update(Value d) {
  composite_update(d);
  // Around the band of the last selection or drag, not the slots.
  if (dragable_status(d) != kDragFree) dragable_draw_handles(d);
  return d;
}

namespace {

Value dragable_resize(Value d, Value dw, Value dh) {
  image_resize(d, dw, dh);
  dragable_children_proportionalize(d);
  return d;
}

Value dragable_proportionalize(Value d) {
  image_proportionalize(d);
  const int kProportions[] = {kImageLeftProportion, kImageTopProportion, kImageHeightProportion,
                              kImageWidthProportion};
  for (int k : kProportions) {
    if (is_nil(image_slot(d, k))) continue;
    dragable_children_proportionalize(d);
    break;
  }
  return d;
}

Value dragable_do_click(Value d, Value, Value) {
  Value w = object_send0(d, gui_sel().getWindow);
  if (dragable_status(d) == kDragFree) {
    dragable_take_rect(d);
    dragable_draw_handles(d);
    dragable_set_status(d, kDragSelected);
    drag_state().saved = drag_state().drag;
  }
  // One selection per window: its other top-level dragables let theirs go.
  bool deselected = false;
  for (Value l = composite_entries(w); is_pair(l); l = cdr(l)) {
    Value c = is_pair(car(l)) ? cdr(car(l)) : nil;
    if (c == d || !isa(c, gui_state().class_Dragable) || dragable_status(c) != kDragSelected) continue;
    image_slot_set(c, kDragableStatus, nil);
    deselected = true;
  }
  if (deselected) image_invalidate_window(d);
  if (dragable_status(d) == kDragSelected) dragable_draw_handles(d);
  return d;
}

// The button went down on a selected component and the mouse moves: what
// it holds decides the drag.
void dragable_arm(Value d, int x, int y) {
  DragState& s = drag_state();
  dragable_xor_frame(d);
  s.grab_x = s16(x - s.drag.left);
  s.grab_y = s16(y - s.drag.top);
  dragable_take_rect(d);
  dragable_handle_rects();
  for (int i = 0; i < 8; ++i) {
    if (!s.handles[i].contains(x, y)) continue;
    s.handle = s16(i + 1);  // the highest square wins where they overlap
    dragable_set_status(d, kDragResizing);
  }
  if (dragable_status(d) != kDragResizing && s.drag.contains(x, y)) dragable_set_status(d, kDragMoving);
}

void dragable_move(Value d, int x, int y) {
  DragRect& r = drag_state().drag;
  int w = r.right - r.left, h = r.bottom - r.top;
  dragable_xor_frame(d);
  r.left = s16(x - drag_state().grab_x);
  r.top = s16(y - drag_state().grab_y);
  r.right = s16(r.left + w);
  r.bottom = s16(r.top + h);
  dragable_xor_frame(d);
}

// The edges each handle holds: left, top, right, bottom.
constexpr bool kHandleEdges[8][4] = {
    {true, true, false, false},  {false, true, false, false}, {false, true, true, false},
    {true, false, false, true},  {false, false, false, true}, {false, false, true, true},
    {true, false, false, false}, {false, false, true, false},
};

void dragable_stretch(Value d, int x, int y) {
  DragRect& r = drag_state().drag;
  dragable_xor_frame(d);
  const int16_t ol = r.left, ot = r.top;
  int h = drag_state().handle;
  if (h >= 1 && h <= 8) {
    const bool* e = kHandleEdges[h - 1];
    if (e[0]) r.left = s16(x);
    if (e[1]) r.top = s16(y);
    if (e[2]) r.right = s16(x);
    if (e[3]) r.bottom = s16(y);
  }
  if (r.right - r.left < kDragMinimumSize) {
    r.left = ol;
    r.right = s16(ol + kDragMinimumSize);
  }
  if (r.bottom - r.top < kDragMinimumSize) {
    r.top = ot;
    r.bottom = s16(ot + kDragMinimumSize);
  }
  dragable_xor_frame(d);
}

Value dragable_do_drag(Value d, Value x, Value y) {
  int px = geom_s16(x), py = geom_s16(y);
  switch (dragable_status(d)) {
    case kDragSelected: dragable_arm(d, px, py); break;
    case kDragMoving: dragable_move(d, px, py); break;
    case kDragResizing: dragable_stretch(d, px, py); break;
    default: break;
  }
  return d;
}

// The size change a released handle makes: what its edges moved by since
// the selection, growing outward.
void dragable_handle_change(int handle, int* dw, int* dh) {
  const DragRect& n = drag_state().drag;
  const DragRect& o = drag_state().saved;
  *dw = *dh = 0;
  if (handle < 1 || handle > 8) return;
  const bool* e = kHandleEdges[handle - 1];
  if (e[0]) *dw = o.left - n.left;
  if (e[2]) *dw = n.right - o.right;
  if (e[1]) *dh = o.top - n.top;
  if (e[3]) *dh = n.bottom - o.bottom;
}

Value dragable_do_click_up(Value d, Value, Value) {
  int status = dragable_status(d);
  DrawOffset off = image_absolute_rect(d);
  const DragRect& r = drag_state().drag;
  if (status == kDragResizing) {
    image_geom_set(d, kImageLeft, r.left - off.dx);
    image_geom_set(d, kImageTop, r.top - off.dy);
    int dw, dh;
    dragable_handle_change(drag_state().handle, &dw, &dh);
    object_send2(d, gui_sel().resize, make_small(s16(dw)), make_small(s16(dh)));
    dragable_set_status(d, kDragFree);
  } else if (status == kDragMoving) {
    object_send2(d, gui_sel().moveTo, make_small(s16(r.left - off.dx)), make_small(s16(r.top - off.dy)));
    dragable_set_status(d, kDragFree);
  }
  return d;
}

// The click stops here: the children of a dragable never get one.
Value dragable_dispatch_click(Value d, Value x, Value y) {
  object_send2(d, gui_sel().doClick, x, y);
  return d;
}

constexpr NativeRow kDragableMethods[] = {
    NATIVE_ROW("init", kSubr1, dragable_init),
    NATIVE_ROW("resize", kSubr3, dragable_resize),
    NATIVE_ROW("proportionalize", kSubr1, dragable_proportionalize),
    NATIVE_ROW("doClick", kSubr3, dragable_do_click),
    NATIVE_ROW("doClickUp", kSubr3, dragable_do_click_up),
    NATIVE_ROW("doDrag", kSubr3, dragable_do_drag),
    NATIVE_ROW("update", kSubr1, dragable_update),
    NATIVE_ROW("dispatchClick", kSubr3, dragable_dispatch_click),
};

}  // namespace

void dragable_register() {
  GuiState& g = gui_state();
  register_methods(component_class(&g.class_Dragable, "Dragable", g.class_Composite, {"status"}), kDragableMethods);
}
