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

// Only the rows inside the clip are walked.
void fill(const Ctx& c, Rect r, uint32_t p, int rop2) {
  ctx_touch(c, r);
  int top = std::max(r.top, c.clip.top - c.oy), bottom = std::min(r.bottom, c.clip.bottom - c.oy);
  for (int y = top; y < bottom; ++y) span(c, y, r.left, r.right, p, rop2);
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
  fill(c, rect_clamp(r), p, R2_COPYPEN);
  return true;
}

bool gdi_frame_rect(uint32_t dc, Rect r, uint32_t brush) {
  Ctx c;
  if (!ctx_resolve(dc, &c)) return false;
  uint32_t p;
  if (!brush_pixel(brush, &p)) return false;
  r = rect_clamp(r);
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
  fill(c, rect_clamp(r), 0, R2_NOT);
  return true;
}

bool gdi_draw_focus_rect(uint32_t dc, Rect r) {
  Ctx c;
  if (!ctx_resolve(dc, &c)) return false;
  r = rect_clamp(r);
  if (r.empty()) return true;
  ctx_touch(c, r);
  // Every other pixel of the screen grid, so the dots line up across frames.
  auto dot = [&](int x, int y) {
    if (((x + c.ox + y + c.oy) & 1) == 0) plot(c, x, y, 0, R2_NOT);
  };
  // Only the part of each side inside the clip is walked.
  for (int x = std::max(r.left, c.clip.left - c.ox), xe = std::min(r.right, c.clip.right - c.ox); x < xe; ++x) {
    dot(x, r.top);
    if (r.height() > 1) dot(x, r.bottom - 1);
  }
  for (int y = std::max(r.top + 1, c.clip.top - c.oy), ye = std::min(r.bottom - 1, c.clip.bottom - c.oy); y < ye;
       ++y) {
    dot(r.left, y);
    if (r.width() > 1) dot(r.right - 1, y);
  }
  return true;
}

}  // namespace plat
