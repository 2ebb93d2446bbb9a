// Scroll bars: one engine for a window's own two bars and the "SCROLLBAR"
// control. It keeps the range and the position, draws the bar, and turns a
// press into notifications, sent to whoever owns the bar (the window for
// its own bars, the parent for a control), nested in the call that got the
// press. The bar never moves itself: its owner sets the position.
#include <algorithm>

#include "platform/controls/internal.h"
#include "platform/controls/style.h"

namespace plat {
namespace ctl {
namespace {

using win::ScrollState;
using win::WindowRec;

// Repeats are timed with a window timer of an id programs leave alone.
constexpr uint16_t kRepeatTimer = 0xFFF0;

// What a point on a bar is over.
using Part = StyleBarPart;
constexpr Part kNone = Part::none, kArrow1 = Part::arrow1, kArrow2 = Part::arrow2;
constexpr Part kShaftBefore = Part::shaft_before, kShaftAfter = Part::shaft_after, kThumb = Part::thumb;

struct Geometry {
  Rect bar;
  bool vertical = true;
  Rect arrow1, arrow2, thumb;
  int shaft_start = 0, shaft_end = 0, thumb_len = 0;
};

// The press being followed, so that drawing shows it.
struct Tracking {
  Hwnd h = 0;
  int bar = -1;
  Part pushed = kNone;
  bool dragging = false;
  int drag_pos = 0;
};
Tracking g_track;

LResult scrollbar_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp);

bool valid_bar(WindowRec* w, int bar) {
  if (!w || bar < SB_HORZ || bar > SB_CTL) return false;
  return bar != SB_CTL || w->proc == scrollbar_proc || w->cls->wc.proc == scrollbar_proc;
}

uint32_t style_bit(int bar) { return bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL; }
bool bar_shown(const WindowRec* w, int bar) { return bar == SB_CTL || (w->style & style_bit(bar)); }
bool is_vertical(const WindowRec* w, int bar) {
  return bar == SB_VERT || (bar == SB_CTL && (w->style & SBS_VERT));
}
bool empty_range(const ScrollState& s) { return s.max <= s.min; }

int clamp_pos(const ScrollState& s, int pos) { return empty_range(s) ? s.min : std::clamp(pos, s.min, s.max); }

// Where a bar is: a window's own bars in window coordinates, overlapping
// the frame lines around them by one pixel so no line is drawn twice; a
// control fills its client area.
Rect bar_rect(const WindowRec* w, int bar) {
  if (bar == SB_CTL) return {0, 0, w->client.width(), w->client.height()};
  Rect c = rect_offset(w->client, -w->rect.left, -w->rect.top);
  if (bar == SB_VERT) return {c.right, c.top - 1, c.right + system_metric(SM_CXVSCROLL) + 1, c.bottom + 1};
  return {c.left - 1, c.bottom, c.right + 1, c.bottom + system_metric(SM_CYHSCROLL) + 1};
}

Geometry geometry(const WindowRec* w, int bar, int pos) {
  Geometry g;
  g.bar = bar_rect(w, bar);
  g.vertical = is_vertical(w, bar);
  const Rect& b = g.bar;
  int start = g.vertical ? b.top : b.left, end = g.vertical ? b.bottom : b.right;
  int thick = g.vertical ? b.width() : b.height();
  int arrow = std::min(thick, (end - start) / 2);
  auto span = [&](int from, int to) {
    return g.vertical ? Rect{b.left, from, b.right, to} : Rect{from, b.top, to, b.bottom};
  };
  g.arrow1 = span(start, start + arrow);
  g.arrow2 = span(end - arrow, end);
  // The shaft overlaps the arrows' frames by a pixel, as the thumb does.
  g.shaft_start = start + arrow - 1;
  g.shaft_end = end - arrow + 1;
  g.thumb_len = thick;
  const ScrollState& s = w->scroll[bar];
  int room = g.shaft_end - g.shaft_start - g.thumb_len;
  if (!s.disabled && !empty_range(s) && room >= 0) {
    // In 64 bits: a range may span the whole of int.
    int at = g.shaft_start + static_cast<int>((int64_t{clamp_pos(s, pos)} - s.min) * room / (int64_t{s.max} - s.min));
    g.thumb = span(at, at + g.thumb_len);
  }
  return g;
}

Part hit(const Geometry& g, Point p) {
  if (!g.bar.contains(p)) return kNone;
  if (g.arrow1.contains(p)) return kArrow1;
  if (g.arrow2.contains(p)) return kArrow2;
  if (g.thumb.empty()) return kNone;
  if (g.thumb.contains(p)) return kThumb;
  int along = g.vertical ? p.y : p.x;
  return along < (g.vertical ? g.thumb.top : g.thumb.left) ? kShaftBefore : kShaftAfter;
}

// The position a thumb dragged to `along` (its leading edge) stands for.
int drag_position(const WindowRec* w, int bar, const Geometry& g, int along) {
  const ScrollState& s = w->scroll[bar];
  int room = g.shaft_end - g.shaft_start - g.thumb_len;
  if (room <= 0 || empty_range(s)) return s.min;
  long long range = static_cast<long long>(s.max) - s.min;
  long long off = std::clamp(along - g.shaft_start, 0, room);
  return s.min + static_cast<int>((off * range + room / 2) / room);
}

void paint_bar(WindowRec* w, int bar, uint32_t dc, uint32_t shaft_brush) {
  bool tracked = g_track.h == w->self && g_track.bar == bar;
  int pos = tracked && g_track.dragging ? g_track.drag_pos : w->scroll[bar].pos;
  Geometry g = geometry(w, bar, pos);
  StyleScrollBar look;
  look.bar = g.bar;
  look.arrow1 = g.arrow1;
  look.arrow2 = g.arrow2;
  look.thumb = g.thumb;
  look.vertical = g.vertical;
  look.pushed = tracked && g_track.pushed != kThumb ? g_track.pushed : kNone;
  look.disabled = w->scroll[bar].disabled || (w->style & WS_DISABLED);
  look.shaft_brush = shaft_brush;
  style_scroll_bar(dc, look);
}

void paint_control(Hwnd h, uint32_t dc) {
  uint32_t brush = control_color(h, dc, CTLCOLOR_SCROLLBAR);
  if (WindowRec* w = win::get(h)) paint_bar(w, SB_CTL, dc, brush);
}

// Draws a bar now (it may be moving under a press, with no paint to come).
void redraw_bar(Hwnd h, int bar) {
  WindowRec* w = win::get(h);
  if (!w || !win::shown(w) || !bar_shown(w, bar)) return;
  if (bar == SB_CTL) {
    ControlDc dc(h);
    if (dc.dc()) paint_control(h, dc.dc());
    return;
  }
  uint32_t dc = window_get_window_dc(h);
  if (!dc) return;
  paint_bar(w, bar, dc, style_sys_brush(COLOR_SCROLLBAR));
  window_release_dc(h, dc);
}

// A window bar appears or goes; its strip joins or leaves the client area.
void set_bar_visible(Hwnd h, int bar, bool show) {
  WindowRec* w = win::get(h);
  if (!w || bar == SB_CTL || bar_shown(w, bar) == show) return;
  w->style ^= style_bit(bar);
  window_set_pos(h, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  if (!(w = win::get(h))) return;
  win::invalidate_frame(w);
  window_invalidate(h, nullptr, true);
}

// The capture, the repeat timer and the pressed look, for one press; all
// undone however the loop ends. Unwinding only invalidates: it sends nothing.
class TrackScope {
 public:
  TrackScope(Hwnd h, int bar) : saved_(g_track), h_(h), bar_(bar) {
    g_track = Tracking{h, bar};
    window_set_capture(h);
  }
  ~TrackScope() {
    g_track = saved_;
    WindowRec* w = win::get(h_);
    if (!w) return;
    timer_kill(h_, kRepeatTimer);
    if (window_get_capture() == h_) window_release_capture();
    if (bar_ == SB_CTL)
      window_invalidate(h_, nullptr, false);
    else
      win::invalidate_frame(w);
  }
  TrackScope(const TrackScope&) = delete;
  TrackScope& operator=(const TrackScope&) = delete;

 private:
  Tracking saved_;
  Hwnd h_;
  int bar_;
};

class Tracker {
 public:
  Tracker(Hwnd h, int bar, const Geometry& g) : h_(h), bar_(bar), vertical_(g.vertical) {
    target_ = bar == SB_CTL ? window_get_parent(h) : h;
    ctl_ = bar == SB_CTL ? static_cast<uint16_t>(h) : 0;
  }

  void run(Point p, Part part) {
    // A press handled after its button went up is one step and no more:
    // the button as it is now, not as the press found it, decides.
    bool held = key_async_state(VK_LBUTTON) < 0;
    TrackScope scope(h_, bar_);
    part_ = part;
    last_ = p;
    if (part == kThumb) {
      Geometry g = now();
      grab_ = along(p) - (vertical_ ? g.thumb.top : g.thumb.left);
      g_track.dragging = true;
      g_track.pushed = kThumb;
      g_track.drag_pos = win::get(h_)->scroll[bar_].pos;
    } else {
      g_track.pushed = part;
      redraw_bar(h_, bar_);
      if (!step()) return;
    }
    if (held && !loop()) return;
    finish();
  }

 private:
  int along(Point p) const { return vertical_ ? p.y : p.x; }
  Geometry now() const {
    WindowRec* w = win::get(h_);
    return geometry(w, bar_, w->scroll[bar_].pos);
  }
  int pos() const { return win::get(h_)->scroll[bar_].pos; }

  // Answers whether the bar is still there to go on with.
  bool send(uint16_t code, int pos) {
    msg_send(target_, vertical_ ? WM_VSCROLL : WM_HSCROLL, code,
             make_lparam(static_cast<uint16_t>(pos), ctl_));
    return window_is(h_);
  }

  bool step() {
    static const uint16_t kCodes[] = {0, SB_LINEUP, SB_LINEDOWN, SB_PAGEUP, SB_PAGEDOWN};
    return send(kCodes[static_cast<int>(part_)], pos());
  }

  Point bar_point(Point screen) const {
    if (bar_ == SB_CTL) return window_screen_to_client(h_, screen);
    Point o = win::frame_origin_on_screen(win::get(h_));
    return {screen.x - o.x, screen.y - o.y};
  }

  bool on_move(Point p) {
    last_ = p;
    if (part_ == kThumb) {
      Geometry g = now();
      int np = drag_position(win::get(h_), bar_, g, along(p) - grab_);
      if (np == g_track.drag_pos) return true;
      g_track.drag_pos = np;
      redraw_bar(h_, bar_);
      return send(SB_THUMBTRACK, np);
    }
    Part shown = hit(now(), p) == part_ ? part_ : kNone;
    if (shown != g_track.pushed) {
      g_track.pushed = shown;
      redraw_bar(h_, bar_);
    }
    return true;
  }

  // Arrows and the shaft repeat while the pointer stays on what was
  // pressed (for the shaft: on that side of the thumb, wherever it is now).
  bool on_repeat() {
    timer_set(h_, kRepeatTimer, kScrollRepeatInterval);
    if (part_ == kThumb) return true;
    bool over = hit(now(), last_) == part_;
    if (g_track.pushed != (over ? part_ : kNone)) {
      g_track.pushed = over ? part_ : kNone;
      redraw_bar(h_, bar_);
    }
    return !over || step();
  }

  // Until the button comes up; false when the bar went away meanwhile.
  bool loop() {
    timer_set(h_, kRepeatTimer, kScrollRepeatDelay);
    for (;;) {
      if (window_get_capture() != h_) return true;
      // What the mouse did before the capture was taken came to the
      // window's frame: it goes first.
      Msg m;
      if (!msg_peek(&m, h_, WM_NCMOUSEMOVE, WM_NCMBUTTONDBLCLK, PM_REMOVE))
        msg_get(&m, h_, WM_TIMER, WM_MOUSELAST);
      if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) return true;
      bool alive = true;
      if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE)
        alive = on_move(bar_point(m.pt));
      else if (m.message == WM_TIMER && m.wparam == kRepeatTimer)
        alive = on_repeat();
      else if (m.message >= WM_TIMER && m.message < WM_MOUSEFIRST)
        msg_dispatch(m);
      if (!alive || !window_is(h_)) return false;
    }
  }

  void finish() {
    if (part_ == kThumb && !send(SB_THUMBPOSITION, g_track.drag_pos)) return;
    g_track.pushed = kNone;
    g_track.dragging = false;
    redraw_bar(h_, bar_);
    if (window_is(h_)) send(SB_ENDSCROLL, pos());
  }

  Hwnd h_, target_ = 0;
  int bar_;
  bool vertical_;
  uint16_t ctl_ = 0;
  Part part_ = kNone;
  int grab_ = 0;
  Point last_;
};

void track(Hwnd h, int bar, Point p) {
  WindowRec* w = win::get(h);
  if (!w || w->scroll[bar].disabled) return;
  Geometry g = geometry(w, bar, w->scroll[bar].pos);
  Part part = hit(g, p);
  if (part == kNone) return;
  Tracker(h, bar, g).run(p, part);
}

// The keys of a focused control, and what each one asks for.
int key_code(WParam vk) {
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
      return SB_LINEUP;
    case VK_DOWN:
    case VK_RIGHT:
      return SB_LINEDOWN;
    case VK_PRIOR:
      return SB_PAGEUP;
    case VK_NEXT:
      return SB_PAGEDOWN;
    case VK_HOME:
      return SB_TOP;
    case VK_END:
      return SB_BOTTOM;
    default:
      return -1;
  }
}

LResult on_key(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  int code = key_code(wp);
  if (code < 0) return window_def_proc(h, msg, wp, lp);
  WindowRec* w = win::get(h);
  Hwnd parent = window_get_parent(h);
  uint32_t notify = is_vertical(w, SB_CTL) ? WM_VSCROLL : WM_HSCROLL;
  uint16_t sent = msg == WM_KEYDOWN ? static_cast<uint16_t>(code) : uint16_t{SB_ENDSCROLL};
  msg_send(parent, notify, sent, make_lparam(static_cast<uint16_t>(w->scroll[SB_CTL].pos), static_cast<uint16_t>(h)));
  return 0;
}

LResult on_press(Hwnd h, LParam lp) {
  if ((control_style(h) & WS_TABSTOP) && window_get_focus() != h) window_set_focus(h);
  if (window_is(h)) track(h, SB_CTL, Point{lparam_x(lp), lparam_y(lp)});
  return 0;
}

LResult scrollbar_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  LResult r = 0;
  if (control_common_message(h, msg, wp, lp, &r)) return r;
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PaintScope ps(h);
      if (ps.dc()) paint_control(h, ps.dc());
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return on_press(h, lp);
    case WM_KEYDOWN:
    case WM_KEYUP:
      return on_key(h, msg, wp, lp);
    default:
      return window_def_proc(h, msg, wp, lp);
  }
}

}  // namespace

void scrollbar_register() { control_class_register("SCROLLBAR", scrollbar_proc, kCommonExtra); }

void scroll_paint_window_bars(WindowRec* w, uint32_t dc) {
  Rect c = rect_offset(w->client, -w->rect.left, -w->rect.top);
  bool both = bar_shown(w, SB_VERT) && bar_shown(w, SB_HORZ);
  if (both)
    style_scroll_corner(dc, Rect{c.right, c.bottom, c.right + system_metric(SM_CXVSCROLL),
                                 c.bottom + system_metric(SM_CYHSCROLL)});
  for (int bar : {SB_VERT, SB_HORZ})
    if (bar_shown(w, bar)) paint_bar(w, bar, dc, style_sys_brush(COLOR_SCROLLBAR));
}

bool scroll_window_message(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  if (msg != WM_NCLBUTTONDOWN && msg != WM_NCLBUTTONDBLCLK) return false;
  if (wp != HTHSCROLL && wp != HTVSCROLL) return false;
  WindowRec* w = win::get(h);
  if (!w) return true;
  Point o = win::frame_origin_on_screen(w);
  track(h, wp == HTVSCROLL ? SB_VERT : SB_HORZ, Point{lparam_x(lp) - o.x, lparam_y(lp) - o.y});
  return true;
}

void scroll_set_state_shown(Hwnd h, int bar, int min, int max, int pos, bool disabled) {
  WindowRec* w = win::get(h);
  if (!valid_bar(w, bar)) return;
  ScrollState& s = w->scroll[bar];
  s.min = min;
  s.max = max;
  s.pos = clamp_pos(s, pos);
  s.disabled = disabled;
  if (!bar_shown(w, bar)) set_bar_visible(h, bar, true);
  else redraw_bar(h, bar);
}

}  // namespace ctl

using namespace ctl;

bool scroll_set_range(Hwnd h, int bar, int min, int max, bool redraw) {
  WindowRec* w = win::get(h);
  if (!valid_bar(w, bar)) return false;
  ScrollState& s = w->scroll[bar];
  s.min = min;
  s.max = max;
  s.pos = clamp_pos(s, s.pos);
  s.disabled = false;
  bool show = !empty_range(s);
  if (bar != SB_CTL && bar_shown(w, bar) != show)
    set_bar_visible(h, bar, show);
  else if (redraw)
    redraw_bar(h, bar);
  return true;
}

bool scroll_get_range(Hwnd h, int bar, int* min, int* max) {
  WindowRec* w = win::get(h);
  if (!valid_bar(w, bar)) return false;
  if (min) *min = w->scroll[bar].min;
  if (max) *max = w->scroll[bar].max;
  return true;
}

int scroll_set_pos(Hwnd h, int bar, int pos, bool redraw) {
  WindowRec* w = win::get(h);
  if (!valid_bar(w, bar)) return 0;
  ScrollState& s = w->scroll[bar];
  int old = s.pos;
  s.pos = clamp_pos(s, pos);
  if (redraw && s.pos != old) redraw_bar(h, bar);
  return old;
}

int scroll_get_pos(Hwnd h, int bar) {
  WindowRec* w = win::get(h);
  return valid_bar(w, bar) ? w->scroll[bar].pos : 0;
}

bool scroll_show(Hwnd h, int bar, bool show) {
  WindowRec* w = win::get(h);
  if (!valid_bar(w, bar)) return false;
  if (bar == SB_CTL)
    window_show(h, show ? SW_SHOWNA : SW_HIDE);
  else
    set_bar_visible(h, bar, show);
  return true;
}

}  // namespace plat
