// The rasteriser's building blocks: clipped spans and pixels in logical
// coordinates, lines with the pen, and shapes given as one span per row.
#pragma once

#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/rop.h"

namespace plat::gdi {

// Surface pixels x0..x1-1 of row y, already inside c.clip, through the
// parts of a clip of several rectangles.
void span_parts(const Ctx& c, int y, int x0, int x1, uint32_t p, int rop2);

// Paints logical pixels x0..x1-1 of row y with colour p under rop2.
inline void span(const Ctx& c, int y, int x0, int x1, uint32_t p, int rop2) {
  y += c.oy;
  if (y < c.clip.top || y >= c.clip.bottom) return;
  x0 = std::max(x0 + c.ox, c.clip.left);
  x1 = std::min(x1 + c.ox, c.clip.right);
  if (x0 >= x1) return;
  if (c.parts) [[unlikely]] return span_parts(c, y, x0, x1, p, rop2);
  rop2_span(c.pixels + static_cast<size_t>(y) * c.stride + x0, x1 - x0, p, rop2);
}

inline void plot(const Ctx& c, int x, int y, uint32_t p, int rop2) {
  x += c.ox;
  y += c.oy;
  if (x < c.clip.left || x >= c.clip.right || y < c.clip.top || y >= c.clip.bottom) return;
  if (c.parts) [[unlikely]] return span_parts(c, y, x, x + 1, p, rop2);
  uint32_t& d = c.pixels[static_cast<size_t>(y) * c.stride + x];
  d = rop2 == R2_COPYPEN ? p : rop2_apply(p, d, rop2);
}

// One row of a shape: pixels left..right inclusive; empty when left > right.
struct Row {
  int left = 1, right = 0;
  bool empty() const { return left > right; }
};

// A line from a to b with the context's pen, leaving out b when the pen is
// one pixel wide; the dash pattern continues from c.dc->style_pos.
void raster_line(Ctx& c, Point a, Point b);

// Keeps the pixels of an arc, chord or pie: those whose direction from the
// centre lies counterclockwise from `s` to `e` (a sector), and, for a chord,
// those on the arc's side of the chord (a half-plane a*x + b*y + k >= 0).
// Coordinates are doubled logical ones with y pointing up, so centres on
// half pixels stay integral.
struct ArcFilter {
  double cx2 = 0, cy2 = 0;  // doubled centre
  double sx = 0, sy = 0, ex = 0, ey = 0;
  bool sector = false, reflex = false;
  bool half = false;
  double ha = 0, hb = 0, hk = 0;
  bool accept(int x, int y) const {
    double px = 2.0 * x - cx2, py = cy2 - 2.0 * y;
    if (half && ha * px + hb * py + hk < 0) return false;
    if (!sector) return true;
    bool after_s = sx * py - sy * px >= 0;
    bool before_e = px * ey - py * ex >= 0;
    return reflex ? (after_s || before_e) : (after_s && before_e);
  }
};

// The rows of a shape that drawing can reach: those inside the clip and, for
// the pen's band along the edge, the pen's width more on each side. Only
// these are made, however tall the shape.
struct RowBand {
  int first = 0;  // the shape's row that rows[0] is
  int total = 0;  // the shape's height in rows
  std::vector<Row> rows;
  bool has(int i) const { return i >= first && i < first + static_cast<int>(rows.size()); }
  const Row& at(int i) const { return rows[static_cast<size_t>(i - first)]; }
};

// The band of a shape of `height` rows from logical row `top`.
void raster_band(const Ctx& c, int top, int height, RowBand* band);

// Fills and outlines a shape whose rows start at logical row `top`: the
// interior with the brush, a band of the pen's width along the edge with the
// pen. The filters, when given, keep only the pixels they accept.
void raster_shape(const Ctx& c, int top, const RowBand& band, bool pen, bool brush,
                  const ArcFilter* fill_filter = nullptr, const ArcFilter* edge_filter = nullptr);

// The band's rows of an ellipse-cornered box [l, r) x [t, b) whose corners
// are quarter ellipses of cw by ch pixels (cw = width, ch = height: an ellipse).
void raster_round_rows(const Ctx& c, Rect box, int cw, int ch, RowBand* band);

}  // namespace plat::gdi
