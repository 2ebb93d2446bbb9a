// The frame's and the menus' look: borders, the caption with its boxes,
// the menu bar and popup menus, in the system colours.
#include <algorithm>

#include "platform/controls/style.h"
#include "platform/gdi.h"
#include "platform/window/messages.h"
#include "platform/window/styles.h"

namespace plat {
namespace {

// Draws window borders, caption bars, minimised icon cells and menus by layering solid rectangles:
// background first, then marks, outlines and text. Small helpers build the shared pieces, so a
// caption and a menu bar show the same system and restore boxes. style_caption takes its geometry
// from style_caption_layout, which keeps what is drawn in step with any other user of that layout.
// Nothing is stored between calls, but text colour and background mode are left changed in the
// context, so callers must not count on their old values.
uint32_t brush(int sys_colour) { return static_cast<uint32_t>(sys_colour + 1); }

void fill(uint32_t dc, Rect r, int sys_colour) { gdi_fill_rect(dc, r, brush(sys_colour)); }

// A solid triangle `n` rows high with its point up, down or to the right.
enum class Point_to { up, down, right };
// Each step is a one-pixel strip of odd length, which keeps the point exactly on the centre line.
// With n = 4, up gives rows of 1, 3, 5 and 7 pixels from the top; right gives columns of 7, 5, 3
// and 1 from the left. The strips start n / 2 before the centre.
void triangle(uint32_t dc, int cx, int cy, int n, Point_to dir, int sys_colour) {
  for (int i = 0; i < n; ++i) {
    int half = dir == Point_to::up ? i : n - 1 - i;
    if (dir == Point_to::right)
      fill(dc, Rect{cx - n / 2 + i, cy - (n - 1 - i), cx - n / 2 + i + 1, cy + (n - i)}, sys_colour);
    else
      fill(dc, Rect{cx - half, cy - n / 2 + i, cx + half + 1, cy - n / 2 + i + 1}, sys_colour);
  }
}

// A raised face with a one-pixel bevel, sunk while pressed.
void bevel_face(uint32_t dc, Rect r, bool pressed) {
  fill(dc, r, COLOR_BTNFACE);
  Rect in{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
  int light = pressed ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  int dark = pressed ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
  fill(dc, Rect{in.left, in.top, in.right, in.top + 1}, light);
  fill(dc, Rect{in.left, in.top, in.left + 1, in.bottom}, light);
  // Drawn after the light lines so that the two corners they share end up dark.
  fill(dc, Rect{in.left, in.bottom - 1, in.right, in.bottom}, dark);
  fill(dc, Rect{in.right - 1, in.top, in.right, in.bottom}, dark);
  gdi_frame_rect(dc, r, brush(COLOR_WINDOWFRAME));
}

void caption_box(uint32_t dc, Rect r, int kind_hit, bool zoomed, bool pressed) {
  bevel_face(dc, r, pressed);
  int shift = pressed ? 1 : 0;
  // A pressed box moves its mark one pixel right and down, along with the swapped bevel.
  int cx = (r.left + r.right) / 2 + shift, cy = (r.top + r.bottom) / 2 + shift;
  if (kind_hit == HTMINBUTTON) {
    triangle(dc, cx, cy + 1, 4, Point_to::down, COLOR_BTNTEXT);
  } else if (zoomed) {
    // The upper triangle fills rows cy - 4 to cy - 2 and the lower one cy + 2 to cy + 4, leaving
    // three clear rows between them.
    triangle(dc, cx, cy - 3, 3, Point_to::up, COLOR_BTNTEXT);
    triangle(dc, cx, cy + 3, 3, Point_to::down, COLOR_BTNTEXT);
  } else {
    triangle(dc, cx, cy, 4, Point_to::up, COLOR_BTNTEXT);
  }
}

// The system box: a bar like the space bar that opens it.
void system_box(uint32_t dc, Rect r) {
  fill(dc, r, COLOR_BTNFACE);
  gdi_frame_rect(dc, r, brush(COLOR_WINDOWFRAME));
  int my = (r.top + r.bottom) / 2 - 1;
  Rect mark{r.left + 4, my, r.right - 4, my + 3};
  // The shadow goes first, as the bar then covers all but its right and bottom edge. Framing the
  // three-row bar leaves a single highlight row inside.
  fill(dc, rect_offset(mark, 1, 1), COLOR_BTNSHADOW);
  fill(dc, mark, COLOR_BTNHIGHLIGHT);
  gdi_frame_rect(dc, mark, brush(COLOR_WINDOWFRAME));
}

// A check mark in a box of about 8 by 8 pixels whose top left is (x, y).
void check_mark(uint32_t dc, int x, int y, int sys_colour) {
  // Two-pixel strokes: the short arm down to the right, the long one up.
  for (int i = 0; i < 3; ++i) fill(dc, Rect{x + i, y + 3 + i, x + i + 2, y + 5 + i}, sys_colour);
  // Starts one pixel right of the short arm's last block and on the same rows, y + 5 and y + 6, so
  // the arms join. It then climbs to y + 1.
  for (int i = 0; i < 5; ++i) fill(dc, Rect{x + 3 + i, y + 5 - i, x + 5 + i, y + 7 - i}, sys_colour);
}

// Uses the text colour and background mode already set in the context, so callers set both first.
// An '&' marks a mnemonic unless `format` brings DT_NOPREFIX.
void menu_text(uint32_t dc, Rect r, const std::string& text, unsigned format) {
  gdi_draw_text(dc, text.data(), static_cast<int>(text.size()), &r,
                format | DT_SINGLELINE | DT_VCENTER);
}

}  // namespace

// Boxes are squares as wide as the bar is high, and the right-hand ones are packed from the edge
// inwards. A bar of 0,0,200,20 with all three gives system 0 to 20, minimise 160 to 180, maximise
// 180 to 200 and title 20 to 160. Without a maximise box, minimise moves to 180. The title stops
// one row early to keep off the line under the caption.
CaptionLayout style_caption_layout(Rect bar, uint32_t style) {
  CaptionLayout l;
  int box = bar.height();
  l.title = Rect{bar.left, bar.top, bar.right, bar.bottom - 1};
  if (style & WS_SYSMENU) {
    l.system = Rect{bar.left, bar.top, bar.left + box, bar.bottom};
    l.title.left = l.system.right;
  }
  int right = bar.right;
  if (style & WS_MAXIMIZEBOX) {
    l.maximize = Rect{right - box, bar.top, right, bar.bottom};
    right -= box;
  }
  if (style & WS_MINIMIZEBOX) {
    l.minimize = Rect{right - box, bar.top, right, bar.bottom};
    right -= box;
  }
  l.title.right = right;
  return l;
}

void style_frame_border(uint32_t dc, Rect f, int b, bool active) {
  if (b <= 0) return;
  int W = f.right, H = f.bottom;
  // W and H are the right and bottom edges, not sizes. The top and bottom bands take the full
  // width and the side bands fit between them, so none overlap.
  Rect bands[4] = {{f.left, f.top, W, f.top + b}, {f.left, H - b, W, H}, {f.left, f.top + b, f.left + b, H - b},
                   {W - b, f.top + b, W, H - b}};
  for (Rect r : bands) fill(dc, r, active ? COLOR_ACTIVEBORDER : COLOR_INACTIVEBORDER);
  gdi_frame_rect(dc, f, brush(COLOR_WINDOWFRAME));
  // The inner outline lies on the innermost pixel of the bands: for 0,0,100,80 and a border of 4
  // it is 3,3,97,77. At width 1 the outer outline already covers the whole band.
  if (b > 1) gdi_frame_rect(dc, Rect{f.left + b - 1, f.top + b - 1, W - b + 1, H - b + 1}, brush(COLOR_WINDOWFRAME));
}

void style_caption(uint32_t dc, Rect bar, const std::string& title, uint32_t style, bool active,
                   bool zoomed, int pressed_hit) {
  fill(dc, bar, active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION);
  fill(dc, Rect{bar.left, bar.bottom - 1, bar.right, bar.bottom}, COLOR_WINDOWFRAME);
  CaptionLayout l = style_caption_layout(bar, style);
  if (!l.system.empty()) system_box(dc, l.system);
  if (!l.maximize.empty()) caption_box(dc, l.maximize, HTMAXBUTTON, zoomed, pressed_hit == HTMAXBUTTON);
  if (!l.minimize.empty()) caption_box(dc, l.minimize, HTMINBUTTON, false, pressed_hit == HTMINBUTTON);
  gdi_set_bk_mode(dc, TRANSPARENT);
  gdi_set_text_color(dc, gdi_sys_color(active ? COLOR_CAPTIONTEXT : COLOR_INACTIVECAPTIONTEXT));
  // Centres the title in the space the boxes leave, not in the whole bar.
  Rect t = l.title;
  gdi_draw_text(dc, title.data(), static_cast<int>(title.size()), &t,
                DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

void style_menu_bar(uint32_t dc, Rect bar) {
  fill(dc, bar, COLOR_MENU);
  fill(dc, Rect{bar.left, bar.bottom - 1, bar.right, bar.bottom}, COLOR_WINDOWFRAME);
}

void style_menu_bar_item(uint32_t dc, Rect item, const std::string& text, unsigned state, bool highlighted) {
  fill(dc, item, highlighted ? COLOR_HIGHLIGHT : COLOR_MENU);
  gdi_set_bk_mode(dc, TRANSPARENT);
  // Grey wins over the highlight text colour, though a greyed item still gets the highlight
  // background.
  int fg = (state & MF_GRAYED) ? COLOR_GRAYTEXT : highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  gdi_set_text_color(dc, gdi_sys_color(fg));
  menu_text(dc, item, text, DT_CENTER);
}

void style_menu_bar_bitmap(uint32_t dc, Rect item, uint32_t bitmap, bool highlighted) {
  fill(dc, item, highlighted ? COLOR_HIGHLIGHT : COLOR_MENU);
  // The one-pixel inset leaves a rim of the background, which is how the highlight shows around
  // the face.
  Rect box{item.left + 1, item.top + 1, item.right - 1, item.bottom - 1};
  if (bitmap == MENU_BITMAP_SYSTEM) system_box(dc, box);
  else if (bitmap == MENU_BITMAP_RESTORE) caption_box(dc, box, HTMAXBUTTON, true, false);
}

void style_icon_cell(uint32_t dc, Rect cell, uint32_t icon, const std::string& title, bool active) {
  int size = 32;
  int x = (cell.left + cell.right - size) / 2, y = cell.top + 4;
  if (icon) {
    gdi_draw_icon(dc, x, y, icon);
  } else {
    // A small window: a caption band over a white client.
    Rect face{x + 2, y + 4, x + size - 2, y + size - 4};
    fill(dc, face, COLOR_WINDOW);
    fill(dc, Rect{face.left, face.top, face.right, face.top + 6}, COLOR_ACTIVECAPTION);
    gdi_frame_rect(dc, face, brush(COLOR_WINDOWFRAME));
  }
  Rect text{cell.left + 1, y + size + 2, cell.right - 1, cell.bottom - 1};
  Rect measure = text;
  gdi_draw_text(dc, title.data(), static_cast<int>(title.size()), &measure,
                DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_CALCRECT);
  // Caps the title at the room available, then adds two pixels of band on each side. A title 40
  // wide in a cell from 0 to 76 gets a band from 16 to 60.
  int w = std::min(measure.width(), text.width()) + 4, h = measure.height();
  int left = (cell.left + cell.right - w) / 2;
  Rect band{left, text.top, left + w, text.top + h};
  fill(dc, band, active ? COLOR_ACTIVECAPTION : COLOR_APPWORKSPACE);
  gdi_set_bk_mode(dc, TRANSPARENT);
  gdi_set_text_color(dc, gdi_sys_color(active ? COLOR_CAPTIONTEXT : COLOR_WINDOWTEXT));
  gdi_draw_text(dc, title.data(), static_cast<int>(title.size()), &band,
                DT_CENTER | DT_SINGLELINE | DT_NOPREFIX | DT_VCENTER);
}

void style_menu_popup_frame(uint32_t dc, Rect r) {
  // Fills the whole popup, so items have to be drawn afterwards.
  fill(dc, r, COLOR_MENU);
  gdi_frame_rect(dc, r, brush(COLOR_WINDOWFRAME));
}

void style_menu_item(uint32_t dc, Rect item, const MenuItemLook& look) {
  fill(dc, item, look.highlighted ? COLOR_HIGHLIGHT : COLOR_MENU);
  // Only MF_GRAYED changes the colour; MF_DISABLED alone looks like a normal item.
  int fg = (look.state & MF_GRAYED) ? COLOR_GRAYTEXT : look.highlighted ? COLOR_HIGHLIGHTTEXT : COLOR_MENUTEXT;
  gdi_set_bk_mode(dc, TRANSPARENT);
  gdi_set_text_color(dc, gdi_sys_color(fg));
  int mid = (item.top + item.bottom) / 2;
  if (look.state & MF_CHECKED) check_mark(dc, item.left + 4, mid - 4, fg);
  Rect text{item.left + STYLE_MENU_CHECK_COLUMN, item.top, item.right - STYLE_MENU_ARROW_COLUMN, item.bottom};
  menu_text(dc, text, look.label, DT_LEFT);
  if (!look.key.empty()) {
    Rect key = text;
    // key_x counts from the item's left edge, so it must include the check-mark column. A
    // right-aligned key keeps the full text area and ends where the arrow column begins.
    if (!look.key_right) key.left = item.left + look.key_x;
    menu_text(dc, key, look.key, (look.key_right ? DT_RIGHT : DT_LEFT) | DT_NOPREFIX);
  }
  if (look.state & MF_POPUP)
    triangle(dc, item.right - STYLE_MENU_ARROW_COLUMN / 2, mid, 4, Point_to::right, fg);
}

void style_menu_separator(uint32_t dc, Rect item) {
  fill(dc, item, COLOR_MENU);
  int y = (item.top + item.bottom) / 2;
  fill(dc, Rect{item.left, y, item.right, y + 1}, COLOR_MENUTEXT);
}

}  // namespace plat
