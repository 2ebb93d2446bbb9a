// Rectangles painted with a brush regardless of the pen: fill, frame,
// inversion and the dotted focus frame.
#include "platform/gdi/raster.h"

namespace plat {
namespace gdi {
namespace {

bool brush_pixel(uint32_t brush, uint32_t* out) {
  ColorRef color;
  if (!gdi_brush_color(gdi_background_brush(brush), &color)) return false;
  *out = pixel_from_color(color);
  return true;
}

void fill(const Ctx& c, Rect r, uint32_t p, int rop2) {
  for (int y = r.top; y < r.bottom; ++y) span(c, y, r.left, r.right, p, rop2);
}

}  // namespace
}  // namespace gdi

using namespace gdi;

bool gdi_fill_rect(uint32_t dc, Rect r, uint32_t brush) {
  Ctx c;
  if (!ctx_resolve(dc, &c)) return false;
  uint32_t p;
  if (!gdi_background_brush(brush)) return false;
  if (!brush_pixel(brush, &p)) return true;  // a hollow brush paints nothing
  fill(c, r, p, R2_COPYPEN);
  return true;
}

bool gdi_frame_rect(uint32_t dc, Rect r, uint32_t brush) {
  Ctx c;
  if (!ctx_resolve(dc, &c)) return false;
  uint32_t p;
  if (!brush_pixel(brush, &p)) return false;
  if (r.empty()) return true;
  fill(c, {r.left, r.top, r.right, r.top + 1}, p, R2_COPYPEN);
  if (r.height() > 1) fill(c, {r.left, r.bottom - 1, r.right, r.bottom}, p, R2_COPYPEN);
  fill(c, {r.left, r.top + 1, r.left + 1, r.bottom - 1}, p, R2_COPYPEN);
  if (r.width() > 1) fill(c, {r.right - 1, r.top + 1, r.right, r.bottom - 1}, p, R2_COPYPEN);
  return true;
}

bool gdi_invert_rect(uint32_t dc, Rect r) {
  Ctx c;
  if (!ctx_resolve(dc, &c)) return false;
  fill(c, r, 0, R2_NOT);
  return true;
}

bool gdi_draw_focus_rect(uint32_t dc, Rect r) {
  Ctx c;
  if (!ctx_resolve(dc, &c)) return false;
  if (r.empty()) return true;
  // Every other pixel of the screen grid, so the dots line up across frames.
  auto dot = [&](int x, int y) {
    if (((x + c.ox + y + c.oy) & 1) == 0) plot(c, x, y, 0, R2_NOT);
  };
  for (int x = r.left; x < r.right; ++x) {
    dot(x, r.top);
    if (r.height() > 1) dot(x, r.bottom - 1);
  }
  for (int y = r.top + 1; y < r.bottom - 1; ++y) {
    dot(r.left, y);
    if (r.width() > 1) dot(r.right - 1, y);
  }
  return true;
}

}  // namespace plat
