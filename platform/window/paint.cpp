// Update regions, the paint cycle, window device contexts and scrolling.
// An update region is kept as its bounding rectangle: painting a little
// more than needed is harmless, and the paint record gives only that box.
#include <algorithm>
#include <cstring>

#include "platform/gdi.h"
#include "platform/window/internal.h"

namespace plat {
namespace win {

static bool needs_paint(const WindowRec* w) { return !w->update.empty() || w->frame_dirty; }

// Keeps the count of windows waiting for paint in step with one window.
class DirtyCount {
 public:
  explicit DirtyCount(WindowRec* w) : w_(w), before_(needs_paint(w)) {}
  ~DirtyCount() {
    bool after = needs_paint(w_);
    if (after != before_) state().dirty += after ? 1 : -1;
  }

 private:
  WindowRec* w_;
  bool before_;
};

static Rect client_box(const WindowRec* w) { return {0, 0, w->client.width(), w->client.height()}; }
static bool has_frame(const WindowRec* w) { return !(w->rect == w->client); }

void invalidate_frame(WindowRec* w) {
  if (!has_frame(w) || !shown(w)) return;
  DirtyCount count(w);
  w->frame_dirty = true;
}

static void add_update(WindowRec* w, Rect r, bool erase) {
  DirtyCount count(w);
  w->update = rect_union(w->update, r);
  w->erase = w->erase || erase;
}

static void invalidate_in(WindowRec* w, Rect r, bool erase);

// The children under r (client coordinates of w), which w paints over.
static void invalidate_children(WindowRec* w, Rect r, bool erase) {
  for (Hwnd c : w->children) {
    WindowRec* cw = get(c);
    if (!cw || !(cw->style & WS_VISIBLE) || cw->iconic) continue;
    if (rect_intersect(r, cw->rect).empty()) continue;
    if (!rect_intersect(r, cw->client).empty())
      invalidate_in(cw, rect_offset(r, -cw->client.left, -cw->client.top), erase);
    Rect inner = rect_intersect(r, cw->rect);
    if (!(rect_intersect(inner, cw->client) == inner)) invalidate_frame(cw);
  }
}

// r in the client coordinates of w.
static void invalidate_in(WindowRec* w, Rect r, bool erase) {
  Rect rr = rect_intersect(r, client_box(w));
  if (!rr.empty()) add_update(w, rr, erase);
  if (!(w->style & WS_CLIPCHILDREN)) invalidate_children(w, r, erase);
}

void invalidate_under(WindowRec* w, Rect r) {
  if (!covers(w)) return;
  Rect in = rect_intersect(r, w->rect);
  if (in.empty()) return;
  Rect cl = rect_intersect(in, w->client);
  if (!(cl == in)) invalidate_frame(w);
  if (cl.empty()) return;
  cl = rect_offset(cl, -w->client.left, -w->client.top);
  add_update(w, cl, true);
  for (Hwnd c : w->children)
    if (WindowRec* cw = get(c)) invalidate_under(cw, cl);
}

void paint_uncover(WindowRec* w, Rect old, Rect now) {
  WindowRec* p = get(w->parent);
  if (!p || !shown(p)) return;
  window_invalidate(p->self, &old, true);
  Region gone(old);
  region_subtract(&gone, now);
  for (const Rect& r : region_rects(gone))
    for (Hwnd s : p->children)
      if (WindowRec* sw = get(s); sw && sw != w) invalidate_under(sw, r);
}

void paint_restack(WindowRec* w, const std::vector<Hwnd>& before) {
  const std::vector<Hwnd>& after = siblings_of(w);
  auto above = [&](const std::vector<Hwnd>& v, Hwnd s) {  // s before w in v
    for (Hwnd h : v) {
      if (h == s) return true;
      if (h == w->self) return false;
    }
    return false;
  };
  for (Hwnd s : after) {
    WindowRec* sw = get(s);
    if (!sw || sw == w || !covers(sw) || rect_intersect(sw->rect, w->rect).empty()) continue;
    bool was = above(before, s), is = above(after, s);
    if (was == is) continue;
    Rect overlap = rect_intersect(sw->rect, w->rect);
    invalidate_under(was ? w : sw, overlap);
  }
}

void invalidate_tree(WindowRec* w) {
  if (!shown(w)) return;
  invalidate_frame(w);
  if (!client_box(w).empty()) add_update(w, client_box(w), true);
  for (Hwnd c : w->children)
    if (WindowRec* cw = get(c)) invalidate_tree(cw);
}

void paint_forget_window(WindowRec* w) {
  DirtyCount count(w);
  w->update = {};
  w->frame_dirty = false;
  w->erase = false;
}

static void paint_frame(WindowRec* w) {
  {
    DirtyCount count(w);
    w->frame_dirty = false;
  }
  deliver(w, WM_NCPAINT, 0, 0, true);
}

// Parents before children: a parent that does not clip its children paints
// over them, and they paint themselves again on top.
static WindowRec* find_dirty_in(Hwnd h, Hwnd filter) {
  WindowRec* w = get(h);
  if (!w) return nullptr;
  if (!shown(w)) {
    paint_forget_window(w);  // painted in full when shown again
  } else {
    if (w->frame_dirty && (filter == 0 || filter == h)) paint_frame(w);
    if (!(w = get(h))) return nullptr;
    if (!w->update.empty() && (filter == 0 || filter == h)) return w;
  }
  std::vector<Hwnd> kids = w->children;
  for (Hwnd c : kids)
    if (WindowRec* found = find_dirty_in(c, filter)) return found;
  return nullptr;
}

WindowRec* paint_find_dirty(Hwnd filter) {
  std::vector<Hwnd> tops = state().tops;
  for (Hwnd t : tops)
    if (WindowRec* found = find_dirty_in(t, filter)) return found;
  return nullptr;
}

static void paint_present(Hwnd top, Rect damage) {
  if (!damage.empty()) backend().present(top, damage);
}

static uint32_t make_dc(WindowRec* w, bool whole, const Rect* narrow) {
  WindowRec* top = top_of(w);
  Region area = visible_region_in_surface(w, whole);
  Rect place = whole ? frame_rect_in_surface(w) : client_rect_in_surface(w);
  if (narrow) region_intersect(&area, rect_offset(*narrow, place.left, place.top));
  uint32_t dc = gdi_dc_create_for_surface(top->fb.get(), Point{place.left, place.top}, area);
  if (dc) state().dc_records.push_back(DcRecord{dc, w->self, top->self});
  return dc;
}

// The screen is shown only what the context drew on: a caret blink or a
// control redrawn is a few pixels, not the whole window.
static bool release_record(uint32_t dc, Hwnd h, bool any_window) {
  auto& v = state().dc_records;
  for (auto it = v.begin(); it != v.end(); ++it) {
    if (it->dc != dc || (!any_window && it->hwnd != h)) continue;
    DcRecord r = *it;
    v.erase(it);
    Rect damage = gdi_dc_damage(r.dc);
    gdi_dc_delete(r.dc);
    if (get(r.top)) paint_present(r.top, damage);
    return true;
  }
  return false;
}

void paint_release_all_dcs(WindowRec* w) {
  auto& v = state().dc_records;
  for (size_t i = v.size(); i-- > 0;)
    if (v[i].hwnd == w->self) release_record(v[i].dc, w->self, false);
}

// Ends a paint that an exception leaves half begun: the caller's PaintScope
// is not built yet, so the context and the hidden caret are given back here.
class PaintUndo {
 public:
  PaintUndo(Hwnd h, const PaintStruct* ps) : h_(h), ps_(ps) {}
  ~PaintUndo() {
    if (ps_) paint_end(h_, ps_);
  }
  PaintUndo(const PaintUndo&) = delete;
  PaintUndo& operator=(const PaintUndo&) = delete;
  void keep() { ps_ = nullptr; }

 private:
  Hwnd h_;
  const PaintStruct* ps_;
};

// Keeps the caret off the pixels while they move, and puts it back even
// when a moved child's procedure throws.
class CaretOff {
 public:
  explicit CaretOff(Hwnd h) : h_(h) { caret_hide_for_paint(h, true); }
  ~CaretOff() { caret_hide_for_paint(h_, false); }
  CaretOff(const CaretOff&) = delete;
  CaretOff& operator=(const CaretOff&) = delete;

 private:
  Hwnd h_;
};

static void paint_now(WindowRec* w) {
  Hwnd h = w->self;
  uint32_t serial = w->paint_serial;
  deliver(w, WM_PAINT, 0, 0, true);
  if ((w = get(h)) && w->paint_serial == serial) window_validate(h, nullptr);
}

static void update_tree(Hwnd h) {
  WindowRec* w = get(h);
  if (!w || !shown(w)) return;
  if (w->frame_dirty) paint_frame(w);
  if ((w = get(h)) && !w->update.empty()) paint_now(w);
  if (!(w = get(h))) return;
  std::vector<Hwnd> kids = w->children;
  for (Hwnd c : kids) update_tree(c);
}

static void move_rect(Surface* fb, Rect dst, int dx, int dy) {
  size_t bytes = static_cast<size_t>(dst.width()) * sizeof(uint32_t);
  auto copy_row = [&](int y) {
    std::memmove(fb->row(y) + dst.left, fb->row(y - dy) + dst.left - dx, bytes);
  };
  if (dy > 0)
    for (int y = dst.bottom - 1; y >= dst.top; --y) copy_row(y);
  else
    for (int y = dst.top; y < dst.bottom; ++y) copy_row(y);
}

// Pixels of dst come from (dx, dy) away. Several pieces read from a copy:
// one piece written could be what the next one reads.
static void move_pixels(Surface* fb, const Region& dst, int dx, int dy) {
  if (region_empty(dst)) return;
  if (region_is_rect(dst)) return move_rect(fb, dst.box, dx, dy);
  Rect from = rect_offset(dst.box, -dx, -dy);
  std::vector<uint32_t> copy(static_cast<size_t>(from.width()) * from.height());
  for (int y = from.top; y < from.bottom; ++y)
    std::copy_n(fb->row(y) + from.left, from.width(), copy.data() + static_cast<size_t>(y - from.top) * from.width());
  for (const Rect& r : region_rects(dst))
    for (int y = r.top; y < r.bottom; ++y)
      std::copy_n(copy.data() + static_cast<size_t>(y - dy - from.top) * from.width() + (r.left - dx - from.left),
                  r.width(), fb->row(y) + r.left);
}

// Moves what is on the screen and answers the part (client coordinates)
// that now shows the right pixels: what came from and went to the
// window's own visible pixels. Children that move along take their pixels
// with them; those that stay keep theirs when the window clips them.
static Region scroll_pixels(WindowRec* w, Rect area, Rect clip, int dx, int dy, bool children_move) {
  if (!shown(w)) return {};
  Rect place = client_rect_in_surface(w);
  Region vis = visible_region_in_surface(w, false, !children_move);
  Region dst = vis;
  region_intersect(&dst, rect_offset(area, place.left, place.top));
  region_offset(&dst, dx, dy);
  region_intersect(&dst, vis);
  region_intersect(&dst, rect_offset(clip, place.left, place.top));
  move_pixels(top_of(w)->fb.get(), dst, dx, dy);
  paint_present(top_of(w)->self, dst.box);
  region_offset(&dst, -place.left, -place.top);
  return dst;
}

}  // namespace win

using namespace win;

bool window_invalidate(Hwnd h, const Rect* r, bool erase) {
  WindowRec* w = get(h);
  if (!w) return false;
  if (!shown(w)) return true;  // painted in full when shown
  invalidate_in(w, r ? *r : client_box(w), erase);
  return true;
}

bool window_validate(Hwnd h, const Rect* r) {
  WindowRec* w = get(h);
  if (!w) return false;
  DirtyCount count(w);
  ++w->paint_serial;
  // What stays invalid is bounded by the parts not validated.
  Region left(w->update);
  if (r) region_subtract(&left, *r);
  if (!r || region_empty(left)) {
    w->update = {};
    w->erase = false;
    return true;
  }
  w->update = left.box;
  return true;
}

bool window_get_update_rect(Hwnd h, Rect* out) {
  WindowRec* w = get(h);
  if (!w) return false;
  if (out) *out = w->update;
  return !w->update.empty();
}

bool window_update(Hwnd h) {
  if (!get(h)) return false;
  update_tree(h);
  return true;
}

uint32_t paint_begin(Hwnd h, PaintStruct* ps) {
  WindowRec* w = get(h);
  if (!w || !ps) return 0;
  caret_hide_for_paint(h, true);
  Rect box = w->update;
  bool erase = w->erase;
  window_validate(h, nullptr);
  // A child that drew itself since the area was invalidated (a control
  // showing a change at once) is painted over here: it draws again after.
  if (!(w->style & WS_CLIPCHILDREN)) invalidate_children(w, box, true);
  ps->paint = box;
  ps->dc = make_dc(w, false, &box);
  ps->erase = false;
  if (erase) {
    PaintUndo undo(h, ps);
    ps->erase = deliver(w, WM_ERASEBKGND, ps->dc, 0, true) == 0;
    undo.keep();
  }
  return ps->dc;
}

bool paint_end(Hwnd h, const PaintStruct* ps) {
  if (!ps) return false;
  bool ok = release_record(ps->dc, h, true);
  caret_hide_for_paint(h, false);
  return ok;
}

uint32_t window_get_dc(Hwnd h) {
  State& s = state();
  if (h == 0) {
    uint32_t dc = gdi_dc_create_for_surface(&s.desktop, Point{}, Rect{});
    if (dc) s.dc_records.push_back(DcRecord{dc, 0, 0});
    return dc;
  }
  WindowRec* w = get(h);
  return w ? make_dc(w, false, nullptr) : 0;
}

uint32_t window_get_window_dc(Hwnd h) {
  WindowRec* w = get(h);
  return w ? make_dc(w, true, nullptr) : 0;
}

bool window_release_dc(Hwnd h, uint32_t dc) { return release_record(dc, h, false); }

bool window_scroll(Hwnd h, int dx, int dy, const Rect* scroll, const Rect* clip) {
  WindowRec* w = get(h);
  if (!w) return false;
  if (dx == 0 && dy == 0) return true;
  dx = coord_clamp(dx), dy = coord_clamp(dy);
  Rect client = client_box(w);
  Rect area = scroll ? rect_intersect(*scroll, client) : client;
  Rect cl = clip ? rect_intersect(*clip, client) : client;
  CaretOff caret(h);
  Region good = scroll_pixels(w, area, cl, dx, dy, scroll == nullptr);
  // Pending damage travels with the pixels it belongs to.
  Rect moved = rect_offset(rect_intersect(w->update, area), dx, dy);
  if (!moved.empty()) window_invalidate(h, &moved, w->erase);
  if (!scroll) {
    std::vector<Hwnd> kids = w->children;
    for (Hwnd c : kids)
      if (WindowRec* cw = get(c))
        window_set_pos(c, 0, cw->rect.left + dx, cw->rect.top + dy, 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE);
  }
  // What did not come along right: the window's own pixels and, where the
  // children are now, theirs (a parent clipping them paints none of it).
  if (!(w = get(h))) return true;
  Region strips(rect_intersect(area, cl));
  region_subtract(&strips, good);
  for (const Rect& r : region_rects(strips)) {
    window_invalidate(h, &r, true);
    if ((w = get(h)) && !scroll)
      for (Hwnd c : w->children)
        if (WindowRec* cw = get(c)) invalidate_under(cw, r);
  }
  return true;
}

bool window_redraw_frame(Hwnd h) {
  WindowRec* w = get(h);
  if (!w) return false;
  invalidate_frame(w);
  return true;
}

Surface* window_surface(Hwnd h, Rect* client_in_surface) {
  WindowRec* w = get(h);
  if (!w) return nullptr;
  if (client_in_surface) *client_in_surface = client_rect_in_surface(w);
  return top_of(w)->fb.get();
}

}  // namespace plat
