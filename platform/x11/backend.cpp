// Connection, windows and pixels of the X11 backend. Xlib's error handlers
// only count: nothing may throw through Xlib or call back into the window
// module, so a dead connection is noticed at the next pull.
#include <X11/Xatom.h>
#include <X11/XKBlib.h>
#include <X11/cursorfont.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>

#include "platform/ansi.h"
#include "platform/window.h"
#include "platform/x11/x11.h"
#include "platform/x11/x11_backend.h"

namespace plat {

// Gives each top-level window an X window that shows its framebuffer, with a map from the
// program's handles to X windows, frames and input contexts. x11_backend_create opens the display
// and checks the pixel format, then the constructor sets up atoms, input, clipboard and keyboard;
// the surface methods create, change and destroy the X windows. Errors reach the rest only through
// two process-wide values, a count and a flag for a lost connection. alive reads that flag, so
// requests can be skipped while client-side memory is still released.
static std::atomic<int> g_errors{0};
static std::atomic<bool> g_io_dead{false};

// Xlib's default handler ends the process on a protocol error, such as a request for a window
// already gone. Replacing it lets the program carry on.
static int x11_on_error(Display*, XErrorEvent*) {
  ++g_errors;
  return 0;
}

// Without this Xlib exits the process when the server goes away.
static void x11_on_io_exit(Display*, void*) { g_io_dead = true; }
// Xlib goes on to its exit handler when this returns, so both are needed: this one records the
// loss and the other keeps the process running.
static int x11_on_io_error(Display*) {
  g_io_dead = true;
  return 0;
}

int x11_error_count() { return g_errors; }

// The first two handlers hold for the whole process and are set once; the exit handler belongs to
// one display and is set for each new connection.
static void x11_install_handlers(Display* dpy) {
  static bool installed = false;
  if (!installed) {
    XSetErrorHandler(x11_on_error);
    XSetIOErrorHandler(x11_on_io_error);
    installed = true;
  }
  XSetIOErrorExitHandler(dpy, x11_on_io_exit, nullptr);
}

uint32_t x11_pixel(const X11PixelFormat& f, uint32_t rgb) {
  auto place = [](unsigned long mask, uint32_t v8) -> uint32_t {
    if (!mask) return 0;
    int shift = __builtin_ctzl(mask);
    int bits = __builtin_popcountl(mask);
    // Scales eight bits to the width of the mask. For green in 0x07E0 the shift is 5 and the width
    // 6, so 255 becomes 63 and lands as 0x07E0; a ten-bit mask would widen 255 to 1020.
    uint32_t v = bits >= 8 ? v8 << (bits - 8) : v8 >> (8 - bits);
    return static_cast<uint32_t>((static_cast<unsigned long>(v) << shift) & mask);
  };
  return place(f.red_mask, (rgb >> 16) & 255) | place(f.green_mask, (rgb >> 8) & 255) |
         place(f.blue_mask, rgb & 255);
}

// Depth counts only the bits that carry colour. A server may store depth 24 in 24 or 32 bits per
// pixel, so the storage size has to be asked for separately.
static bool x11_has_32bpp(Display* dpy, int depth) {
  int n = 0;
  XPixmapFormatValues* f = XListPixmapFormats(dpy, &n);
  bool ok = false;
  for (int i = 0; i < n; ++i)
    if (f[i].depth == depth && f[i].bits_per_pixel == 32) ok = true;
  if (f) XFree(f);
  return ok;
}

std::unique_ptr<Backend> x11_backend_create(const std::string& display, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return std::unique_ptr<Backend>();
  };
  // The flag outlives a backend, so one lost earlier would make this new connection look dead.
  g_io_dead = false;
  // A null name makes Xlib use the DISPLAY environment variable; XDisplayName resolves it the same
  // way for the error text.
  Display* dpy = XOpenDisplay(display.empty() ? nullptr : display.c_str());
  if (!dpy) return fail(std::string("cannot open X display ") + XDisplayName(display.empty() ? nullptr : display.c_str()));
  x11_install_handlers(dpy);
  XVisualInfo vi;
  if (!XMatchVisualInfo(dpy, DefaultScreen(dpy), 24, TrueColor, &vi) || !x11_has_32bpp(dpy, 24)) {
    XCloseDisplay(dpy);
    return fail("the X server has no 32-bit TrueColor visual");
  }
  // The backend owns the connection from here, and its destructor closes it.
  return std::make_unique<X11Backend>(dpy, vi.visual, vi.depth);
}

bool x11_backend_is(const Backend& b) { return dynamic_cast<const X11Backend*>(&b) != nullptr; }

// Zero means either another kind of backend or a window without an X window.
unsigned long x11_window_of(const Backend& b, uint32_t window) {
  auto* x = dynamic_cast<const X11Backend*>(&b);
  return x ? x->xwindow(window) : 0;
}

X11Backend::X11Backend(Display* dpy, Visual* visual, int depth)
    : dpy_(dpy), visual_(visual), depth_(depth), start_(std::chrono::steady_clock::now()) {
  format_ = {visual->red_mask, visual->green_mask, visual->blue_mask};
  ::Window root = DefaultRootWindow(dpy_);
  // A window must have a colormap of its own visual, and the chosen visual need not be the root
  // window's.
  colormap_ = XCreateColormap(dpy_, root, visual_, AllocNone);
  wm_protocols_ = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  wm_delete_ = XInternAtom(dpy_, "WM_DELETE_WINDOW", False);
  net_wm_name_ = XInternAtom(dpy_, "_NET_WM_NAME", False);
  utf8_string_ = XInternAtom(dpy_, "UTF8_STRING", False);
  motif_hints_ = XInternAtom(dpy_, "_MOTIF_WM_HINTS", False);
  net_wm_state_ = XInternAtom(dpy_, "_NET_WM_STATE", False);
  net_wm_state_fullscreen_ = XInternAtom(dpy_, "_NET_WM_STATE_FULLSCREEN", False);
  net_wm_pid_ = XInternAtom(dpy_, "_NET_WM_PID", False);
  net_wm_icon_ = XInternAtom(dpy_, "_NET_WM_ICON", False);
  wm_state_ = XInternAtom(dpy_, "WM_STATE", False);
  // Shared memory only works when the server runs on this machine.
  const char* name = DisplayString(dpy_);
  // A name such as ":0" or "unix:0" counts as local, while "host:10" does not, even if the
  // extension is offered.
  bool local = name && (name[0] == ':' || std::strncmp(name, "unix:", 5) == 0);
  shm_usable_ = local && XShmQueryExtension(dpy_);
  open_input_method();
  clip_init();
  dnd_init();
  int opcode = 0, error_base = 0, major = XkbMajorVersion, minor = XkbMinorVersion, event_base = 0;
  if (XkbQueryExtension(dpy_, &opcode, &event_base, &error_base, &major, &minor)) {
    xkb_event_ = event_base;
    const char* names[3] = {"Caps Lock", "Num Lock", "Scroll Lock"};
    for (int i = 0; i < 3; ++i) {
      int ndx = -1;
      Bool on = False;
      // The server numbers its indicators as it likes, so each lock is found by name and kept as a
      // bit: index 4 becomes 16. A name that is not found leaves its entry as it was.
      if (XkbGetNamedIndicator(dpy_, XInternAtom(dpy_, names[i], False), &ndx, &on, nullptr, nullptr) && ndx >= 0)
        lock_index_[i] = 1u << ndx;
    }
    XkbSelectEvents(dpy_, XkbUseCoreKbd, XkbIndicatorStateNotifyMask, XkbIndicatorStateNotifyMask);
    // The events selected above report changes only, so the state at start-up has to be read once.
    unsigned state = 0;
    if (XkbGetIndicatorState(dpy_, XkbUseCoreKbd, &state) == Success) sync_locks(state);
  }
  // Auto-repeat as repeated presses, not release-press pairs.
  Bool supported = False;
  XkbSetDetectableAutoRepeat(dpy_, True, &supported);
  // Errors counted before this point, including those from the set-up above, are taken as already
  // seen.
  errors_seen_ = g_errors;
}

X11Backend::~X11Backend() {
  // Runs first, while the connection and the clipboard window still exist. Input contexts then go
  // before the input method they belong to, and the connection is closed last.
  if (alive()) clip_hand_over();
  for (auto& [id, s] : shown_)
    if (s.ic) XDestroyIC(s.ic);
  if (im_) XCloseIM(im_);
  if (alive()) {
    if (grabbed_) XUngrabPointer(dpy_, CurrentTime);
    shm_free();
    for (auto& [id, s] : shown_) XDestroyWindow(dpy_, s.xw);
    for (auto& [id, c] : cursors_) XFreeCursor(dpy_, c);
    XFreeColormap(dpy_, colormap_);
    XDestroyWindow(dpy_, clip_window_);
  }
  if (gc_) XFreeGC(dpy_, gc_);  // also client memory: freed on a dead link too
  XCloseDisplay(dpy_);
}

bool X11Backend::alive() const { return !g_io_dead; }

Rect X11Backend::screen() const {
  int scr = DefaultScreen(dpy_);
  return {0, 0, DisplayWidth(dpy_, scr), DisplayHeight(dpy_, scr)};
}

void X11Backend::sync() {
  if (!alive()) return;
  // Pending drawing is sent before the wait, so XSync covers it too. Its False argument keeps
  // events in the queue.
  push_damage(true);
  XSync(dpy_, False);
}

// Any window of ours that is on the screen will do: with owner events,
// the pointer's events over our windows still go to those windows.
void X11Backend::set_pointer_grab(bool on) {
  if (!alive()) return;
  if (!on) {
    if (grabbed_) XUngrabPointer(dpy_, CurrentTime);
    grabbed_ = false;
    XFlush(dpy_);
    return;
  }
  for (auto& [id, s] : shown_) {
    // X refuses a grab on a window that is not viewable. If one attempt fails the next shown
    // window is tried, and if all fail grabbed_ is left unchanged.
    if (s.show != SurfaceShow::shown) continue;
    int r = XGrabPointer(dpy_, s.xw, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                         GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (r == GrabSuccess) {
      grabbed_ = true;
      return;
    }
  }
}

unsigned long X11Backend::xwindow(uint32_t window) const {
  auto it = shown_.find(window);
  return it == shown_.end() ? 0 : it->second.xw;
}

X11Backend::Shown* X11Backend::find(::Window xw, uint32_t* id) {
  // The map is keyed by the program's handle, so finding an X window means a walk through the
  // entries.
  for (auto& [k, s] : shown_)
    if (s.xw == xw) {
      if (id) *id = k;
      return &s;
    }
  return nullptr;
}

// The manager is told the size limits too, so its own keyboard or mouse
// resizing keeps to what the window accepts.
void X11Backend::set_hints(const Shown& s, uint32_t window) {
  XSizeHints hints{};
  hints.flags = USPosition | USSize | PWinGravity;
  hints.x = s.frame.left;
  hints.y = s.frame.top;
  // X does not accept a width or height of zero, so an empty frame is sent as at least 1 by 1.
  hints.width = std::max(s.frame.width(), 1);
  hints.height = std::max(s.frame.height(), 1);
  hints.win_gravity = StaticGravity;  // our positions are the client's own
  if (auto it = limits_.find(window); it != limits_.end()) {
    hints.flags |= PMinSize | PMaxSize;
    hints.min_width = std::max(it->second.min.x, 1);
    hints.min_height = std::max(it->second.min.y, 1);
    // Keeps the maximum from falling below the minimum: a minimum of 300 with a maximum of 200 is
    // sent as 300 for both.
    hints.max_width = std::max(it->second.max.x, hints.min_width);
    hints.max_height = std::max(it->second.max.y, hints.min_height);
  }
  XSetWMNormalHints(dpy_, s.xw, &hints);
}

void X11Backend::surface_create(uint32_t window, Surface* fb, Rect frame) {
  if (!alive()) return;
  // The owner, style and class are read back through the window module, so the window's record
  // must exist before this is called.
  Hwnd owner = window_get_related(window, GW_OWNER);
  uint32_t style = static_cast<uint32_t>(window_get_long(window, GWL_STYLE));
  X11WindowKind kind = x11_window_kind(window_class_name(window), style, owner != 0, frame, screen());
  XSetWindowAttributes a{};
  a.colormap = colormap_;
  a.border_pixel = 0;
  a.background_pixmap = None;  // the framebuffer paints everything
  // With override-redirect the window manager leaves the window alone, so it stays where the
  // program puts it.
  a.override_redirect = kind == X11WindowKind::placed ? True : False;
  a.event_mask = ExposureMask | KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask |
                 PointerMotionMask | EnterWindowMask | StructureNotifyMask | FocusChangeMask;
  ::Window xw = XCreateWindow(dpy_, DefaultRootWindow(dpy_), frame.left, frame.top,
                              std::max(frame.width(), 1), std::max(frame.height(), 1), 0, depth_,
                              InputOutput, visual_,
                              CWColormap | CWBorderPixel | CWBackPixmap | CWOverrideRedirect | CWEventMask, &a);
  // Made with the first window and kept for later ones, which works because they share one screen
  // and depth.
  if (!gc_) gc_ = XCreateGC(dpy_, xw, 0, nullptr);
  XSetWMProtocols(dpy_, xw, &wm_delete_, 1);
  // Xlib takes format 32 property data as an array of long, even where long has 64 bits.
  long motif[5] = {2, 0, 0, 0, 0};  // decorations: none
  XChangeProperty(dpy_, xw, motif_hints_, motif_hints_, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(motif), 5);
  if (owner)
    if (unsigned long ox = xwindow(owner)) XSetTransientForHint(dpy_, xw, ox);
  if (kind == X11WindowKind::fullscreen) set_fullscreen(xw);
  set_identity(xw, window);
  set_icon(xw, window);
  if (cursor_id_) XDefineCursor(dpy_, xw, cursor_for(cursor_id_));
  // Starts from a fresh entry, and set_hints needs its X window and frame filled in first. Limits
  // given earlier are picked up there as well.
  Shown& s = shown_[window] = Shown{};
  s.xw = xw;
  s.fb = fb;
  s.frame = frame;
  set_hints(s, window);
  if (im_)
    s.ic = XCreateIC(im_, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow, xw,
                     XNFocusWindow, xw, nullptr);
}

void X11Backend::surface_destroy(uint32_t window) {
  // Limits can be stored for a window that has no surface, so they go before the lookup can return
  // early.
  limits_.erase(window);
  auto it = shown_.find(window);
  if (it == shown_.end()) return;
  if (it->second.ic) XDestroyIC(it->second.ic);
  if (alive()) XDestroyWindow(dpy_, it->second.xw);
  shown_.erase(it);
}

void X11Backend::surface_set_limits(uint32_t window, Point min, Point max) {
  // Stored even when there is no X window yet; surface_create applies them later through
  // set_hints.
  Limits& l = limits_[window];
  if (l.min == min && l.max == max) return;
  l = {min, max};
  auto it = shown_.find(window);
  if (it != shown_.end() && alive()) set_hints(it->second, window);
}

// Minimising hands the window to the manager as an icon rather than
// unmapping it, which would leave the user no way to bring it back.
void X11Backend::surface_configure(uint32_t window, Rect frame, SurfaceShow show) {
  auto it = shown_.find(window);
  if (it == shown_.end() || !alive()) return;
  Shown& s = it->second;
  if (!(frame == s.frame)) {
    s.frame = frame;
    // Remembers the frames asked for, oldest first. The list holds at most eight, so a ninth
    // pushes out the first.
    s.asked.push_back(frame);
    if (s.asked.size() > 8) s.asked.pop_front();  // a manager that refused some
    // Sent before the request, so the manager already has the new frame and limits when it handles
    // the move.
    set_hints(s, window);
    XMoveResizeWindow(dpy_, s.xw, frame.left, frame.top, std::max(frame.width(), 1),
                      std::max(frame.height(), 1));
  }
  if (show != s.show) {
    SurfaceShow was = s.show;
    s.show = show;
    if (show == SurfaceShow::shown) {
      s.iconified = false;
      XMapRaised(dpy_, s.xw);
    } else if (show == SurfaceShow::hidden) {
      // The branches below are for minimising. A hidden window has its iconic start state set
      // before it is mapped, because managers read that hint at mapping; one already on the screen
      // goes through XIconifyWindow.
      XUnmapWindow(dpy_, s.xw);
    } else if (was == SurfaceShow::hidden) {
      XWMHints* h = XAllocWMHints();
      h->flags = StateHint;
      h->initial_state = IconicState;
      XSetWMHints(dpy_, s.xw, h);
      XFree(h);
      XMapWindow(dpy_, s.xw);
    } else {
      XIconifyWindow(dpy_, s.xw, DefaultScreen(dpy_));
    }
  }
  XFlush(dpy_);
}

// The classic title property only holds Latin-1; managers that know better
// read the UTF-8 one.
void X11Backend::surface_set_title(uint32_t window, const std::string& title) {
  auto it = shown_.find(window);
  if (it == shown_.end() || !alive()) return;
  std::string latin = title;
  // In Latin-1 the bytes 0x80 to 0x9F are control codes, so each becomes a question mark; 0xE9
  // passes unchanged. The UTF-8 property below is made from the untouched title.
  for (char& c : latin)
    if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0) c = '?';
  XStoreName(dpy_, it->second.xw, latin.c_str());
  std::string utf8 = ansi_to_utf8(title);
  XChangeProperty(dpy_, it->second.xw, net_wm_name_, utf8_string_, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(utf8.data()), static_cast<int>(utf8.size()));
  XFlush(dpy_);
}

// Milliseconds since the backend was constructed, from a clock that never goes back. The 32-bit
// value wraps to zero after about 49.7 days.
uint32_t X11Backend::now_ms() {
  auto d = std::chrono::steady_clock::now() - start_;
  return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(d).count());
}

void X11Backend::beep(unsigned) {
  if (!alive()) return;
  // Zero asks for the keyboard's base volume, not for silence.
  XBell(dpy_, 0);
  XFlush(dpy_);
}

static const struct {
  int id;
  unsigned shape;
} kCursorShapes[] = {
    {IDC_ARROW, XC_left_ptr},          {IDC_IBEAM, XC_xterm},
    {IDC_WAIT, XC_watch},              {IDC_CROSS, XC_crosshair},
    {IDC_UPARROW, XC_sb_up_arrow},     {IDC_SIZE, XC_fleur},
    {IDC_ICON, XC_icon},               {IDC_SIZENWSE, XC_bottom_right_corner},
    {IDC_SIZENESW, XC_bottom_left_corner}, {IDC_SIZEWE, XC_sb_h_double_arrow},
    {IDC_SIZENS, XC_sb_v_double_arrow},  {IDC_HELP, XC_question_arrow},
};

// Each id gets its X cursor on first use and keeps it until the destructor frees it. Ids absent
// from the table share the arrow shape, though each has a cursor of its own.
unsigned long X11Backend::cursor_for(int cursor_id) {
  auto it = cursors_.find(cursor_id);
  if (it != cursors_.end()) return it->second;
  unsigned shape = XC_left_ptr;
  for (const auto& c : kCursorShapes)
    if (c.id == cursor_id) shape = c.shape;
  return cursors_[cursor_id] = XCreateFontCursor(dpy_, shape);
}

// One shape for the whole program, as the system has it.
void X11Backend::set_cursor(int cursor_id) {
  // Remembered even on a dead connection; windows created later take their cursor from it in
  // surface_create.
  cursor_id_ = cursor_id;
  if (!alive()) return;
  for (auto& [id, s] : shown_) {
    if (cursor_id)
      XDefineCursor(dpy_, s.xw, cursor_for(cursor_id));
    else
      XUndefineCursor(dpy_, s.xw);  // no shape set: the server's own
  }
  XFlush(dpy_);
}

}  // namespace plat
