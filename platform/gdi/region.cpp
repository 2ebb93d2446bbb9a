// Region arithmetic. Pieces stay disjoint by construction: an intersection
// of disjoint sets, or the parts of one rectangle another leaves.
#include "platform/region.h"

namespace plat {
namespace {

// Up to four parts of a outside b: the full-width bands above and below,
// then the pieces left and right of b between them.
int rect_minus(Rect a, Rect b, Rect out[4]) {
  Rect i = rect_intersect(a, b);
  if (i.empty()) {
    out[0] = a;
    return a.empty() ? 0 : 1;
  }
  int n = 0;
  if (i.top > a.top) out[n++] = {a.left, a.top, a.right, i.top};
  if (i.bottom < a.bottom) out[n++] = {a.left, i.bottom, a.right, a.bottom};
  if (i.left > a.left) out[n++] = {a.left, i.top, i.left, i.bottom};
  if (i.right < a.right) out[n++] = {i.right, i.top, a.right, i.bottom};
  return n;
}

// Two pieces that line up along a whole side become one, so repeated
// cutting keeps the list short.
bool merge_into(Rect* a, Rect b) {
  if (a->top == b.top && a->bottom == b.bottom && (a->right == b.left || b.right == a->left)) {
    a->left = std::min(a->left, b.left), a->right = std::max(a->right, b.right);
    return true;
  }
  if (a->left == b.left && a->right == b.right && (a->bottom == b.top || b.bottom == a->top)) {
    a->top = std::min(a->top, b.top), a->bottom = std::max(a->bottom, b.bottom);
    return true;
  }
  return false;
}

void coalesce(std::vector<Rect>* v) {
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < v->size(); ++i)
      for (size_t j = i + 1; j < v->size();) {
        if (merge_into(&(*v)[i], (*v)[j])) {
          (*v)[j] = v->back();
          v->pop_back();
          merged = true;
        } else {
          ++j;
        }
      }
  }
}

// Takes the pieces as the region's, back to the one-rectangle form when
// one is left.
void region_assign(Region* g, std::vector<Rect>&& pieces) {
  if (pieces.size() > 1) coalesce(&pieces);
  if (pieces.size() <= 1) {
    g->box = pieces.empty() ? Rect{} : pieces[0];
    g->more.clear();
    return;
  }
  Rect box;
  for (const Rect& r : pieces) box = rect_union(box, r);
  g->box = box;
  g->more = std::move(pieces);
}

}  // namespace

bool region_contains(const Region& g, Point p) {
  if (!g.box.contains(p)) return false;
  for (const Rect& r : region_rects(g))
    if (r.contains(p)) return true;
  return false;
}

void region_intersect(Region* g, Rect r) {
  if (region_is_rect(*g)) {
    g->box = rect_intersect(g->box, r);
    return;
  }
  std::vector<Rect> out;
  for (const Rect& a : g->more)
    if (Rect i = rect_intersect(a, r); !i.empty()) out.push_back(i);
  region_assign(g, std::move(out));
}

void region_intersect(Region* g, const Region& o) {
  if (region_is_rect(o)) return region_intersect(g, o.box);
  std::vector<Rect> out;
  for (const Rect& a : region_rects(*g))
    for (const Rect& b : o.more)
      if (Rect i = rect_intersect(a, b); !i.empty()) out.push_back(i);
  region_assign(g, std::move(out));
}

void region_subtract(Region* g, Rect r) {
  if (rect_intersect(g->box, r).empty()) return;
  std::vector<Rect> out;
  Rect parts[4];
  for (const Rect& a : region_rects(*g)) {
    int n = rect_minus(a, r, parts);
    out.insert(out.end(), parts, parts + n);
  }
  region_assign(g, std::move(out));
}

void region_subtract(Region* g, const Region& o) {
  if (&o == g) {
    *g = Region();
    return;
  }
  for (const Rect& r : region_rects(o)) {
    if (region_empty(*g)) return;
    region_subtract(g, r);
  }
}

void region_offset(Region* g, int dx, int dy) {
  g->box = rect_offset(g->box, dx, dy);
  for (Rect& r : g->more) r = rect_offset(r, dx, dy);
}

}  // namespace plat
