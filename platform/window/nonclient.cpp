// The look of a window's frame: border, caption with its boxes, menu bar
// and the scroll bars, drawn in the system colours.
#include "platform/controls/internal.h"
#include "platform/gdi.h"
#include "platform/window/internal.h"

namespace plat {
namespace win {

static uint32_t colour(int index) { return static_cast<uint32_t>(index + 1); }

// A caption box: a raised face with a small mark in the middle.
static void caption_box(uint32_t dc, Rect r, Rect mark) {
  gdi_fill_rect(dc, r, colour(COLOR_BTNFACE));
  gdi_frame_rect(dc, r, colour(COLOR_WINDOWFRAME));
  gdi_fill_rect(dc, mark, colour(COLOR_BTNTEXT));
}

static void draw_caption(uint32_t dc, const WindowRec* w, Rect bar) {
  bool active = w->active_caption;
  gdi_fill_rect(dc, bar, colour(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
  gdi_fill_rect(dc, Rect{bar.left, bar.bottom - 1, bar.right, bar.bottom}, colour(COLOR_WINDOWFRAME));
  int box = bar.height();
  Rect text = bar;
  text.bottom -= 1;
  if (w->style & WS_SYSMENU) {
    Rect r{bar.left, bar.top, bar.left + box, bar.bottom};
    int my = r.top + box / 2 - 1;
    caption_box(dc, r, Rect{r.left + 4, my, r.right - 4, my + 2});
    text.left = r.right;
  }
  int right = bar.right;
  if (w->style & WS_MAXIMIZEBOX) {
    Rect r{right - box, bar.top, right, bar.bottom};
    caption_box(dc, r, Rect{r.left + 5, r.top + 5, r.right - 5, r.top + 7});
    right -= box;
  }
  if (w->style & WS_MINIMIZEBOX) {
    Rect r{right - box, bar.top, right, bar.bottom};
    caption_box(dc, r, Rect{r.left + 5, r.bottom - 7, r.right - 5, r.bottom - 5});
    right -= box;
  }
  text.right = right;
  gdi_set_bk_mode(dc, TRANSPARENT);
  gdi_set_text_color(dc, gdi_sys_color(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  gdi_draw_text(dc, w->text.data(), static_cast<int>(w->text.size()), &text,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

// Item texts only; opening menus belongs to the menu code of a later layer.
static void draw_menu_bar(uint32_t dc, const WindowRec* w, Rect bar) {
  gdi_fill_rect(dc, bar, colour(COLOR_MENU));
  gdi_fill_rect(dc, Rect{bar.left, bar.bottom - 1, bar.right, bar.bottom}, colour(COLOR_WINDOWFRAME));
  gdi_set_bk_mode(dc, TRANSPARENT);
  int x = bar.left + 4;
  for (int i = 0; i < menu_item_count(w->menu); ++i) {
    std::string text = menu_get_string(w->menu, static_cast<unsigned>(i), MF_BYPOSITION);
    int state = menu_get_state(w->menu, static_cast<unsigned>(i), MF_BYPOSITION);
    gdi_set_text_color(dc, gdi_sys_color((state & MF_GRAYED) ? COLOR_GRAYTEXT : COLOR_MENUTEXT));
    Rect r{x, bar.top, bar.right, bar.bottom - 1};
    Rect calc = r;
    gdi_draw_text(dc, text.data(), static_cast<int>(text.size()), &calc, DT_SINGLELINE | DT_CALCRECT);
    gdi_draw_text(dc, text.data(), static_cast<int>(text.size()), &r, DT_SINGLELINE | DT_VCENTER);
    x += calc.width() + 12;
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
  if (b > 0) {
    bool active = w->active_caption;
    Rect bands[4] = {{0, 0, W, b}, {0, H - b, W, H}, {0, b, b, H - b}, {W - b, b, W, H - b}};
    for (Rect r : bands) gdi_fill_rect(dc, r, colour(active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER));
    gdi_frame_rect(dc, Rect{0, 0, W, H}, colour(COLOR_WINDOWFRAME));
    if (b > 1) gdi_frame_rect(dc, Rect{b - 1, b - 1, W - b + 1, H - b + 1}, colour(COLOR_WINDOWFRAME));
  }
  int cap = frame_caption(w->style);
  if (cap) draw_caption(dc, w, Rect{b, b, W - b, b + cap});
  if (has_menu_bar(w)) draw_menu_bar(dc, w, Rect{b, b + cap, W - b, client.top});
  ctl::scroll_paint_window_bars(w, dc);
  window_release_dc(w->self, dc);
}

}  // namespace plat
