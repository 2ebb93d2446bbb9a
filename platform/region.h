// Regions: a short list of disjoint rectangles, for the clip of a drawing
// context and the parts of a window its siblings and children leave visible.
// One rectangle (the usual case) is held without any allocation.
#pragma once

#include <span>
#include <vector>

#include "platform/surface.h"

namespace plat {

struct Region {
  Rect box;                 // the bounding box; the region itself while `more` is empty
  std::vector<Rect> more;   // two or more disjoint rectangles, or nothing
  Region() = default;
  explicit Region(Rect r) : box(r.empty() ? Rect{} : r) {}
};

// The rectangles of the region (none when it is empty).
inline std::span<const Rect> region_rects(const Region& g) {
  if (!g.more.empty()) return g.more;
  return {&g.box, g.box.empty() ? 0u : 1u};
}
inline bool region_empty(const Region& g) { return g.box.empty(); }
inline bool region_is_rect(const Region& g) { return g.more.empty(); }
bool region_contains(const Region& g, Point p);
void region_intersect(Region* g, Rect r);
void region_intersect(Region* g, const Region& o);
void region_subtract(Region* g, Rect r);
void region_subtract(Region* g, const Region& o);
void region_offset(Region* g, int dx, int dy);

}  // namespace plat
