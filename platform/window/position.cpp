// Moving, sizing, stacking, showing and hiding windows. A change that
// changes nothing sends nothing and repaints nothing; a real change sends
// WM_SIZE and/or WM_MOVE and repaints what it uncovered and the window.
#include <algorithm>

#include "platform/window/internal.h"

namespace plat {
namespace win {

// The list runs from topmost to bottom and is returned live, so a caller that needs the order from
// before a restack must copy it first. A window whose parent handle finds nothing belongs to the
// top-level list.
std::vector<Hwnd>& siblings_of(WindowRec* w) {
  WindowRec* p = get(w->parent);
  return p ? p->children : state().tops;
}

// Windows without a framebuffer of their own are skipped. Hidden outranks minimized: an iconic
// window lacking WS_VISIBLE is reported as hidden.
void configure_surface(WindowRec* w) {
  if (!w->fb) return;
  SurfaceShow show = !(w->style & WS_VISIBLE) ? SurfaceShow::hidden
                     : w->iconic              ? SurfaceShow::minimized
                                              : SurfaceShow::shown;
  backend().surface_configure(w->self, w->rect, show);
}

// The window is taken out before its new neighbour is searched for, so the position found is valid
// for the insert. With A, B, C, moving A after C leaves B, C and then gives B, C, A. If the
// neighbour is not among the siblings, the window goes to the bottom.
static void restack(WindowRec* w, Hwnd after) {
  auto& v = siblings_of(w);
  auto self = std::find(v.begin(), v.end(), w->self);
  if (self == v.end()) return;
  v.erase(self);
  if (after == HWND_TOP) {
    v.insert(v.begin(), w->self);
  } else if (after == HWND_BOTTOM) {
    v.push_back(w->self);
  } else {
    auto it = std::find(v.begin(), v.end(), after);
    v.insert(it == v.end() ? v.end() : it + 1, w->self);
  }
}

// The WM_SIZE handler may destroy the window, hence the second lookup before WM_MOVE. Both
// messages describe the client area, not the frame.
static void send_size_move(WindowRec* w, bool sized, bool moved) {
  Hwnd h = w->self;
  if (sized) {
    WParam kind = w->iconic ? SIZE_MINIMIZED : w->zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED;
    LParam lp = w->iconic ? 0 : make_lparam(w->client.width(), w->client.height());
    deliver(w, WM_SIZE, kind, lp, true);
  }
  if (moved && (w = get(h)))
    deliver(w, WM_MOVE, 0, make_point_lparam(w->client.left, w->client.top), true);
}

// Returns false both for a refused size and for no change. Handlers run in the last step, so
// callers must look w up again before using it.
static bool apply_pos(WindowRec* w, Rect nr, unsigned flags) {
  // A framebuffer past the limits is refused: the window keeps its size.
  if (w->fb && !surface_size_allowed(nr.width(), nr.height())) return false;
  Rect old = w->rect;
  bool sized = nr.width() != old.width() || nr.height() != old.height();
  Rect old_client = w->client;
  w->rect = nr;
  w->client = client_from_frame(w->style, w->exstyle, has_menu_bar(w), nr);
  bool client_moved = w->client.left != old_client.left || w->client.top != old_client.top;
  bool client_sized = w->client.width() != old_client.width() ||
                      w->client.height() != old_client.height();
  // The client area can change while the frame stays put, for instance when has_menu_bar answers
  // differently than before, so equal frames alone do not end the call.
  if (nr == old && !client_moved && !client_sized) return false;
  if (w->fb && sized) w->fb->resize(nr.width(), nr.height());
  bool was_shown = shown(w);
  // A child shares its top-level window's framebuffer, so a move must repaint what it left and
  // where it went. A top-level window that only moves keeps its pixels and needs no repaint.
  if (w->parent) {
    if (was_shown && !(flags & SWP_NOREDRAW)) {
      paint_uncover(w, old, nr);
      invalidate_tree(w);
    }
  } else if (sized) {
    invalidate_tree(w);  // the framebuffer was made anew
  }
  configure_surface(w);
  send_size_move(w, client_sized || sized, client_moved || nr.left != old.left || nr.top != old.top);
  return true;
}

// WM_SHOWWINDOW goes out before the style bit changes, so the handler still sees the old
// visibility.
static void show_change(WindowRec* w, bool show) {
  Hwnd h = w->self;
  deliver(w, WM_SHOWWINDOW, show ? 1 : 0, 0, true);
  if (!(w = get(h))) return;
  if (show) {
    w->style |= WS_VISIBLE;
    invalidate_tree(w);
  } else {
    w->style &= ~WS_VISIBLE;
    // WS_VISIBLE is already cleared, so invalidating the parent passes over this window. The empty
    // new rectangle makes its whole old area count as uncovered.
    if (w->parent) paint_uncover(w, w->rect, {});
    if (state().active == h) activate_next(w);
    if (!(w = get(h))) return;
  }
  configure_surface(w);
}

// The frame rectangle is left alone; only the flag changes, and it is set first so that WM_SIZE
// reports the new state.
static void set_iconic(WindowRec* w, bool iconic) {
  if (w->iconic == iconic) return;
  Hwnd h = w->self;
  w->iconic = iconic;
  if (iconic && state().active == h) activate_next(w);
  if (!(w = get(h))) return;
  if (!iconic) invalidate_tree(w);
  configure_surface(w);
  send_size_move(w, true, false);
}

static Rect maximised_frame(WindowRec* w) {
  MinMaxInfo mmi;
  send_minmax(w, &mmi);
  Point at = point_clamp(mmi.max_position), size = point_clamp(mmi.max_size);
  return {at.x, at.y, at.x + size.x, at.y + size.y};
}

}  // namespace win

using namespace win;

bool window_set_pos(Hwnd h, Hwnd after, int x, int y, int cx, int cy, unsigned flags) {
  WindowRec* w = get(h);
  if (!w) return false;
  x = coord_clamp(x), y = coord_clamp(y), cx = coord_clamp(cx), cy = coord_clamp(cy);
  // Tested before restacking, so a refused size leaves the stacking order untouched too.
  if (w->fb && !(flags & SWP_NOSIZE) && !surface_size_allowed(cx, cy)) return false;
  if (!(flags & SWP_NOZORDER)) {
    bool repaint = w->parent && shown(w) && !(flags & SWP_NOREDRAW);
    std::vector<Hwnd> before;
    if (repaint) before = siblings_of(w);
    restack(w, after);
    if (repaint) paint_restack(w, before);
  }
  Rect nr = w->rect;
  if (!(flags & SWP_NOMOVE)) nr = rect_offset(nr, x - nr.left, y - nr.top);
  if (!(flags & SWP_NOSIZE)) {
    // A negative size becomes zero: left 10 with cx -5 gives right 10.
    nr.right = nr.left + std::max(cx, 0);
    nr.bottom = nr.top + std::max(cy, 0);
  }
  apply_pos(w, nr, flags);
  // The result of apply_pos is ignored because an unchanged position must still allow showing,
  // hiding and activation.
  if (!(w = get(h))) return true;
  if ((flags & SWP_SHOWWINDOW) && !(w->style & WS_VISIBLE)) show_change(w, true);
  if (!(w = get(h))) return true;
  if ((flags & SWP_HIDEWINDOW) && (w->style & WS_VISIBLE)) show_change(w, false);
  if (!(flags & SWP_NOACTIVATE) && (w = get(h)) && !w->parent && (w->style & WS_VISIBLE) &&
      state().active != h)
    window_set_active(h);
  return true;
}

bool window_move(Hwnd h, int x, int y, int width, int height, bool repaint) {
  return window_set_pos(h, 0, x, y, width, height,
                        SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0u : unsigned{SWP_NOREDRAW}));
}

// Returns whether the window was visible before the call, not whether the command succeeded.
bool window_show(Hwnd h, int cmd) {
  WindowRec* w = get(h);
  if (!w) return false;
  bool was = (w->style & WS_VISIBLE) != 0;
  bool activate = false;
  switch (cmd) {
    case SW_HIDE:
      if (was) show_change(w, false);
      return was;
    case SW_SHOWMINIMIZED:
    case SW_MINIMIZE:
    case SW_SHOWMINNOACTIVE:
      // Only a normal frame is saved: minimizing a maximized window keeps the earlier restore
      // rectangle.
      if (!w->iconic && !w->zoomed) w->restore = w->rect;
      if (!was) show_change(w, true);
      if ((w = get(h))) set_iconic(w, true);
      return was;
    case SW_SHOWMAXIMIZED:
      if (!w->zoomed) {
        if (!w->iconic) w->restore = w->rect;
        // Both flags are set before apply_pos so that its WM_SIZE carries SIZE_MAXIMIZED.
        w->zoomed = true;
        w->iconic = false;
        Rect f = maximised_frame(w);
        if ((w = get(h))) apply_pos(w, f, 0);
      }
      activate = true;
      break;
    case SW_SHOWNORMAL:
    case SW_RESTORE:
      if (w->iconic || w->zoomed) {
        bool zoomed = w->zoomed;
        w->zoomed = false;
        if (w->iconic) set_iconic(w, false);
        if (zoomed && (w = get(h))) apply_pos(w, w->restore, 0);
      }
      activate = true;
      break;
    case SW_SHOW:
      activate = true;
      break;
    default:  // SW_SHOWNOACTIVATE, SW_SHOWNA
      break;
  }
  if (!(w = get(h))) return was;
  // Sizing came first, so a hidden window appears at its final size.
  if (!(w->style & WS_VISIBLE)) show_change(w, true);
  if (activate && (w = get(h)) && !w->parent && !(w->style & WS_CHILD)) window_set_active(h);
  return was;
}

// SWP_NOACTIVATE is not passed, so a visible top-level window is also activated.
bool window_bring_to_top(Hwnd h) {
  return window_set_pos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

}  // namespace plat
