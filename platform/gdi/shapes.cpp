// Lines and closed figures: rectangles, ellipses, rounded rectangles, arcs,
// chords and pies. A figure covers its box less the right column and bottom
// row; with no pen it shrinks by one more, as the filled part alone.
#include <cmath>

#include "platform/gdi/raster.h"

namespace plat {
namespace gdi {
namespace {

// Swaps reversed edges without adjusting them, so the exclusive right and bottom keep their
// meaning and the size is unchanged.
Rect normalized(Rect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top > r.bottom) std::swap(r.top, r.bottom);
  return r;
}

// The box the rows of a figure fill: a pen wider than one pixel is centred
// on the edge (inside it for the inside-frame style); no pen shrinks the box.
Rect figure_box(const Ctx& c, Rect r) {
  if (c.pen_null) return {r.left, r.top, r.right - 1, r.bottom - 1};
  int w = c.pen_width;
  if (w <= 1 || c.pen_style == PS_INSIDEFRAME) return r;
  // The box grows by w - 1 in each direction, with the odd pixel going right and down. For w = 4,
  // lo is 1 and hi is 2, so a span 10..20 becomes 9..22.
  int lo = (w - 1) / 2, hi = w - 1 - lo;
  return {r.left - lo, r.top - lo, r.right + hi, r.bottom + hi};
}

// One buffer shared by all figures and refilled for each, so a figure must be finished with its
// rows before another starts.
RowBand& scratch_rows() {
  static RowBand band;
  return band;
}

// Dashes apply only to pens one pixel wide. The range test relies on the dash styles having
// consecutive numbers.
bool styled(const Ctx& c) {
  return !c.pen_null && c.pen_width == 1 && c.pen_style >= PS_DASH && c.pen_style <= PS_DASHDOTDOT;
}

// A dashed rectangle: the interior, then the frame as one closed path so the
// pattern runs round it and every frame pixel is painted once.
void styled_rectangle(Ctx& c, Rect r) {
  ctx_touch(c, r);
  // The interior leaves out the frame's pixels, so the gaps between dashes keep what was there
  // before. A figure two pixels wide or high is all frame.
  if (!c.brush_null && r.width() > 2 && r.height() > 2)
    for (int y = r.top + 1; y < r.bottom - 1; ++y)
      span(c, y, r.left + 1, r.right - 1, c.brush_pixel, c.rop2);
  c.dc->style_pos = 0;
  Point p[5] = {{r.left, r.top}, {r.right - 1, r.top}, {r.right - 1, r.bottom - 1},
                {r.left, r.bottom - 1}, {r.left, r.top}};
  if (r.width() == 1 || r.height() == 1) {  // a single row or column
    // Going round the four sides would cover the same pixels twice, so one line is drawn, ending
    // one past the last pixel. A 5 by 1 box at 0,0 runs from 0,0 to 5,0.
    raster_line(c, p[0], {p[2].x + (r.width() > 1), p[2].y + (r.height() > 1)});
    return;
  }
  for (int i = 0; i < 4; ++i) raster_line(c, p[i], p[i + 1]);
}

bool round_figure(uint32_t dc, Rect r, int cw, int ch, bool ellipse) {
  Ctx c;
  if (!ctx_resolve(dc, &c)) return false;
  // Clamped first, so the sums and widths below work on bounded coordinates.
  r = normalized(rect_clamp(r));
  // Runs before the empty test, so a round rectangle that paints nothing is still reported.
  // Ellipses are not traced.
  if (trace_hook && !ellipse) {
    GdiTrace t = trace_record(GdiTraceKind::kRoundRect, dc, *c.dc);
    t.rect = r;
    t.points = {{cw, ch}};
    trace_hook(t);
  }
  Rect box = figure_box(c, r);
  if (box.empty()) return true;
  // An ellipse is a rounded rectangle whose corners take up the whole box.
  if (ellipse) cw = box.width(), ch = box.height();
  ctx_touch(c, box);
  RowBand& rows = scratch_rows();
  raster_round_rows(c, box, cw, ch, &rows);
  raster_shape(c, box.top, rows, true, true);
  return true;
}

// The point where the ray from the centre towards q (doubled, y up) meets the
// ellipse of doubled radii a, b.
void ellipse_point(double qx, double qy, double a, double b, double* px, double* py) {
  // k tells how many times farther out q lies than the ellipse. With a = 10, b = 5 and q = (20,
  // 0), k is 2 and the point is (10, 0). A q at the centre has no direction and gets the rightmost
  // point.
  double k = std::sqrt(qx * qx / (a * a) + qy * qy / (b * b));
  *px = k > 0 ? qx / k : a;
  *py = k > 0 ? qy / k : 0;
}

// The order matters: the value indexes the trace kinds in arc_figure.
enum class ArcKind { kArc, kChord, kPie };

bool arc_figure(uint32_t dc, Rect r, Point start, Point end, ArcKind kind) {
  Ctx c;
  if (!ctx_resolve(dc, &c)) return false;
  r = normalized(rect_clamp(r));
  start = point_clamp(start);
  end = point_clamp(end);
  if (trace_hook) {
    static constexpr GdiTraceKind kinds[] = {GdiTraceKind::kArc, GdiTraceKind::kChord, GdiTraceKind::kPie};
    GdiTrace t = trace_record(kinds[static_cast<int>(kind)], dc, *c.dc);
    t.rect = r;
    t.points = {start, end};
    trace_hook(t);
  }
  Rect box = figure_box(c, r);
  if (box.width() < 1 || box.height() < 1) return true;
  ctx_touch(c, box);
  ArcFilter sector;
  // Doubling keeps the centre whole: edges 0 and 10 give 9, meaning 4.5. The rays are doubled too,
  // with y turned upwards so that angles grow anticlockwise.
  sector.cx2 = r.left + r.right - 1;
  sector.cy2 = r.top + r.bottom - 1;
  sector.sx = 2.0 * start.x - sector.cx2, sector.sy = sector.cy2 - 2.0 * start.y;
  sector.ex = 2.0 * end.x - sector.cx2, sector.ey = sector.cy2 - 2.0 * end.y;
  // The sign of cross tells whether the anticlockwise sweep from start to end exceeds half a turn.
  // From (1, 0) to (0, 1) it is 1, a quarter; swapped it is -1, three quarters. Rays in the same
  // direction give cross 0 and a positive dot, which means the whole ellipse.
  double cross = sector.sx * sector.ey - sector.sy * sector.ex;
  double dot = sector.sx * sector.ex + sector.sy * sector.ey;
  bool full = cross == 0 && dot > 0;
  sector.sector = !full;
  sector.reflex = cross < 0;

  // Taken from the caller's rectangle, not the widened box, so the end points lie on the middle of
  // a wide pen. The minimum of 1 keeps ellipse_point from dividing by zero.
  double a = std::max(1, r.width() - 1), b = std::max(1, r.height() - 1);
  double p1x, p1y, p2x, p2y;
  ellipse_point(sector.sx, sector.sy, a, b, &p1x, &p1y);
  ellipse_point(sector.ex, sector.ey, a, b, &p2x, &p2y);
  auto to_pixel = [&](double px, double py) {
    return Point{static_cast<int>(std::lround((px + sector.cx2) / 2)),
                 static_cast<int>(std::lround((sector.cy2 - py) / 2))};
  };

  // The outline keeps the sector filter in all three kinds; the chord replaces the filter for its
  // filling with a half plane.
  ArcFilter fill = sector;
  if (kind == ArcKind::kChord) {
    // The chord keeps the side of the line P1-P2 that holds the arc's middle.
    double s_ang = std::atan2(sector.sy, sector.sx), e_ang = std::atan2(sector.ey, sector.ex);
    // Brought above zero so the middle lies on the drawn arc: from 90 to 0 degrees the sweep is
    // 270 and the middle is at 225.
    double sweep = e_ang - s_ang;
    while (sweep <= 0) sweep += 2 * M_PI;
    double mx, my;
    ellipse_point(std::cos(s_ang + sweep / 2), std::sin(s_ang + sweep / 2), a, b, &mx, &my);
    // A normal to the chord, flipped if needed to point to the arc's middle. The constant hk makes
    // the expression zero on the chord itself, so its sign tells the side.
    double nx = -(p2y - p1y), ny = p2x - p1x;
    if (nx * (mx - p1x) + ny * (my - p1y) < 0) nx = -nx, ny = -ny;
    fill.sector = false;
    fill.half = !full;
    fill.ha = nx, fill.hb = ny, fill.hk = -(nx * p1x + ny * p1y);
  }
  RowBand& rows = scratch_rows();
  raster_round_rows(c, box, box.width(), box.height(), &rows);
  bool closed = kind != ArcKind::kArc;
  raster_shape(c, box.top, rows, true, closed, full ? nullptr : &fill, full ? nullptr : &sector);
  if (full) return true;
  Point q1 = to_pixel(p1x, p1y), q2 = to_pixel(p2x, p2y);
  // The straight edges start the dash pattern afresh. They run from the arc's end back to its
  // start, through the centre for a pie.
  c.dc->style_pos = 0;
  if (kind == ArcKind::kChord) raster_line(c, q2, q1);
  if (kind == ArcKind::kPie) {
    Point centre = to_pixel(0, 0);
    raster_line(c, q2, centre);
    raster_line(c, centre, q1);
  }
  return true;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

// Answers the previous position, or the origin for a bad context. Moving restarts the dash
// pattern.
Point gdi_move_to(uint32_t dc, int x, int y) {
  Dc* d = dc_get(dc);
  if (!d) return {};
  Point old = d->pos;
  d->pos = point_clamp({x, y});
  d->style_pos = 0;
  return old;
}

Point gdi_current_position(uint32_t dc) {
  Dc* d = dc_get(dc);
  return d ? d->pos : Point{};
}

bool gdi_line_to(uint32_t dc, int x, int y) {
  Ctx c;
  if (!ctx_resolve(dc, &c)) return false;
  Point to = point_clamp({x, y});
  // The pattern position is not reset, so dashes carry on across successive lines.
  raster_line(c, c.dc->pos, to);
  c.dc->pos = to;
  return true;
}

bool gdi_polyline(uint32_t dc, const Point* pts, int n) {
  Ctx c;
  if (!ctx_resolve(dc, &c) || n < 2 || !pts) return false;
  // Reset once for the whole path. The current position is neither used nor moved.
  c.dc->style_pos = 0;
  for (int i = 0; i + 1 < n; ++i) raster_line(c, point_clamp(pts[i]), point_clamp(pts[i + 1]));
  return true;
}

bool gdi_rectangle(uint32_t dc, Rect r) {
  Ctx c;
  if (!ctx_resolve(dc, &c)) return false;
  r = normalized(rect_clamp(r));
  if (styled(c)) {
    if (!r.empty()) styled_rectangle(c, r);
    return true;
  }
  Rect box = figure_box(c, r);
  if (box.empty()) return true;
  ctx_touch(c, box);
  RowBand& rows = scratch_rows();
  // Corners of size 0 make plain rectangular rows.
  raster_round_rows(c, box, 0, 0, &rows);
  raster_shape(c, box.top, rows, true, true);
  return true;
}

bool gdi_ellipse(uint32_t dc, Rect r) { return round_figure(dc, r, 0, 0, true); }

bool gdi_round_rect(uint32_t dc, Rect r, int corner_w, int corner_h) {
  // Clamped before abs, which would overflow on the smallest int.
  return round_figure(dc, r, std::abs(coord_clamp(corner_w)), std::abs(coord_clamp(corner_h)), false);
}

bool gdi_arc(uint32_t dc, Rect r, Point start, Point end) {
  return arc_figure(dc, r, start, end, ArcKind::kArc);
}

bool gdi_chord(uint32_t dc, Rect r, Point start, Point end) {
  return arc_figure(dc, r, start, end, ArcKind::kChord);
}

bool gdi_pie(uint32_t dc, Rect r, Point start, Point end) {
  return arc_figure(dc, r, start, end, ArcKind::kPie);
}

ColorRef gdi_set_pixel(uint32_t dc, int x, int y, ColorRef color) {
  Ctx c;
  if (!ctx_resolve(dc, &c)) return CLR_INVALID;
  int sx = coord_clamp(x) + c.ox, sy = coord_clamp(y) + c.oy;
  // This is the sole test before the pixel is indexed, so it must come first.
  if (!ctx_clip_contains(c, {sx, sy})) return CLR_INVALID;
  // Touched areas are in the context's own coordinates, so the origin is taken off again.
  ctx_touch(c, {sx - c.ox, sy - c.oy, sx - c.ox + 1, sy - c.oy + 1});
  c.pixels[static_cast<size_t>(sy) * c.stride + sx] = pixel_from_color(color);
  // Answers the requested colour, not one read back. The raster operation of the context is not
  // applied.
  return color & 0x00FFFFFF;
}

ColorRef gdi_get_pixel(uint32_t dc, int x, int y) {
  Ctx c;
  if (!ctx_resolve(dc, &c)) return CLR_INVALID;
  int sx = coord_clamp(x) + c.ox, sy = coord_clamp(y) + c.oy;
  Ctx read = c;
  read.clip = c.read_clip;  // a read-only bitmap still answers reads
  if (!ctx_clip_contains(read, {sx, sy})) return CLR_INVALID;
  return color_from_pixel(c.pixels[static_cast<size_t>(sy) * c.stride + sx]);
}

}  // namespace plat
