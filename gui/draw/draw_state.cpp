// The operations every drawing shares: colours, the component's window and
// absolute rectangle, and the scope of one drawing.
#include <utility>

#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "gui/components/image.h"
#include "gui/draw/draw_module.h"
#include "gui/gui_state.h"
#include "gui/window_ref.h"
#include "gui/windows/window.h"
#include "platform/window.h"

using namespace plat;

namespace {

// Code, not state: set by the bitmap module, the same for every interpreter.
DrawParentDc g_parent_dc = nullptr;

}  // namespace

// One object serves the whole process, made on the first call. A reset assigns into that same
// object, so a reference taken earlier stays valid but then sees the fresh contents.
DrawModule& draw_module() {
  static DrawModule m;
  return m;
}

// The assignment also destroys the current bar chart, through its unique_ptr. The parent lookup
// lives outside the module and survives.
void draw_module_reset() { draw_module() = DrawModule{}; }

DrawState& draw_state() { return draw_module().state; }

int draw_color_number(Value v) {
  if (!is_small(v)) return 0;
  // The unsigned cast lets one comparison reject negatives too: -1 becomes 65535, past the table,
  // and gives colour 0.
  unsigned n = static_cast<uint16_t>(small(v));
  return n < standard_colors.size() ? static_cast<int>(n) : 0;
}

ColorRef draw_color(Value v) { return standard_colors[draw_color_number(v)]; }

Value draw_find_window(Value c) {
  Value w = object_send0(c, gui_sel().getWindow);
  if (!gui_is_window(w)) error_signal("Draw", ErrorMessage[kErrNotWindow], w);
  uint32_t h = window_hwnd(w);
  if (!h) error_signal("Draw", ErrorMessage[kErrDeadWindow], w);
  // The handle is left in the shared state for the caller, so it has to be read before another
  // component's window is looked up.
  draw_state().hwnd = h;
  return w;
}

DrawOffset image_absolute_rect(Value c) {
  int dx = 0, dy = 0;
  Value current = c;
  for (int n = 0;; ++n) {
    // The walk starts at the parent, so the component's own offset is not counted; the window's is
    // not either, since the loop stops there.
    Value p = image_slot(current, kImagePartOf);
    if (is_nil(p) || gui_is_window(p)) break;
    // A partOf cycle would walk for ever: the same limit as getCenter's.
    if (n == kImageMaxAncestors) error_signal(c, ErrorMessage[kErrBadComponentParent], c);
    Value offset = object_send0(p, gui_sel().getOffset);
    // An offset that is not a pair counts as zero, and the walk goes on.
    if (is_pair(offset)) {
      dx += geom_s16(car(offset));
      dy += geom_s16(cdr(offset));
    }
    current = p;
  }
  auto s16 = [](int v) { return static_cast<int16_t>(v); };
  int left = image_geom(c, kImageLeft), top = image_geom(c, kImageTop);
  // With left 10, width 20 and parents' offsets adding up to 5, the box runs from 15 to 35. Sums
  // wrap to 16 bits: 32760 + 10 gives -32766.
  draw_state().rect = {s16(left + dx), s16(top + dy), s16(left + image_geom(c, kImageWidth) + dx),
                       s16(top + image_geom(c, kImageHeight) + dy)};
  return {s16(dx), s16(dy)};
}

void draw_set_parent_dc(DrawParentDc lookup) { g_parent_dc = lookup; }

DrawScope::DrawScope(DrawScope&& o) noexcept
    : dc_(std::exchange(o.dc_, 0u)),
      window_(std::exchange(o.window_, 0u)),
      pen_(std::move(o.pen_)),
      brush_(std::move(o.brush_)),
      font_(std::move(o.font_)),
      pen_sel_(std::move(o.pen_sel_)),
      brush_sel_(std::move(o.brush_sel_)),
      font_sel_(std::move(o.font_sel_)) {}

DrawScope draw_begin(Value drawing) {
  DrawScope s;
  s.pen_.reset(gdi_pen_create(PS_SOLID, static_cast<uint16_t>(image_geom(drawing, kDrawPenSize)),
                              draw_color(image_slot(drawing, kDrawPenColor))));
  ColorRef brush_color = draw_color(image_slot(drawing, kDrawBrushColor));
  s.brush_.reset(gdi_brush_create_solid(brush_color));
  draw_find_window(drawing);
  DrawState& st = draw_state();
  Value parent = image_slot(drawing, kImagePartOf);
  // A parent that supplies its own context, as a DrawPane does, takes the drawing into its bitmap;
  // 0 means paint in the window.
  s.dc_ = g_parent_dc ? g_parent_dc(parent) : 0;
  if (!s.dc_) {
    s.dc_ = window_get_dc(st.hwnd);
    // Set only when the context was obtained here, so that draw_end gives back a window's context
    // and leaves a parent's alone.
    s.window_ = s.dc_ ? st.hwnd : 0;
  }
  st.dc = s.dc_;
  st.pen = s.pen_.get();
  st.brush = s.brush_.get();
  st.font = 0;
  s.pen_sel_ = GdiSelection(s.dc_, s.pen_.get());
  s.brush_sel_ = GdiSelection(s.dc_, s.brush_.get());
  gdi_set_bk_mode(s.dc_, OPAQUE);
  gdi_set_bk_color(s.dc_, brush_color);
  gdi_set_text_color(s.dc_, draw_color(image_slot(drawing, kDrawPenColor)));
  return s;
}

void DrawScope::select_font(GdiObject font) {
  delete_font();
  font_ = std::move(font);
  font_sel_ = GdiSelection(dc_, font_.get());
  draw_state().font = font_.get();
}

// The old font is selected back before this one is deleted, because GDI objects must not be
// deleted while a context still uses them.
void DrawScope::delete_font() {
  font_sel_.restore();
  font_.reset();
  draw_state().font = 0;
}

void DrawScope::draw_end() {
  if (!dc_ && !pen_ && !brush_) return;  // ended, or moved from
  delete_font();
  // Same order for the brush and pen: out of the context first, then the context is released, and
  // the objects are deleted last.
  brush_sel_.restore();
  pen_sel_.restore();
  if (window_) window_release_dc(std::exchange(window_, 0u), dc_);
  dc_ = 0;
  brush_.reset();
  pen_.reset();
  DrawState& st = draw_state();
  st.dc = st.pen = st.brush = 0;
}
