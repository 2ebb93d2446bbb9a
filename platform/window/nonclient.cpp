// A window's frame: border, caption with its boxes, menu bar and the scroll
// bar strips. The look is the style module's; this file says where.
#include "platform/controls/style.h"
#include "platform/gdi.h"
#include "platform/menus/menus.h"
#include "platform/window/internal.h"

namespace plat {
namespace win {

static uint32_t colour(int index) { return static_cast<uint32_t>(index + 1); }

static void draw_scroll_strip(uint32_t dc, Rect r, bool vertical) {
  gdi_fill_rect(dc, r, colour(COLOR_SCROLLBAR));
  int s = vertical ? r.width() : r.height();
  Rect a = vertical ? Rect{r.left, r.top, r.right, r.top + s} : Rect{r.left, r.top, r.left + s, r.bottom};
  Rect b = vertical ? Rect{r.left, r.bottom - s, r.right, r.bottom} : Rect{r.right - s, r.top, r.right, r.bottom};
  for (Rect box : {a, b}) {
    gdi_fill_rect(dc, box, colour(COLOR_BTNFACE));
    gdi_frame_rect(dc, box, colour(COLOR_WINDOWFRAME));
  }
}

}  // namespace win

void win::nonclient_paint(WindowRec* w) {
  if (w->rect == w->client || !shown(w)) return;
  uint32_t dc = window_get_window_dc(w->self);
  if (!dc) return;
  // Window-relative rectangles.
  int W = w->rect.width(), H = w->rect.height();
  Rect client = rect_offset(w->client, -w->rect.left, -w->rect.top);
  int b = frame_border(w->style, w->exstyle);
  style_frame_border(dc, Rect{0, 0, W, H}, b, w->active_caption);
  int cap = frame_caption(w->style);
  if (cap)
    style_caption(dc, Rect{b, b, W - b, b + cap}, w->text, w->style, w->active_caption, w->zoomed,
                  frame_pressed_box(w->self));
  if (has_menu_bar(w)) menus::bar_paint(dc, w->self, Rect{b, b + cap, W - b, client.top});
  if (w->style & WS_VSCROLL)
    draw_scroll_strip(dc, Rect{client.right, client.top, W - b, client.bottom}, true);
  if (w->style & WS_HSCROLL)
    draw_scroll_strip(dc, Rect{client.left, client.bottom, client.right, H - b}, false);
  if ((w->style & WS_VSCROLL) && (w->style & WS_HSCROLL))
    gdi_fill_rect(dc, Rect{client.right, client.bottom, W - b, H - b}, colour(COLOR_BTNFACE));
  window_release_dc(w->self, dc);
}

}  // namespace plat
