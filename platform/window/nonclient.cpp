// A window's frame: border, caption with its boxes, menu bar and the scroll
// bars. The look is the style module's; this file says where.
#include "platform/controls/internal.h"
#include "platform/controls/style.h"
#include "platform/gdi.h"
#include "platform/menus/menus.h"
#include "platform/window/internal.h"

namespace plat {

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
  ctl::scroll_paint_window_bars(w, dc);
  window_release_dc(w->self, dc);
}

}  // namespace plat
