// The four message box icons, drawn with the drawing interface in 32x32
// pixels: the stop sign, the question mark, the warning triangle and the
// information sign.
#include <cstring>

#include "platform/dialogs/icons.h"

namespace plat::dlg {
namespace {

// Draws a message box icon into a 32x32 square: draw_message_icon picks a painter by the icon bits
// of the style, and the painters combine a filled disc or a triangle with a cross or a single
// centred character. Pens, brushes and fonts are held by scope objects, each declared before the
// selection that uses it, so the selection ends first and the object is released after it.
void disc(uint32_t dc, Rect r, ColorRef fill) {
  GdiObject brush(gdi_brush_create_solid(fill));
  GdiSelection b(dc, brush.get());
  GdiSelection p(dc, gdi_stock_object(BLACK_PEN));
  gdi_ellipse(dc, r);
}

// One bold character centred on the icon.
void mark(uint32_t dc, Rect r, char ch, ColorRef color, int height) {
  LogFont lf;
  // A positive height is that of the whole character cell.
  lf.height = height;
  lf.weight = FW_BOLD;
  std::strncpy(lf.face_name, "Times New Roman", sizeof lf.face_name - 1);
  GdiObject font(gdi_font_create(lf));
  GdiSelection f(dc, font.get());
  int mode = gdi_set_bk_mode(dc, TRANSPARENT);
  ColorRef text = gdi_set_text_color(dc, color);
  // The length of 1 matters, because `ch` is a single character without a terminator.
  gdi_draw_text(dc, &ch, 1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  gdi_set_text_color(dc, text);
  gdi_set_bk_mode(dc, mode);
}

void stop(uint32_t dc, Rect r) {
  disc(dc, r, rgb(255, 0, 0));
  GdiObject pen(gdi_pen_create(PS_SOLID, 4, rgb(255, 255, 255)));
  GdiSelection p(dc, pen.get());
  // With a 32 pixel square the strokes run between 10 and 22 both ways, inside the disc.
  gdi_move_to(dc, r.left + 10, r.top + 10);
  gdi_line_to(dc, r.right - 10, r.bottom - 10);
  gdi_move_to(dc, r.right - 10, r.top + 10);
  gdi_line_to(dc, r.left + 10, r.bottom - 10);
}

void question(uint32_t dc, Rect r) {
  disc(dc, r, rgb(255, 255, 255));
  mark(dc, r, '?', rgb(0, 0, 128), 26);
}

void warning(uint32_t dc, Rect r) {
  GdiObject brush(gdi_brush_create_solid(rgb(255, 255, 0)));
  GdiSelection b(dc, brush.get());
  GdiSelection p(dc, gdi_stock_object(BLACK_PEN));
  Point tri[3] = {{r.left + 15, r.top + 1}, {r.right - 1, r.bottom - 3}, {r.left, r.bottom - 3}};
  gdi_polygon(dc, tri, 3);
  // The top is lowered by 6 and the bottom raised by 2, which centres the mark at 18 instead of
  // 16, nearer the wide part of the triangle.
  mark(dc, Rect{r.left, r.top + 6, r.right, r.bottom - 2}, '!', rgb(0, 0, 0), 22);
}

void information(uint32_t dc, Rect r) {
  disc(dc, r, rgb(0, 0, 255));
  mark(dc, r, 'i', rgb(255, 255, 255), 26);
}

}  // namespace

void draw_message_icon(uint32_t dc, unsigned icon, Point at) {
  Rect r{at.x, at.y, at.x + ICON_SIZE, at.y + ICON_SIZE};
  // The mask drops the button and modality bits, so a full message box style can be passed.
  switch (icon & MB_ICONMASK) {
    case MB_ICONHAND:
      return stop(dc, r);
    case MB_ICONQUESTION:
      return question(dc, r);
    case MB_ICONEXCLAMATION:
      return warning(dc, r);
    case MB_ICONASTERISK:
      return information(dc, r);
    default:
      return;
  }
}

// Must accept the same four values as the switch in draw_message_icon.
bool has_message_icon(unsigned style) {
  unsigned icon = style & MB_ICONMASK;
  return icon == MB_ICONHAND || icon == MB_ICONQUESTION || icon == MB_ICONEXCLAMATION ||
         icon == MB_ICONASTERISK;
}

}  // namespace plat::dlg
