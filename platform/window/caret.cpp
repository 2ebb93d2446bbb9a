// The caret: one for the whole system, owned by the window that made it,
// drawn by inverting its rectangle (so drawing it twice removes it) and
// blinking on the backend's clock while it is shown.
#include "platform/gdi.h"
#include "platform/window/internal.h"

namespace plat {
namespace win {

// Keeps the one Caret record in state() in step with the pixels: drawn says whether the rectangle
// is inverted right now. Hiding, moving and destroying first toggle a drawn caret off, while its
// old position and size are still in the record, and only then change it. Showing is counted: a
// new caret starts hidden with a count of 1, and caret_show draws it when the count reaches 0.
// From then on caret_tick toggles it whenever the blink time has run out.
static void caret_toggle() {
  Caret& c = state().caret;
  if (!get(c.owner)) return;
  uint32_t dc = window_get_dc(c.owner);
  if (!dc) return;
  gdi_invert_rect(dc, Rect{c.pos.x, c.pos.y, c.pos.x + c.width, c.pos.y + c.height});
  window_release_dc(c.owner, dc);
  c.drawn = !c.drawn;
}

static void caret_restart_blink() {
  Caret& c = state().caret;
  c.next_blink = now() + c.blink_ms;
}

void caret_tick() {
  Caret& c = state().caret;
  if (!c.owner || c.hide_count > 0 || now() < c.next_blink) return;
  caret_toggle();
  caret_restart_blink();
}

void caret_forget_window(Hwnd h) {
  Caret& c = state().caret;
  if (c.owner != h) return;
  // Nothing is erased here, so caret_destroy toggles a drawn caret off beforehand. The blink time
  // survives, since caret_set_blink_time sets it for whichever caret comes next.
  c = Caret{0, 0, 0, Point{}, 1, false, c.blink_ms, 0};
}

void caret_hide_for_paint(Hwnd h, bool hide) {
  if (state().caret.owner != h) return;
  if (hide)
    caret_hide(h);
  else
    caret_show(h);
}

static bool owns(Hwnd h) {
  Hwnd owner = state().caret.owner;
  return owner != 0 && (h == 0 || h == owner);
}

}  // namespace win

using namespace win;

bool caret_create(Hwnd h, uint32_t bitmap, int width, int height) {
  if (!get(h)) return false;
  caret_destroy();
  Caret& c = state().caret;
  if (bitmap > 1) {
    Extent e = gdi_bitmap_size(bitmap);
    width = e.cx;
    height = e.cy;
  }
  c.owner = h;
  c.width = width > 0 ? std::min(width, kCoordLimit) : system_metric(SM_CXBORDER);
  c.height = height > 0 ? std::min(height, kCoordLimit) : system_metric(SM_CYBORDER);
  c.pos = Point{};
  c.hide_count = 1;
  c.drawn = false;
  return true;
}

bool caret_destroy() {
  Caret& c = state().caret;
  if (!c.owner) return false;
  if (c.drawn) caret_toggle();
  caret_forget_window(c.owner);
  return true;
}

bool caret_hide(Hwnd h) {
  if (!owns(h)) return false;
  Caret& c = state().caret;
  if (c.drawn) caret_toggle();
  ++c.hide_count;
  return true;
}

bool caret_show(Hwnd h) {
  if (!owns(h)) return false;
  Caret& c = state().caret;
  // Extra shows do not push the count below 0, so a single later hide is still enough.
  if (c.hide_count == 0) return true;
  if (--c.hide_count == 0) {
    caret_toggle();
    caret_restart_blink();
  }
  return true;
}

bool caret_set_pos(int x, int y) {
  Caret& c = state().caret;
  if (!c.owner) return false;
  if (c.drawn) caret_toggle();
  c.pos = point_clamp({x, y});
  // Drawing at once and restarting the interval keeps the caret visible while it is being moved.
  if (c.hide_count == 0) {
    caret_toggle();
    caret_restart_blink();
  }
  return true;
}

Point caret_get_pos() { return state().caret.pos; }

void caret_set_blink_time(uint32_t ms) { state().caret.blink_ms = ms > 0 ? ms : 1; }

uint32_t caret_blink_time() { return state().caret.blink_ms; }

Hwnd caret_owner() { return state().caret.owner; }

}  // namespace plat
