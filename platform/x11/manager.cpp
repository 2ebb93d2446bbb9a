// What the window manager is told about our windows: which ones it
// manages, what program and class they belong to, their icon, and how a
// minimised one comes back.
#include <unistd.h>

#include <X11/Xatom.h>

#include <cerrno>

#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "platform/x11/x11_backend.h"

namespace plat {

// The window class of the layer's menus.
constexpr const char* kMenuClass = "#32768";

// Menus and small owned popups (hints, drop-down lists) are placed by us
// and must not take the focus; everything else, caption-less dialogs and
// full-screen windows included, needs the manager for focus and stacking.
X11WindowKind x11_window_kind(const std::string& class_name, uint32_t style, bool owned, Rect frame,
                              Rect screen) {
  if (class_name == kMenuClass) return X11WindowKind::placed;
  bool popup = (style & WS_POPUP) && (style & WS_CAPTION) != WS_CAPTION;
  if (popup && owned && class_name != DIALOG_CLASS) return X11WindowKind::placed;
  bool covers = frame.left <= screen.left && frame.top <= screen.top && frame.right >= screen.right &&
                frame.bottom >= screen.bottom;
  if (popup && !owned && covers) return X11WindowKind::fullscreen;
  return X11WindowKind::managed;
}

void X11Backend::set_fullscreen(::Window xw) {
  long state = static_cast<long>(net_wm_state_fullscreen_);
  XChangeProperty(dpy_, xw, net_wm_state_, XA_ATOM, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&state), 1);
}

// The program by its name, the window by its class, so that task bars
// group and name them.
void X11Backend::set_identity(::Window xw, uint32_t window) {
  std::string program = program_invocation_short_name;
  std::string cls = window_class_name(window);
  XClassHint hint;
  hint.res_name = program.data();
  hint.res_class = cls.data();
  XSetClassHint(dpy_, xw, &hint);
  long pid = getpid();
  XChangeProperty(dpy_, xw, net_wm_pid_, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(&pid), 1);
}

// The class icon as ARGB: drawn once on black and once on white, a pixel
// that comes out the same both times is the icon's, any other is clear.
void X11Backend::set_icon(::Window xw, uint32_t window) {
  WndClass wc;
  if (!wclass_info(window_class_name(window), &wc) || !wc.icon) return;
  Extent size = gdi_icon_size(wc.icon);
  if (size.cx <= 0 || size.cy <= 0) return;
  Surface on_black(size.cx, size.cy, 0x000000), on_white(size.cx, size.cy, 0xFFFFFF);
  for (Surface* s : {&on_black, &on_white}) {
    uint32_t dc = gdi_dc_create_for_surface(s, {0, 0}, s->bounds());
    gdi_draw_icon(dc, 0, 0, wc.icon);
    gdi_dc_delete(dc);
  }
  // Format 32 properties are arrays of C longs, whatever their width.
  std::vector<long> data{size.cx, size.cy};
  for (size_t i = 0; i < on_black.pixels.size(); ++i) {
    uint32_t b = on_black.pixels[i], w = on_white.pixels[i];
    data.push_back(b == w ? static_cast<long>(0xFF000000u | b) : 0);
  }
  XChangeProperty(dpy_, xw, net_wm_icon_, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(data.data()), static_cast<int>(data.size()));
}

// A minimised window the manager had unmapped and maps again is the user
// bringing it back.
void X11Backend::on_map(XEvent& ev, uint32_t id, Shown& s) {
  if (ev.type == UnmapNotify) {
    if (s.show == SurfaceShow::minimized) s.iconified = true;
    return;
  }
  if (s.show != SurfaceShow::minimized || !s.iconified) return;
  s.iconified = false;
  s.show = SurfaceShow::shown;  // already so at the server
  BackendEvent e;
  e.kind = BackendEvent::Kind::wm_restore;
  e.window = id;
  emit(e, 0);
}

}  // namespace plat
