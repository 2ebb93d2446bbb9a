// The windows popup menus are shown in: top-level WS_POPUP windows of a
// system class, owned by the window tracking the menu, drawn from the
// menu's items. They never take the activation or the focus: the tracking
// loop holds the capture and reads the keyboard itself.
#include <algorithm>

#include "platform/controls/style.h"
#include "platform/gdi.h"
#include "platform/menus/menus.h"

namespace plat {
namespace menus {
namespace {

// Draws popup menus and menu bars, and answers where a popup's items lie. The tracking loop hands
// over a PopupView that is already measured; it hangs on the window as user data, and painting,
// selection and item rectangles all reach it through view_of. The view therefore has to live until
// that pointer is cleared or the window is gone. A selection change just invalidates rectangles,
// and the next WM_PAINT draws the new highlight.
constexpr const char* kClassName = "#32768";

PopupView* view_of(Hwnd h) {
  // The class is tested first, because the user data of other windows is no PopupView. The callers
  // also have to expect null from a popup whose pointer was cleared for closing.
  if (window_class_name(h) != kClassName) return nullptr;
  return static_cast<PopupView*>(window_user_data(h));
}

void paint_item(uint32_t dc, const PopupView& v, int i) {
  Rect r = v.layout.items[static_cast<size_t>(i)];
  int st = menu_get_state(v.menu, static_cast<unsigned>(i), MF_BYPOSITION);
  unsigned state = st < 0 ? 0u : static_cast<unsigned>(st);
  if (state & MF_SEPARATOR) {
    style_menu_separator(dc, r);
    return;
  }
  ItemText t = split_text(menu_get_string(v.menu, static_cast<unsigned>(i), MF_BYPOSITION));
  MenuItemLook look;
  look.label = t.label;
  look.key = t.key;
  look.key_right = t.key_right;
  look.state = state;
  look.highlighted = i == v.selected;
  look.key_x = v.layout.key_x;
  style_menu_item(dc, r, look);
}

void paint(Hwnd h) {
  PaintScope ps(h);
  const PopupView* v = view_of(h);
  if (!v) return;
  style_menu_popup_frame(ps.dc(), Rect{0, 0, v->layout.width, v->layout.height});
  // The menu may have lost items since it was measured.
  int n = std::min(static_cast<int>(v->layout.items.size()), std::max(menu_item_count(v->menu), 0));
  for (int i = 0; i < n; ++i) paint_item(ps.dc(), *v, i);
}

LResult popup_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
    case WM_PAINT:
      paint(h);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // the items cover everything
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_GETMINMAXINFO:
      // A popup is as large as its items, however few.
      reinterpret_cast<MinMaxInfo*>(lp)->min_track_size = Point{1, 1};
      return 0;
    default:
      return window_def_proc(h, msg, wp, lp);
  }
}

}  // namespace

void register_class() {
  WndClass wc;
  // CS_SAVEBITS asks the system to keep the pixels under the popup, which spares the windows below
  // a repaint when it closes.
  wc.style = CS_SAVEBITS;
  wc.proc = popup_proc;
  wc.cursor = cursor_load(0, IDC_ARROW);
  wc.class_name = kClassName;
  wclass_register(wc);
}

Hwnd popup_window_create(PopupView* view, Hwnd owner, Point at) {
  Rect scr{0, 0, system_metric(SM_CXSCREEN), system_metric(SM_CYSCREEN)};
  int w = view->layout.width, h = view->layout.height;
  // On a screen 800 wide, a popup 200 wide asked for at 700 opens at 600. The lower bound is
  // applied last, so a popup wider than the screen still shows its left edge.
  at.x = std::max(scr.left, std::min(at.x, scr.right - w));
  at.y = std::max(scr.top, std::min(at.y, scr.bottom - h));
  Hwnd p = window_create(kClassName, "", WS_POPUP, at.x, at.y, w, h, owner);
  if (!p) return 0;
  // The view has to be attached before the window shows, since painting without one draws no
  // items. SW_SHOWNA then shows it without activating it.
  window_set_user_data(p, view);
  window_show(p, SW_SHOWNA);
  return p;
}

void popup_window_select(Hwnd popup, int position) {
  PopupView* v = view_of(popup);
  if (!v || v->selected == position) return;
  // The old position has to be read before it is overwritten below, or its highlight would stay on
  // screen. The range check passes over -1, which stands for no item.
  for (int i : {v->selected, position})
    if (i >= 0 && i < static_cast<int>(v->layout.items.size()))
      window_invalidate(popup, &v->layout.items[static_cast<size_t>(i)], false);
  v->selected = position;
}

void bar_paint(uint32_t dc, Hwnd h, Rect bar) {
  uint32_t menu = window_get_menu(h);
  style_menu_bar(dc, bar);
  std::vector<Rect> items = bar_layout(menu, bar);
  int hot = bar_highlight(h);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    int st = menu_get_state(menu, static_cast<unsigned>(i), MF_BYPOSITION);
    // Bitmap items, such as a maximised child's boxes, are drawn by their bitmap value and have no
    // label to split.
    if (uint32_t bm = menu_get_bitmap(menu, static_cast<unsigned>(i), MF_BYPOSITION)) {
      style_menu_bar_bitmap(dc, items[static_cast<size_t>(i)], bm, i == hot);
      continue;
    }
    ItemText t = split_text(menu_get_string(menu, static_cast<unsigned>(i), MF_BYPOSITION));
    style_menu_bar_item(dc, items[static_cast<size_t>(i)], t.label, st < 0 ? 0u : static_cast<unsigned>(st), i == hot);
  }
}

}  // namespace menus

uint32_t menu_popup_of(Hwnd popup_window) {
  const menus::PopupView* v = menus::view_of(popup_window);
  return v ? v->menu : 0;
}

Rect menu_item_rect(Hwnd popup_window, int position) {
  const menus::PopupView* v = menus::view_of(popup_window);
  if (!v || position < 0 || position >= static_cast<int>(v->layout.items.size())) return {};
  Rect r = v->layout.items[static_cast<size_t>(position)];
  // Item rectangles are relative to the popup, so its screen corner is added to make them
  // comparable with mouse points.
  Rect f = window_get_rect(popup_window);
  return rect_offset(r, f.left, f.top);
}

}  // namespace plat
