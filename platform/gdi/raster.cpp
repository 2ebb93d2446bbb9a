// The rasteriser proper: lines (thin with the dash patterns, wide as round-
// capped strokes), and shapes given as rows, filled and outlined span by span.
#include "platform/gdi/raster.h"

#include <cmath>
#include <cstdlib>

namespace plat::gdi {
namespace {

// Dash patterns of the styled pens, in pixels, on and off alternately.
struct DashPattern {
  int count;
  int runs[6];
};
constexpr DashPattern kDashes[] = {
    {0, {}},                     // solid
    {2, {18, 6}},                // dash
    {2, {3, 3}},                 // dot
    {4, {9, 6, 3, 6}},           // dash dot
    {6, {9, 3, 3, 3, 3, 3}},     // dash dot dot
};

int dash_length(const DashPattern& d) {
  int n = 0;
  for (int i = 0; i < d.count; ++i) n += d.runs[i];
  return n;
}

bool dash_on(const DashPattern& d, int pos) {
  for (int i = 0; i < d.count; ++i) {
    if (pos < d.runs[i]) return (i & 1) == 0;
    pos -= d.runs[i];
  }
  return true;
}

// The line's bounding box misses the clip: nothing to walk.
bool line_outside(const Ctx& c, Point a, Point b, int grow) {
  int x0 = std::min(a.x, b.x) + c.ox - grow, x1 = std::max(a.x, b.x) + c.ox + grow;
  int y0 = std::min(a.y, b.y) + c.oy - grow, y1 = std::max(a.y, b.y) + c.oy + grow;
  return x1 < c.clip.left || x0 >= c.clip.right || y1 < c.clip.top || y0 >= c.clip.bottom;
}

void thin_line(Ctx& c, Point a, Point b) {
  const DashPattern& dash = kDashes[c.pen_style <= PS_DASHDOTDOT ? c.pen_style : 0];
  int period = dash_length(dash);
  int dx = std::abs(b.x - a.x), dy = std::abs(b.y - a.y);
  int steps = std::max(dx, dy);
  if (period == 0 && line_outside(c, a, b, 0)) return;
  if (period == 0 && dy == 0) {  // the common horizontal case, as one span
    int x0 = a.x, x1 = b.x;  // leaving out the end point either way
    if (b.x < a.x) x0 = b.x + 1, x1 = a.x + 1;
    span(c, a.y, x0, x1, c.pen_pixel, c.rop2);
    return;
  }
  int sx = a.x < b.x ? 1 : -1, sy = a.y < b.y ? 1 : -1;
  int err = dx - dy;
  int x = a.x, y = a.y;
  int& pos = c.dc->style_pos;
  for (int i = 0; i < steps; ++i) {
    if (period == 0) {
      plot(c, x, y, c.pen_pixel, c.rop2);
    } else {
      if (dash_on(dash, pos)) plot(c, x, y, c.pen_pixel, c.rop2);
      else if (c.opaque) plot(c, x, y, c.bk_pixel, c.rop2);
      pos = (pos + 1) % period;
    }
    int e2 = 2 * err;
    if (e2 > -dy) err -= dy, x += sx;
    if (e2 < dx) err += dx, y += sy;
  }
}

struct Interval {
  double lo = 1, hi = 0;
  bool empty() const { return lo >= hi; }
  void join(Interval o) {
    if (o.empty()) return;
    if (empty()) *this = o;
    else lo = std::min(lo, o.lo), hi = std::max(hi, o.hi);
  }
};

Interval disc_row(double cx, double cy, double r, double y) {
  double d = y - cy;
  if (std::abs(d) >= r) return {};
  double h = std::sqrt(r * r - d * d);
  return {cx - h, cx + h};
}

// x where lo < k*x + m < hi, as an interval (k may be 0).
Interval linear_band(double k, double m, double lo, double hi) {
  if (std::abs(k) < 1e-12) return (m > lo && m < hi) ? Interval{-1e18, 1e18} : Interval{};
  double a = (lo - m) / k, b = (hi - m) / k;
  return {std::min(a, b), std::max(a, b)};
}

// A stroke of width w: every pixel centre nearer than w/2 to the segment.
// Even widths sit on the pixel boundary, so they cover w rows, not w+1.
void wide_line(const Ctx& c, Point a, Point b) {
  int w = c.pen_width;
  if (line_outside(c, a, b, w)) return;
  double shift = (w % 2 == 0) ? 0.5 : 0.0;
  double ax = a.x - shift, ay = a.y - shift, bx = b.x - shift, by = b.y - shift;
  double r = w / 2.0;
  double len = std::hypot(bx - ax, by - ay);
  double ux = len > 0 ? (bx - ax) / len : 0, uy = len > 0 ? (by - ay) / len : 0;
  int y0 = static_cast<int>(std::floor(std::min(ay, by) - r));
  int y1 = static_cast<int>(std::ceil(std::max(ay, by) + r));
  y0 = std::max(y0, c.clip.top - c.oy);
  y1 = std::min(y1, c.clip.bottom - 1 - c.oy);
  for (int y = y0; y <= y1; ++y) {
    Interval row = disc_row(ax, ay, r, y);
    row.join(disc_row(bx, by, r, y));
    if (len > 0) {
      // Across the stroke: |(P-A).n| < r; along it: 0 <= (P-A).u <= len.
      Interval across = linear_band(-uy, uy * ax + (y - ay) * ux, -r, r);
      Interval along = linear_band(ux, -ux * ax + (y - ay) * uy, 0, len);
      Interval band{std::max(across.lo, along.lo), std::min(across.hi, along.hi)};
      row.join(band);
    }
    if (row.empty()) continue;
    int first = static_cast<int>(std::floor(row.lo)) + 1;
    int last = static_cast<int>(std::ceil(row.hi)) - 1;
    if (first <= last) span(c, y, first, last + 1, c.pen_pixel, c.rop2);
  }
}

void filtered_span(const Ctx& c, int y, int x0, int x1, uint32_t p, const ArcFilter* f) {
  if (!f) {
    span(c, y, x0, x1, p, c.rop2);
    return;
  }
  x0 = std::max(x0, c.clip.left - c.ox);
  x1 = std::min(x1, c.clip.right - c.ox);
  int run = x0;
  for (int x = x0; x < x1; ++x) {
    if (f->accept(x, y)) continue;
    if (run < x) span(c, y, run, x, p, c.rop2);
    run = x + 1;
  }
  if (run < x1) span(c, y, run, x1, p, c.rop2);
}

// Nearest value of the given parity (0 or 1) to v, and the largest one not above it.
int round_parity(double v, int parity) {
  int k = 2 * static_cast<int>(std::lround((v - parity) / 2.0)) + parity;
  return std::max(k, parity);
}
int floor_parity(double v, int parity) {
  return 2 * static_cast<int>(std::floor((v - parity) / 2.0)) + parity;
}

// Half-width, in doubled pixels, of row i of an ellipse filling a w x h box.
// A row reaches as far as the nearest pixel to the curve, or as far as any
// column whose own extent reaches the row, so the outline stays connected and
// touches all four sides of the box.
int ellipse_half(int w, int h, int i) {
  int A = w - 1, B = h - 1, p = A & 1;
  if (B <= 0) return A;
  int Y = std::abs(2 * i - B);
  double t = 1.0 - static_cast<double>(Y) * Y / (static_cast<double>(B) * B);
  int nearest = round_parity(A * std::sqrt(std::max(0.0, t)), p);
  double yc = Y - 1;
  double t2 = yc <= 0 ? 1.0 : 1.0 - yc * yc / (static_cast<double>(B) * B);
  int reach = floor_parity(A * std::sqrt(std::max(0.0, t2)), p);
  return std::min(A, std::max(nearest, reach));
}

}  // namespace

void span_parts(const Ctx& c, int y, int x0, int x1, uint32_t p, int rop2) {
  uint32_t* row = c.pixels + static_cast<size_t>(y) * c.stride;
  for (int i = 0; i < c.part_count; ++i) {
    const Rect& r = c.parts[i];
    if (y < r.top || y >= r.bottom) continue;
    int a = std::max(x0, r.left), b = std::min(x1, r.right);
    if (a < b) rop2_span(row + a, b - a, p, rop2);
  }
}

void raster_line(Ctx& c, Point a, Point b) {
  if (c.pen_null) return;
  int grow = c.pen_width + 1;
  ctx_touch(c, {std::min(a.x, b.x) - grow, std::min(a.y, b.y) - grow, std::max(a.x, b.x) + grow,
                std::max(a.y, b.y) + grow});
  if (c.pen_width > 1) wide_line(c, a, b);
  else thin_line(c, a, b);
}

void raster_band(const Ctx& c, int top, int height, RowBand* band) {
  int reach = c.pen_null ? 0 : c.pen_width;
  int first = std::clamp(c.clip.top - c.oy - top - reach, 0, std::max(height, 0));
  int last = std::clamp(c.clip.bottom - c.oy - top + reach, first, std::max(height, 0));
  band->first = first;
  band->total = std::max(height, 0);
  band->rows.assign(static_cast<size_t>(last - first), Row{});
}

void raster_round_rows(const Ctx& c, Rect box, int cw, int ch, RowBand* band) {
  int W = box.width(), H = box.height();
  raster_band(c, box.top, H, band);
  if (W <= 0 || H <= 0) return;
  cw = std::clamp(cw, 0, W);
  ch = std::clamp(ch, 0, H);
  bool round = cw >= 2 && ch >= 2;
  for (int y = band->first; y < band->first + static_cast<int>(band->rows.size()); ++y) {
    int i = std::min(y, H - 1 - y);
    int ind = 0;
    if (round && 2 * i < ch - 1) ind = ((cw - 1) - ellipse_half(cw, ch, i)) / 2;
    band->rows[static_cast<size_t>(y - band->first)] = {box.left + ind, box.right - 1 - ind};
  }
}

void raster_shape(const Ctx& c, int top, const RowBand& band, bool pen, bool brush,
                  const ArcFilter* fill_filter, const ArcFilter* edge_filter) {
  pen = pen && !c.pen_null;
  brush = brush && !c.brush_null;
  int w = pen ? c.pen_width : 0;
  int n = band.total;
  int first = std::max(0, c.clip.top - c.oy - top);
  int last = std::min(n, c.clip.bottom - c.oy - top);
  for (int i = first; i < last; ++i) {
    if (!band.has(i)) continue;
    const Row& r = band.at(i);
    if (r.empty()) continue;
    int y = top + i;
    // The interior: pixels at least w away from the edge across and along.
    int in_l = r.left + w, in_r = r.right - w;
    for (int k = 1; k <= w && in_l <= in_r; ++k) {
      if (i - k < 0 || i + k >= n || band.at(i - k).empty() || band.at(i + k).empty()) {
        in_l = 1, in_r = 0;
        break;
      }
      in_l = std::max({in_l, band.at(i - k).left, band.at(i + k).left});
      in_r = std::min({in_r, band.at(i - k).right, band.at(i + k).right});
    }
    if (brush && in_l <= in_r) filtered_span(c, y, in_l, in_r + 1, c.brush_pixel, fill_filter);
    if (!pen) continue;
    if (in_l > in_r) {
      filtered_span(c, y, r.left, r.right + 1, c.pen_pixel, edge_filter);
    } else {
      filtered_span(c, y, r.left, in_l, c.pen_pixel, edge_filter);
      filtered_span(c, y, in_r + 1, r.right + 1, c.pen_pixel, edge_filter);
    }
  }
}

}  // namespace plat::gdi
