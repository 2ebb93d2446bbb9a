// Bitmap and StdBitmap: an image of the component's own size that Zub code
// draws into (points, rectangles, ellipses, lines, polygons, in the image's
// own coordinates) and that draw copies to the window.
#include "core/errors.h"
#include "core/memory.h"
#include "core/register.h"
#include "gui/components/components.h"
#include "gui/draw/bitmap_module.h"
#include "gui/draw/draw.h"
#include "gui/gui_state.h"
#include "platform/window.h"

using namespace plat;

namespace {

int16_t coordinate(Value b, Value v) {
  if (!is_small(v)) error_signal(b, ErrorMessage[kErrNotInteger], v);
  return static_cast<int16_t>(small(v));
}

// A point given as a pair (x . y).
Point pair_point(Value b, Value p) {
  if (!is_pair(p)) error_signal(b, ErrorMessage[kErrNotList], p);
  int16_t x = coordinate(b, car(p));
  return {x, coordinate(b, cdr(p))};
}

int16_t s16(int v) { return static_cast<int16_t>(v); }

Value bitmap_init(Value b) {
  bitmap_common_start(b);
  draw_find_window(b);
  bitmap_surface_make(b, draw_state().hwnd, image_geom(b, kImageWidth), image_geom(b, kImageHeight));
  bitmap_set_brush_color(b, image_slot(b, kBitmapBrushColor));
  bitmap_set_pen(b, image_slot(b, kBitmapPenColor), image_slot(b, kBitmapPenSize));
  return b;
}

Value bitmap_clear(Value b) {
  bitmap_set_pen(b, make_small(15), make_small(1));
  bitmap_set_brush_color(b, make_small(15));
  bitmap_paint_all(bitmap_surface_of(b), image_geom(b, kImageWidth), image_geom(b, kImageHeight));
  return b;
}

Value bitmap_get_brush_color(Value b) { return image_slot(b, kBitmapBrushColor); }
Value bitmap_get_pen_size(Value b) { return image_slot(b, kBitmapPenSize); }
Value bitmap_get_pen_color(Value b) { return image_slot(b, kBitmapPenColor); }

Value bitmap_draw_point(Value b, Value x, Value y) {
  uint32_t dc = bitmap_surface_of(b).dc;
  int px = coordinate(b, x), py = coordinate(b, y);
  gdi_rectangle(dc, Rect{px, py, px + 1, py + 1});
  return b;
}

template <bool (*Shape)(uint32_t, Rect)>
Value bitmap_box(Value b, Value p1, Value p2) {
  uint32_t dc = bitmap_surface_of(b).dc;
  Point a = pair_point(b, p1), z = pair_point(b, p2);
  Shape(dc, Rect{a.x, a.y, z.x, z.y});
  return b;
}

Value bitmap_draw_line(Value b, Value p1, Value p2) {
  uint32_t dc = bitmap_surface_of(b).dc;
  Point a = pair_point(b, p1), z = pair_point(b, p2);
  gdi_move_to(dc, a.x, a.y);
  gdi_line_to(dc, z.x, z.y);
  return b;
}

// Shifted by the ancestors' offset, as a drawing would be in its window.
Value bitmap_draw_polygon(Value b, Value list) {
  bitmap_surface_of(b);
  std::vector<Point> points = draw_points(b, list);
  DrawOffset o = image_absolute_rect(b);
  for (Point& p : points) p = {s16(p.x + o.dx), s16(p.y + o.dy)};
  uint32_t dc = bitmap_surface_of(b).dc;  // getOffset ran Zub code
  gdi_set_poly_fill_mode(dc, WINDING);
  gdi_polygon(dc, points.data(), static_cast<int>(points.size()));
  return b;
}

Value bitmap_draw(Value b) {
  bitmap_copy_to_window(b, 0, 0, !is_nil(image_slot(b, kBitmapFramed)));
  return b;
}

constexpr NativeRow kBitmapMethods[] = {
    NATIVE_ROW("init", kSubr1, bitmap_init),
    NATIVE_ROW("dispose", kSubr1, bitmap_dispose),
    NATIVE_ROW("clear", kSubr1, bitmap_clear),
    NATIVE_ROW("setBrushColor", kSubr2, bitmap_set_brush_color),
    NATIVE_ROW("setPen", kSubr3, bitmap_set_pen),
    NATIVE_ROW("getBrushColor", kSubr1, bitmap_get_brush_color),
    NATIVE_ROW("getPenSize", kSubr1, bitmap_get_pen_size),
    NATIVE_ROW("getPenColor", kSubr1, bitmap_get_pen_color),
    NATIVE_ROW("drawPoint", kSubr3, bitmap_draw_point),
    NATIVE_ROW("drawRect", kSubr3, bitmap_box<gdi_rectangle>),
    NATIVE_ROW("drawLine", kSubr3, bitmap_draw_line),
    NATIVE_ROW("drawEllipse", kSubr3, bitmap_box<gdi_ellipse>),
    NATIVE_ROW("drawPolygon", kSubr2, bitmap_draw_polygon),
    NATIVE_ROW("draw", kSubr1, bitmap_draw),
};

}  // namespace

void bitmap_common_start(Value b) {
  if (is_nil(image_slot(b, kBitmapPenColor))) {
    image_slot_set(b, kBitmapPenColor, make_small(0));
    image_slot_set(b, kBitmapPenSize, make_small(1));
  } else if (is_nil(image_slot(b, kBitmapPenSize))) {
    image_slot_set(b, kBitmapPenSize, make_small(1));
  }
  image_init(b);
}

// Width 1 takes the colour's shared pen, any other a pen of the bitmap's
// own; the own pen it replaces goes once it is out of the context.
Value bitmap_set_pen(Value b, Value color, Value width) {
  BitmapSurface& s = bitmap_surface_of(b);
  GdiObject own;
  uint32_t pen = 0;
  if (geom_s16(width) == 1) {
    pen = bitmap_shared_pen(draw_color_number(color));
  } else {
    own.reset(gdi_pen_create(PS_SOLID, geom_s16(width), draw_color(color)));
    if (!own) error_signal(b, ErrorMessage[kErrNoComponentMemory], nil);
    pen = own.get();
  }
  gdi_select_object(s.dc, pen);
  s.own_pen = std::move(own);
  image_slot_set(b, kBitmapPenColor, color);
  image_slot_set(b, kBitmapPenSize, width);
  return b;
}

Value bitmap_set_brush_color(Value b, Value color) {
  gdi_select_object(bitmap_surface_of(b).dc, bitmap_shared_brush(draw_color_number(color)));
  image_slot_set(b, kBitmapBrushColor, color);
  return b;
}

// A second dispose finds no image and does nothing more.
Value bitmap_dispose(Value b) {
  bitmap_surface_drop(b);
  image_dispose(b);
  return nil;
}

// The bitmap goes at its own left and top, without its ancestors' offsets;
// the frame is drawn with the window context's own pen.
void bitmap_copy_to_window(Value b, int sx, int sy, bool framed) {
  draw_find_window(b);
  BitmapSurface& s = bitmap_surface_of(b);
  WindowDc window(draw_state().hwnd);
  int l = image_geom(b, kImageLeft), t = image_geom(b, kImageTop);
  int w = image_geom(b, kImageWidth), h = image_geom(b, kImageHeight);
  gdi_bit_blt(window.dc(), l, t, w, h, s.dc, sx, sy, SRCCOPY);
  if (!framed) return;
  int right = s16(l + w + 1), bottom = s16(t + h + 1);
  gdi_move_to(window.dc(), s16(l - 1), s16(t - 1));
  gdi_line_to(window.dc(), right, s16(t - 1));
  gdi_line_to(window.dc(), right, bottom);
  gdi_line_to(window.dc(), s16(l - 1), bottom);
  gdi_line_to(window.dc(), s16(l - 1), s16(t - 2));
}

Value bitmap_class() { return bitmap_module().class_Bitmap; }

void bitmap_register() {
  bitmap_module_reset();
  BitmapModule& m = bitmap_module();
  Value bitmap = component_class(&m.class_Bitmap, "Bitmap", image_class(),
                                 {"drawingRef", "framed", "brushColor", "penSize", "penColor"});
  register_methods(bitmap, kBitmapMethods);
  component_class(&m.class_StdBitmap, "StdBitmap", bitmap, {});
  scrolled_bitmap_register(bitmap);
}
