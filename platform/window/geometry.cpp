// Where windows are: frames and client areas from styles and fixed system
// metrics, coordinate conversions, and finding the window under a point.
#include <algorithm>

#include "platform/window/internal.h"

namespace plat {
namespace win {

// The metrics of a VGA screen of that era; the screen size is the backend's.
static int metric_value(int index) {
  static const struct {
    int index, value;
  } table[] = {
      {SM_CXVSCROLL, 17},    {SM_CYHSCROLL, 17},    {SM_CYCAPTION, 20},   {SM_CXBORDER, 1},
      {SM_CYBORDER, 1},      {SM_CXDLGFRAME, 4},    {SM_CYDLGFRAME, 4},   {SM_CYVTHUMB, 17},
      {SM_CXHTHUMB, 17},     {SM_CXICON, 32},       {SM_CYICON, 32},      {SM_CXCURSOR, 32},
      {SM_CYCURSOR, 32},     {SM_CYMENU, 18},       {SM_MOUSEPRESENT, 1}, {SM_CYVSCROLL, 17},
      {SM_CXHSCROLL, 17},    {SM_CXMIN, 100},       {SM_CYMIN, 24},       {SM_CXSIZE, 18},
      {SM_CYSIZE, 18},       {SM_CXFRAME, 4},       {SM_CYFRAME, 4},      {SM_CXMINTRACK, 100},
      {SM_CYMINTRACK, 24},   {SM_CXDOUBLECLK, 4},   {SM_CYDOUBLECLK, 4},  {SM_CXICONSPACING, 64},
      {SM_CYICONSPACING, 64},
  };
  for (const auto& row : table)
    if (row.index == index) return row.value;
  // An index without a row gives 0, which callers cannot tell from a metric that really is 0.
  return 0;
}

// One width serves all four sides, and the order of the tests decides it: a thick frame wins over
// a dialog frame, which wins over a thin line. WS_CAPTION contains both the WS_BORDER and
// WS_DLGFRAME bits, so the comparison matches only a dialog frame without a border; a plain
// captioned window falls through to the 1 pixel border.
int frame_border(uint32_t style, uint32_t exstyle) {
  if (style & WS_THICKFRAME) return metric_value(SM_CXFRAME);
  if ((exstyle & WS_EX_DLGMODALFRAME) || (style & WS_CAPTION) == WS_DLGFRAME)
    return metric_value(SM_CXDLGFRAME);
  if (style & WS_BORDER) return metric_value(SM_CXBORDER);
  return 0;
}

int frame_caption(uint32_t style) {
  return (style & WS_CAPTION) == WS_CAPTION ? metric_value(SM_CYCAPTION) : 0;
}

// The result stays in the coordinates of f. With a thick frame, a caption and a menu, a frame of
// (0, 0, 200, 100) gives a client of (4, 42, 196, 96), as 4 + 20 + 18 = 42; a vertical scroll bar
// then brings the right edge to 179.
Rect client_from_frame(uint32_t style, uint32_t exstyle, bool has_menu, Rect f) {
  int b = frame_border(style, exstyle);
  Rect c{f.left + b, f.top + b + frame_caption(style) + (has_menu ? metric_value(SM_CYMENU) : 0),
         f.right - b, f.bottom - b};
  if (style & WS_VSCROLL) c.right -= metric_value(SM_CXVSCROLL);
  if (style & WS_HSCROLL) c.bottom -= metric_value(SM_CYHSCROLL);
  // A frame smaller than its decorations would turn the client inside out, so it collapses to zero
  // size at its top left corner instead.
  c.right = std::max(c.right, c.left);
  c.bottom = std::max(c.bottom, c.top);
  return c;
}

// A child has no bar, whatever its menu field holds.
bool has_menu_bar(const WindowRec* w) { return !(w->style & WS_CHILD) && w->menu != 0; }

// Sums along the parent chain are taken in 64 bits and saturate.
Point client_origin_on_screen(const WindowRec* w) {
  int64_t x = w->client.left, y = w->client.top;
  for (const WindowRec* a = get(w->parent); a; a = get(a->parent)) {
    x = std::clamp<int64_t>(x + a->client.left, INT32_MIN, INT32_MAX);
    y = std::clamp<int64_t>(y + a->client.top, INT32_MIN, INT32_MAX);
  }
  return {static_cast<int>(x), static_cast<int>(y)};
}

// A child's rect is relative to its parent's client area, while a top-level rect is already on the
// screen and is returned as it is.
Point frame_origin_on_screen(const WindowRec* w) {
  Point p{w->rect.left, w->rect.top};
  if (const WindowRec* a = get(w->parent)) {
    Point o = client_origin_on_screen(a);
    p = {int_saturate(int64_t{p.x} + o.x), int_saturate(int64_t{p.y} + o.y)};
  }
  return p;
}

WindowRec* top_of(WindowRec* w) {
  while (w && w->parent) w = get(w->parent);
  return w;
}

// A minimised ancestor hides its descendants here, unlike in window_is_visible, which looks only
// at WS_VISIBLE.
bool shown(const WindowRec* w) {
  for (; w; w = get(w->parent))
    if (!(w->style & WS_VISIBLE) || w->iconic) return false;
  return true;
}

// A surface starts at the frame corner of its top-level window, so that window's own offset is (0,
// 0).
static Point surface_offset(const WindowRec* w) {
  const WindowRec* top = top_of(const_cast<WindowRec*>(w));
  Point t = frame_origin_on_screen(top);
  Point f = frame_origin_on_screen(w);
  return {int_saturate(int64_t{f.x} - t.x), int_saturate(int64_t{f.y} - t.y)};
}

Rect frame_rect_in_surface(const WindowRec* w) {
  Point o = surface_offset(w);
  return {o.x, o.y, int_saturate(int64_t{o.x} + w->rect.width()), int_saturate(int64_t{o.y} + w->rect.height())};
}

Rect client_rect_in_surface(const WindowRec* w) {
  Point o = surface_offset(w);
  // Frame and client are stored in the same coordinates, so the shift that takes the frame to its
  // surface position takes the client there too. For a top-level window with its frame at x 100
  // and its client at 104, dx is -100 and the client lands at 4.
  int dx = int_saturate(int64_t{o.x} - w->rect.left), dy = int_saturate(int64_t{o.y} - w->rect.top);
  return rect_offset(w->client, dx, dy);
}

static Rect clip_by_ancestors(const WindowRec* w, Rect r) {
  for (const WindowRec* a = get(w->parent); a && !r.empty(); a = get(a->parent))
    r = rect_intersect(r, client_rect_in_surface(a));
  const WindowRec* top = top_of(const_cast<WindowRec*>(w));
  if (top && top->fb) r = rect_intersect(r, top->fb->bounds());
  return r;
}

Rect visible_client_in_surface(const WindowRec* w) {
  if (!shown(w)) return {};
  return clip_by_ancestors(w, client_rect_in_surface(w));
}

Rect visible_frame_in_surface(const WindowRec* w) {
  if (!shown(w)) return {};
  return clip_by_ancestors(w, frame_rect_in_surface(w));
}

// Only the window's own state is tested: siblings and children are compared under a common parent,
// so hidden ancestors are the caller's concern.
bool covers(const WindowRec* w) { return (w->style & WS_VISIBLE) && !w->iconic; }

// Takes away the frames of the windows of `list` before `upto` (all of them
// when it is not there), whose parent's client is at `origin` in the surface.
static void subtract_frames(Region* g, const std::vector<Hwnd>& list, Hwnd upto, Point origin) {
  for (Hwnd h : list) {
    // The list runs front to back, so stopping at `upto` spares that window and those behind it.
    if (h == upto || region_empty(*g)) return;
    const WindowRec* s = get(h);
    if (s && covers(s)) region_subtract(g, rect_offset(s->rect, origin.x, origin.y));
  }
}

// Starts from the clipped rectangle and climbs to the top-level window, cutting out at each level
// the siblings in front. Other top-level windows are not subtracted, because the climb ends at a
// window without a parent.
Region visible_region_in_surface(const WindowRec* w, bool whole, bool clip_children) {
  Region g(whole ? visible_frame_in_surface(w) : visible_client_in_surface(w));
  if (region_empty(g)) return g;
  for (const WindowRec* a = w; a->parent && !region_empty(g);) {
    const WindowRec* p = get(a->parent);
    if (!p) break;
    // The flag is read from the window at this level, so an ancestor that has it loses area to its
    // siblings even when w itself lacks it.
    if (a->style & WS_CLIPSIBLINGS) {
      Rect pc = client_rect_in_surface(p);
      subtract_frames(&g, p->children, a->self, {pc.left, pc.top});
    }
    a = p;
  }
  if (clip_children && (w->style & WS_CLIPCHILDREN)) {
    Rect c = client_rect_in_surface(w);
    // Handle 0 as the end marker makes the whole list count.
    subtract_frames(&g, w->children, 0, {c.left, c.top});
  }
  return g;
}

// Fills in the defaults, then lets the window change them by message. On a 640 by 480 screen with
// a border of 4, the maximised size is 648 by 488 at (-4, -4), which puts the border just off the
// screen.
void send_minmax(WindowRec* w, MinMaxInfo* mmi) {
  Rect scr = backend().screen();
  int b = frame_border(w->style, w->exstyle);
  mmi->max_size = {scr.width() + 2 * b, scr.height() + 2 * b};
  mmi->max_position = {-b, -b};
  mmi->min_track_size = {metric_value(SM_CXMINTRACK), metric_value(SM_CYMINTRACK)};
  // Copied before the parent is looked at, so a child's tracking limit still comes from the
  // screen.
  mmi->max_track_size = mmi->max_size;
  if (const WindowRec* p = get(w->parent)) {
    // A child maximised fills its parent's client area, its frame outside.
    mmi->max_size = {p->client.width() + 2 * b, p->client.height() + 2 * b + frame_caption(w->style)};
    mmi->max_position = {-b, -b - frame_caption(w->style)};
  }
  // The message may destroy the window, so the handle is kept for the check afterwards; callers
  // too must look the window up again before using it.
  Hwnd h = w->self;
  deliver(w, WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(mmi), true);
  // The window manager keeps the user's own resizing within them too.
  if (get(h) && !(w->style & WS_CHILD)) backend().surface_set_limits(h, mmi->min_track_size, mmi->max_track_size);
}

// Descends to the deepest match, and the first child hit in front to back order wins. Hidden and
// disabled children are passed over, so their area belongs to what lies behind them or to the
// parent.
static Hwnd child_at(WindowRec* w, Point screen) {
  for (Hwnd c : w->children) {
    WindowRec* cw = get(c);
    if (!cw || !(cw->style & WS_VISIBLE) || (cw->style & WS_DISABLED)) continue;
    Point o = frame_origin_on_screen(cw);
    Rect f{o.x, o.y, int_saturate(int64_t{o.x} + cw->rect.width()), int_saturate(int64_t{o.y} + cw->rect.height())};
    if (f.contains(screen)) return child_at(cw, screen);
  }
  return w->self;
}

Hwnd window_behind(WindowRec* w, Point screen) {
  auto& sib = siblings_of(w);
  auto it = std::find(sib.begin(), sib.end(), w->self);
  if (it == sib.end()) return 0;
  // The search begins just past w, so w is never its own answer.
  for (++it; it != sib.end(); ++it) {
    WindowRec* s = get(*it);
    if (!s || !(s->style & WS_VISIBLE) || (s->style & WS_DISABLED) || s->iconic) continue;
    Point o = frame_origin_on_screen(s);
    if (Rect{o.x, o.y, o.x + s->rect.width(), o.y + s->rect.height()}.contains(screen)) return child_at(s, screen);
  }
  return 0;
}

}  // namespace win

using namespace win;

int system_metric(int index) {
  Rect scr = backend().screen();
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
      return scr.width();
    case SM_CYSCREEN:
      return scr.height();
    // Only the caption is taken off the screen height; the full-screen width is the whole screen
    // width.
    case SM_CYFULLSCREEN:
      return scr.height() - metric_value(SM_CYCAPTION);
    default:
      return metric_value(index);
  }
}

// The reverse of client_from_frame, except that scroll bars are not added. With a thick frame, a
// caption and a menu, (0, 0, 200, 100) becomes (-4, -42, 204, 104).
Rect window_adjust_rect(Rect r, uint32_t style, bool has_menu, uint32_t exstyle) {
  r = rect_clamp(r);
  int b = frame_border(style, exstyle);
  return {r.left - b, r.top - b - frame_caption(style) - (has_menu ? metric_value(SM_CYMENU) : 0),
          r.right + b, r.bottom + b};
}

Rect window_get_rect(Hwnd h) {
  WindowRec* w = get(h);
  if (!w) return {};
  Point o = frame_origin_on_screen(w);
  return {o.x, o.y, int_saturate(int64_t{o.x} + w->rect.width()), int_saturate(int64_t{o.y} + w->rect.height())};
}

Rect window_get_client_rect(Hwnd h) {
  WindowRec* w = get(h);
  // A minimised window reports an empty client area, whatever its record still holds.
  if (!w || w->iconic) return {};
  return {0, 0, w->client.width(), w->client.height()};
}

Point window_client_to_screen(Hwnd h, Point p) {
  WindowRec* w = get(h);
  // An unknown handle leaves the point unchanged.
  if (!w) return p;
  Point o = client_origin_on_screen(w);
  return {int_saturate(int64_t{p.x} + o.x), int_saturate(int64_t{p.y} + o.y)};
}

Point window_screen_to_client(Hwnd h, Point p) {
  WindowRec* w = get(h);
  if (!w) return p;
  Point o = client_origin_on_screen(w);
  return {int_saturate(int64_t{p.x} - o.x), int_saturate(int64_t{p.y} - o.y)};
}

bool window_is_visible(Hwnd h) {
  WindowRec* w = get(h);
  if (!w) return false;
  for (; w; w = get(w->parent))
    if (!(w->style & WS_VISIBLE)) return false;
  return true;
}

bool window_is_iconic(Hwnd h) {
  WindowRec* w = get(h);
  return w && w->iconic;
}

bool window_is_zoomed(Hwnd h) {
  WindowRec* w = get(h);
  return w && w->zoomed;
}

Hwnd window_from_point(Point screen) {
  for (Hwnd t : state().tops) {
    WindowRec* w = get(t);
    // Disabled windows are not skipped here: mouse_target relies on getting them, so that a
    // disabled top-level window swallows the click instead of passing it to the one behind.
    if (!w || !(w->style & WS_VISIBLE) || w->iconic) continue;
    if (window_get_rect(t).contains(screen)) return child_at(w, screen);
  }
  return 0;
}

// Looks one level down only, and finds hidden and disabled children too. Child frames are already
// in the parent's client coordinates, so no conversion is needed. A point outside the client area
// gives 0, and one that hits no child gives the parent.
Hwnd window_child_from_point(Hwnd parent, Point client) {
  WindowRec* w = get(parent);
  if (!w) return 0;
  if (!Rect{0, 0, w->client.width(), w->client.height()}.contains(client)) return 0;
  for (Hwnd c : w->children) {
    WindowRec* cw = get(c);
    if (cw && cw->rect.contains(client)) return c;
  }
  return parent;
}

}  // namespace plat
