// X events turned into the window module's input, queued until it pulls
// them, and the wait on the connection.
#include <poll.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <algorithm>
#include <cstdio>

#include "platform/bus.h"
#include "platform/window.h"
#include "platform/x11/x11.h"
#include "platform/x11/x11_backend.h"

namespace plat {

using Kind = BackendEvent::Kind;

// Event times on our clock: the server's clock moved to ours, never ahead
// of now (so double clicks are timed by the server's stamps).
void X11Backend::emit(BackendEvent e, unsigned long xtime) {
  uint32_t now = now_ms();
  if (xtime) {
    long t = static_cast<long>(xtime) + clock_offset_;
    if (!clock_synced_ || t > static_cast<long>(now)) {
      clock_offset_ = static_cast<long>(now) - static_cast<long>(xtime);
      clock_synced_ = true;
      t = now;
    }
    e.time = static_cast<uint32_t>(t);
  } else {
    e.time = now;
  }
  if (!e.time) e.time = 1;  // 0 would read as "now"
  events_.push_back(e);
}

// Where the layer thinks the window is, not where a manager's frame put it.
static Point x11_screen_point(Rect frame, int x, int y) {
  return {frame.left + x, frame.top + y};
}

void X11Backend::on_button(XButtonEvent& ev, Shown& s) {
  static const int kButtons[4] = {-1, 0, 2, 1};  // X: 1 left, 2 middle, 3 right
  if (ev.button < 1 || ev.button > 3) return;  // wheels: that era had none
  BackendEvent e;
  e.kind = ev.type == ButtonPress ? Kind::button_down : Kind::button_up;
  e.button = static_cast<uint8_t>(kButtons[ev.button]);
  e.pt = x11_screen_point(s.frame, ev.x, ev.y);
  emit(e, ev.time);
}

void X11Backend::on_configure(XConfigureEvent& ev, uint32_t id, Shown& s) {
  int x = ev.x, y = ev.y;
  ::Window child;
  if (!ev.send_event)  // a reparenting manager: ours are relative to its frame
    XTranslateCoordinates(dpy_, s.xw, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
  Rect got{x, y, x + ev.width, y + ev.height};
  auto mine = std::find(s.asked.begin(), s.asked.end(), got);
  if (mine != s.asked.end()) {
    s.asked.erase(s.asked.begin(), mine + 1);
    return;
  }
  // A manager that changed our request answers it with its own geometry:
  // the last such answer is what the window now is.
  if (!s.asked.empty()) {
    s.asked.pop_front();
    if (!s.asked.empty()) return;
  }
  BackendEvent e;
  e.window = id;
  if (got.left != s.frame.left || got.top != s.frame.top) {
    e.kind = Kind::wm_move;
    e.pt = {got.left, got.top};
    emit(e, 0);
  }
  if (got.width() != s.frame.width() || got.height() != s.frame.height()) {
    e.kind = Kind::wm_resize;
    e.width = got.width();
    e.height = got.height();
    emit(e, 0);
  }
  s.frame = got;
}

void X11Backend::translate(XEvent& ev) {
  if (ev.type == MappingNotify) {  // the user changed the keyboard layout
    XRefreshKeyboardMapping(&ev.xmapping);
    return;
  }
  if (clip_on_event(ev)) return;
  if (xkb_event_ >= 0 && ev.type == xkb_event_) {
    auto& xkb = reinterpret_cast<XkbEvent&>(ev);
    if (xkb.any.xkb_type == XkbIndicatorStateNotify) sync_locks(xkb.indicators.state);
    return;
  }
  uint32_t id = 0;
  Shown* s = find(ev.xany.window, &id);
  if (!s) return;
  BackendEvent e;
  e.window = id;
  switch (ev.type) {
    case Expose: {
      // The framebuffer holds every pixel: exposed parts come back from it.
      Rect r{ev.xexpose.x, ev.xexpose.y, ev.xexpose.x + ev.xexpose.width, ev.xexpose.y + ev.xexpose.height};
      push(*s, r);
      return;
    }
    case MotionNotify:
    case EnterNotify: {
      e.kind = Kind::mouse_move;
      int x = ev.type == MotionNotify ? ev.xmotion.x : ev.xcrossing.x;
      int y = ev.type == MotionNotify ? ev.xmotion.y : ev.xcrossing.y;
      e.pt = x11_screen_point(s->frame, x, y);
      return emit(e, ev.type == MotionNotify ? ev.xmotion.time : ev.xcrossing.time);
    }
    case ButtonPress:
    case ButtonRelease:
      return on_button(ev.xbutton, *s);
    case KeyPress:
    case KeyRelease:
      return on_key(ev.xkey, ev.type == KeyPress);
    case ConfigureNotify:
      return on_configure(ev.xconfigure, id, *s);
    case MapNotify:
    case UnmapNotify:
      return on_map(ev, id, *s);
    case FocusIn:
      if (ev.xfocus.detail == NotifyPointer || ev.xfocus.detail == NotifyInferior) return;
      if (s->ic) XSetICFocus(s->ic);
      focus_lost_ = false;
      e.kind = Kind::wm_focus;
      return emit(e, 0);
    case FocusOut:
      if (ev.xfocus.detail == NotifyPointer || ev.xfocus.detail == NotifyInferior) return;
      if (ev.xfocus.mode == NotifyGrab || ev.xfocus.mode == NotifyUngrab) return;
      if (s->ic) XUnsetICFocus(s->ic);
      focus_lost_ = true;
      return;
    case SelectionNotify:
      return dnd_on_selection(ev.xselection, *s);
    case ClientMessage:
      dnd_on_message(ev.xclient, id, *s);
      if (ev.xclient.message_type == wm_protocols_ &&
          static_cast<Atom>(ev.xclient.data.l[0]) == wm_delete_) {
        e.kind = Kind::wm_close;
        emit(e, 0);
      }
      return;
    default:
      return;
  }
}

bool X11Backend::poll_event(BackendEvent* out) {
  if (int n = x11_error_count(); n != errors_seen_) {
    std::fprintf(stderr, "zub: %d X protocol error(s)\n", n - errors_seen_);
    errors_seen_ = n;
  }
  push_damage(false);
  clip_expire();
  while (events_.empty() && alive() && XPending(dpy_) > 0) {
    XEvent ev;
    XNextEvent(dpy_, &ev);
    if (XFilterEvent(&ev, None)) continue;  // the input method's: a dead key, a compose step
    translate(ev);
  }
  // Focus went elsewhere and none of ours took it.
  if (events_.empty() && focus_lost_) {
    focus_lost_ = false;
    BackendEvent e;
    e.kind = Kind::wm_focus;
    emit(e, 0);
  }
  if (events_.empty()) return false;
  *out = events_.front();
  events_.pop_front();
  return true;
}

// Sleeps on the connection and the bus together: another program's
// message wakes us as input does.
bool X11Backend::wait_event(uint32_t timeout_ms) {
  if (!events_.empty() || focus_lost_) return true;
  if (!alive()) return false;
  push_damage(true);
  XFlush(dpy_);
  if (XPending(dpy_) > 0) return true;
  pollfd p[2] = {{ConnectionNumber(dpy_), POLLIN, 0}, {bus_fd(), POLLIN, 0}};
  int t = timeout_ms == kWaitForever ? -1 : static_cast<int>(std::min<uint32_t>(timeout_ms, 0x7FFFFFFF));
  int r = poll(p, p[1].fd >= 0 ? 2 : 1, t);
  if (r > 0 && p[1].fd >= 0 && (p[1].revents & POLLIN)) bus_note_readable();
  if (r > 0 && (p[0].revents & (POLLERR | POLLHUP | POLLNVAL)) && !(p[0].revents & POLLIN)) return false;
  return alive();
}

}  // namespace plat
