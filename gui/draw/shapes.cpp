// Draw and the shapes: rectangles (rounded or not), ellipses, lines,
// polygons, arcs and chords, each painted with its own pen and brush at
// every draw.
#include <vector>

#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "gui/components/image.h"
#include "gui/draw/draw_module.h"
#include "gui/gui_state.h"

using namespace plat;

namespace {

// Gives Draw its init and accessors, and each shape its way of painting. A draw checks the
// component, works out its absolute rectangle in the shared drawing state, opens a scope holding
// pen, brush and context, and paints there; draw_frame does this for the shapes that fit a box,
// while a polygon follows the same steps with its own points. Setters store a value and then send
// update to the object. Points come from program lists, checked and converted by draw_points at
// init and again at each draw.
constexpr const char* kPointsUnset = "Points non definis";

// Values beyond 16 bits wrap before they are stored, as the geometry slots hold 16-bit numbers.
Value small16(int v) { return make_small(static_cast<int16_t>(v)); }

}  // namespace

Value draw_init(Value c) {
  struct Default {
    int slot, value;
  };
  static constexpr Default kDefaults[] = {{kDrawPenColor, 0}, {kDrawPenSize, 1}, {kDrawBrushColor, 15}};
  // Only nil slots are filled, so a colour or size given when the object was made is kept.
  for (const Default& d : kDefaults)
    if (is_nil(image_slot(c, d.slot))) image_slot_set(c, d.slot, make_small(d.value));
  image_init(c);
  // Sent last, once the defaults and the image's own init are in place, since drawing reads both.
  object_send0(c, gui_sel().update);
  return c;
}

namespace {

Value draw_get_pen_size(Value c) { return image_slot(c, kDrawPenSize); }
Value draw_get_pen_color(Value c) { return image_slot(c, kDrawPenColor); }
Value draw_get_brush_color(Value c) { return image_slot(c, kDrawBrushColor); }
Value draw_get_filled(Value c) { return image_slot(c, kDrawFilled); }
Value draw_get_rounded(Value c) { return image_slot(c, kDrawRounded); }

// A setter redraws the drawing; those that can shrink what it covers
// repaint the whole window as well.
Value draw_set(Value c, int slot, Value v, bool invalidate) {
  // Stored unchecked, and handed back as is by the getters. A colour that is not a number of the
  // table is settled at draw time, where it paints as colour 0.
  image_slot_set(c, slot, v);
  object_send0(c, gui_sel().update);
  if (invalidate) image_invalidate_window(c);
  return c;
}
// A thinner pen leaves the outer pixels of the old outline behind, hence the repaint of the
// window.
Value draw_set_pen_size(Value c, Value v) { return draw_set(c, kDrawPenSize, v, true); }
Value draw_set_pen_color(Value c, Value v) { return draw_set(c, kDrawPenColor, v, false); }
Value draw_set_brush_color(Value c, Value v) { return draw_set(c, kDrawBrushColor, v, false); }
Value draw_set_filled(Value c, Value v) { return draw_set(c, kDrawFilled, v, true); }
Value draw_set_rounded(Value c, Value v) { return draw_set(c, kDrawRounded, v, false); }

// The frame of every drawing: the check, the rectangle, the scope.
template <typename F>
Value draw_frame(Value c, F paint) {
  image_draw(c);
  image_absolute_rect(c);
  // Opened after the parents have been asked for their offsets: those sends may run another
  // drawing, which would overwrite the handles in the shared state.
  DrawScope scope = draw_begin(c);
  paint(scope.dc(), draw_state().rect);
  return c;
}

Value rectangle_draw(Value c) {
  return draw_frame(c, [&](uint32_t dc, Rect r) {
    // Only nil gives square corners; a stored 0 still rounds them.
    if (is_nil(image_slot(c, kDrawRounded))) {
      gdi_rectangle(dc, r);
      return;
    }
    // The corner size follows the box: 100 by 50 gives corner ellipses of 20 by 10.
    gdi_round_rect(dc, r, image_geom(c, kImageWidth) / 5, image_geom(c, kImageHeight) / 5);
  });
}

Value ellipse_draw(Value c) {
  return draw_frame(c, [](uint32_t dc, Rect r) { gdi_ellipse(dc, r); });
}

// The line joins the box's top left to its bottom right, so a negative width slants it the other
// way: left 10 with width -10 ends at 0.
Value line_draw(Value c) {
  return draw_frame(c, [](uint32_t dc, Rect r) {
    gdi_move_to(dc, r.left, r.top);
    gdi_line_to(dc, r.right, r.bottom);
  });
}

}  // namespace

// A point is a proper list such as (3 4); the pair (3 . 4) is refused because y is read from the
// second element. Elements after the second are ignored.
Point draw_point(Value who, Value point) {
  if (!is_pair(point) || !is_pair(cdr(point))) error_signal(who, ErrorMessage[kErrNotList], point);
  Value x = car(point), y = car(cdr(point));
  if (!is_small(x)) error_signal(who, ErrorMessage[kErrNotInteger], x);
  if (!is_small(y)) error_signal(who, ErrorMessage[kErrNotInteger], y);
  return {small(x), small(y)};
}

std::vector<Point> draw_points(Value c, Value list) {
  std::vector<Point> points;
  Value l = list;
  for (; is_pair(l); l = cdr(l)) {
    // A list of 65536 points still passes; one more is taken for a cycle, which would otherwise
    // fill memory without end.
    if (points.size() > 0xFFFF) error_signal(c, ErrorMessage[kErrNotList], list);  // a cycle
    points.push_back(draw_point(c, car(l)));
  }
  // Catches a dotted tail as well as a value that was no list at all. A nil list gives an empty
  // vector, so callers that need a point must check for it.
  if (!is_nil(l)) error_signal(c, ErrorMessage[kErrNotList], list);
  return points;
}

namespace {

// The points of a polygon, checked.
std::vector<Point> polygon_points(Value c) {
  Value list = image_slot(c, kPolygonPoints);
  if (is_nil(list)) error_signal(c, kPointsUnset, nil);
  return draw_points(c, list);
}

// The box of the points; the maxima start at 0, as programs have it.
Value polygon_init(Value c) {
  std::vector<Point> points = polygon_points(c);
  // The first point exists: polygon_points has refused nil, and a list that gets through has at
  // least one element.
  int minx = points[0].x, miny = points[0].y, maxx = 0, maxy = 0;
  for (Point p : points) {
    minx = std::min(minx, p.x), miny = std::min(miny, p.y);
    // Points (10 20), (30 5) and (25 40) give left 10, top 5, width 20 and height 35. With x
    // values of -30 and -20 only, the maximum stays 0 and the width is 30, not 10.
    maxx = std::max(maxx, p.x), maxy = std::max(maxy, p.y);
  }
  image_slot_set(c, kImageLeft, small16(minx));
  image_slot_set(c, kImageTop, small16(miny));
  image_slot_set(c, kImageWidth, small16(maxx - minx));
  image_slot_set(c, kImageHeight, small16(maxy - miny));
  // Called after the box is stored, because it ends by sending update, which needs the geometry.
  return draw_init(c);
}

// The points keep their own coordinates: only the box moves with the
// geometry methods.
Value polygon_draw(Value c) {
  image_draw(c);
  std::vector<Point> points = polygon_points(c);
  DrawOffset o = image_absolute_rect(c);
  // Only this local copy is shifted, so repeated draws do not accumulate the offset. A point (10
  // 20) under parents offset by (5, 3) is painted at (15, 23).
  for (Point& p : points) p = {static_cast<int16_t>(p.x + o.dx), static_cast<int16_t>(p.y + o.dy)};
  DrawScope scope = draw_begin(c);
  // With this mode the middle of a self-crossing outline, such as a five-pointed star drawn in one
  // stroke, is filled too.
  gdi_set_poly_fill_mode(scope.dc(), WINDING);
  gdi_polygon(scope.dc(), points.data(), static_cast<int>(points.size()));
  return c;
}

// The radial points are in the parent's space and go as stored.
Value arc_draw(Value c) {
  return draw_frame(c, [&](uint32_t dc, Rect r) {
    // These two points only give directions from the centre of the box, so they need not lie on
    // the ellipse itself.
    Point from{image_geom(c, kArcXBegin), image_geom(c, kArcYBegin)};
    Point to{image_geom(c, kArcXEnd), image_geom(c, kArcYEnd)};
    // Any number but 0 closes the curve with a straight line and fills the inside with the brush;
    // an open arc uses the pen alone.
    if (image_geom(c, kArcClosed) != 0) gdi_chord(dc, r, from, to);
    else gdi_arc(dc, r, from, to);
  });
}

Value arc_translate(Value c, Value dx, Value dy) {
  int x = geom_s16(dx), y = geom_s16(dy);
  // Both radial points move as far as the box does, which keeps the arc's angles; moving the box
  // alone would change the visible part of the ellipse.
  image_geom_set(c, kArcXBegin, image_geom(c, kArcXBegin) + x);
  image_geom_set(c, kArcYBegin, image_geom(c, kArcYBegin) + y);
  image_geom_set(c, kArcXEnd, image_geom(c, kArcXEnd) + x);
  image_geom_set(c, kArcYEnd, image_geom(c, kArcYEnd) + y);
  return image_translate(c, dx, dy);
}

constexpr NativeRow kDrawMethods[] = {
    NATIVE_ROW("init", kSubr1, draw_init),
    NATIVE_ROW("getPenSize", kSubr1, draw_get_pen_size),
    NATIVE_ROW("getPenColor", kSubr1, draw_get_pen_color),
    NATIVE_ROW("getBrushColor", kSubr1, draw_get_brush_color),
    NATIVE_ROW("getFilled", kSubr1, draw_get_filled),
    NATIVE_ROW("getRounded", kSubr1, draw_get_rounded),
    NATIVE_ROW("setPenSize", kSubr2, draw_set_pen_size),
    NATIVE_ROW("setPenColor", kSubr2, draw_set_pen_color),
    NATIVE_ROW("setBrushColor", kSubr2, draw_set_brush_color),
    NATIVE_ROW("setFilled", kSubr2, draw_set_filled),
    NATIVE_ROW("setRounded", kSubr2, draw_set_rounded),
};
// Rectangle, Ellipse, Line and Arc have no init row and so inherit Draw's, which in turn has no
// draw row of its own.
constexpr NativeRow kRectangleMethods[] = {NATIVE_ROW("draw", kSubr1, rectangle_draw)};
constexpr NativeRow kEllipseMethods[] = {NATIVE_ROW("draw", kSubr1, ellipse_draw)};
constexpr NativeRow kLineMethods[] = {NATIVE_ROW("draw", kSubr1, line_draw)};
constexpr NativeRow kPolygonMethods[] = {
    NATIVE_ROW("init", kSubr1, polygon_init),
    NATIVE_ROW("draw", kSubr1, polygon_draw),
    NATIVE_ROW("translate", kSubr3, image_translate),
    NATIVE_ROW("moveTo", kSubr3, image_move_to),
    NATIVE_ROW("proportionalize", kSubr1, image_proportionalize),
    NATIVE_ROW("resize", kSubr3, image_resize),
};
constexpr NativeRow kArcMethods[] = {
    NATIVE_ROW("draw", kSubr1, arc_draw),
    NATIVE_ROW("translate", kSubr3, arc_translate),
};

}  // namespace

// The spans refer to constant arrays with static storage, so they stay valid for each new
// interpreter's registration.
std::span<const NativeRow> draw_methods() { return kDrawMethods; }
std::span<const NativeRow> rectangle_methods() { return kRectangleMethods; }
std::span<const NativeRow> ellipse_methods() { return kEllipseMethods; }
std::span<const NativeRow> line_methods() { return kLineMethods; }
std::span<const NativeRow> polygon_methods() { return kPolygonMethods; }
std::span<const NativeRow> arc_methods() { return kArcMethods; }
