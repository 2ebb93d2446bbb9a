// Reading pixels back: a window's part of its framebuffer, the whole
// virtual screen, and PNG files of either.
#include <algorithm>

#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/headless/headless_backend.h"

namespace plat {

// Copies pixels out of framebuffers row by row. A window capture goes through crop, which clips to
// the framebuffer of the window's top level; the screen capture paints the visible top-level
// windows onto a surface filled with the desktop colour. The snapshot calls write either copy as a
// PNG and answer false when it is empty.
static Surface crop(const Surface& fb, Rect r) {
  r = rect_intersect(r, fb.bounds());
  Surface out(r.width(), r.height());
  for (int y = 0; y < r.height(); ++y)
    std::copy_n(fb.row(r.top + y) + r.left, r.width(), out.row(y));
  return out;
}

const Surface* headless_surface(Hwnd top) {
  HeadlessBackend* b = headless_backend();
  const HeadlessBackend::Shown* s = b ? b->shown(top) : nullptr;
  return s ? s->fb : nullptr;
}

Surface headless_capture(Hwnd h, bool client_only) {
  Rect client;
  Surface* fb = window_surface(h, &client);
  if (!fb) return {};
  if (client_only) return crop(*fb, client);
  Rect frame = window_get_rect(h);
  Rect top = window_get_rect(window_top_level(h));
  // The framebuffer starts at the top-level frame's corner: with that at (100, 50), a child frame
  // at (130, 80) is cut from (30, 30).
  return crop(*fb, rect_offset(frame, -top.left, -top.top));
}

bool headless_snapshot(Hwnd h, const std::string& path, bool client_only) {
  Surface s = headless_capture(h, client_only);
  return s.width > 0 && png_write_surface(s, path);
}

Surface headless_screen() {
  HeadlessBackend* b = headless_backend();
  if (!b) return {};
  Rect scr = b->screen();
  Surface out(scr.width(), scr.height(), pixel_from_color(gdi_sys_color(COLOR_BACKGROUND)));
  std::vector<Hwnd> tops = window_children(0);
  // Walked in reverse so that the front window is painted last.
  for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
    const HeadlessBackend::Shown* s = b->shown(*it);
    if (!s || !s->visible || !s->fb) continue;
    // A frame whose left is -20 gives dst.left 0, so each row is copied from framebuffer column
    // 20.
    Rect dst = rect_intersect(s->frame, out.bounds());
    for (int y = dst.top; y < dst.bottom; ++y)
      std::copy_n(s->fb->row(y - s->frame.top) + (dst.left - s->frame.left), dst.width(),
                  out.row(y) + dst.left);
  }
  return out;
}

bool headless_snapshot_screen(const std::string& path) {
  Surface s = headless_screen();
  return s.width > 0 && png_write_surface(s, path);
}

}  // namespace plat
