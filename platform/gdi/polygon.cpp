// Filled polygons: scanlines sampled at pixel centres, so the right and
// bottom edges stay out, in the alternate or winding fill mode; then the
// outline with the pen along the closed path.
#include <cmath>

#include "platform/gdi/raster.h"

namespace plat {
namespace gdi {
namespace {

// Clamps a copy of the points, shows it to the trace hook, then paints the brush interior before
// the pen outline, so the outline ends up on top. The fill collects each row's edge crossings,
// sorts them by x and paints the gaps that count as inside.
struct Crossing {
  double x;
  int dir;
  bool operator<(const Crossing& o) const { return x < o.x; }
};

// First pixel whose centre is at or right of x: 2.5 gives 2, 2.6 gives 3.
int pixel_start(double x) { return static_cast<int>(std::ceil(x - 0.5)); }

void fill_polygon(const Ctx& c, const Point* pts, int n, bool winding) {
  int ymin = pts[0].y, ymax = pts[0].y, xmin = pts[0].x, xmax = pts[0].x;
  for (int i = 1; i < n; ++i) {
    ymin = std::min(ymin, pts[i].y), ymax = std::max(ymax, pts[i].y);
    xmin = std::min(xmin, pts[i].x), xmax = std::max(xmax, pts[i].x);
  }
  ctx_touch(c, {xmin - 1, ymin - 1, xmax + 1, ymax + 1});
  ymin = std::max(ymin, c.clip.top - c.oy);
  ymax = std::min(ymax, c.clip.bottom - c.oy);
  static std::vector<Crossing> xs;
  for (int y = ymin; y < ymax; ++y) {
    double yc = y + 0.5;
    xs.clear();
    for (int i = 0; i < n; ++i) {
      Point a = pts[i], b = pts[(i + 1) % n];
      // Vertices have whole y and yc ends in .5, so a row never hits a vertex and no crossing
      // counts twice.
      if (a.y == b.y || yc < std::min(a.y, b.y) || yc > std::max(a.y, b.y)) continue;
      double x = a.x + (yc - a.y) * (b.x - a.x) / static_cast<double>(b.y - a.y);
      xs.push_back({x, b.y > a.y ? 1 : -1});
    }
    std::sort(xs.begin(), xs.end());
    int count = 0;
    for (size_t k = 0; k + 1 < xs.size(); ++k) {
      // Two nested squares wound alike count 1, 2, 1, 0 when winding, filling the middle;
      // alternate counts 1, 2, 3, 4 and leaves it out.
      count += winding ? xs[k].dir : 1;
      bool inside = winding ? count != 0 : (count & 1) != 0;
      if (inside) span(c, y, pixel_start(xs[k].x), pixel_start(xs[k + 1].x), c.brush_pixel, c.rop2);
    }
  }
}

}  // namespace
}  // namespace gdi

using namespace gdi;

bool gdi_polygon(uint32_t dc, const Point* pts, int n) {
  Ctx c;
  if (!ctx_resolve(dc, &c) || !pts || n < 2) return false;
  std::vector<Point> p(pts, pts + n);
  for (Point& q : p) q = point_clamp(q);
  if (trace_hook) {
    GdiTrace t = trace_record(GdiTraceKind::kPolygon, dc, *c.dc);
    t.points = p;
    trace_hook(t);
  }
  if (!c.brush_null && n >= 3) fill_polygon(c, p.data(), n, c.dc->fill_mode == WINDING);
  // Dashes start afresh at the first vertex, then run on around the corners.
  c.dc->style_pos = 0;
  for (int i = 0; i < n; ++i) raster_line(c, p[i], p[(i + 1) % n]);
  return true;
}

}  // namespace plat
