// The classic look: grey bevelled faces, black frames and marks, dotted
// focus frames and grey text for what is disabled.
#include "platform/controls/style.h"

#include <algorithm>

#include "platform/gdi.h"

namespace plat {
namespace {

// Paints controls and scroll bars straight into a device context, from rectangles and state flags
// the caller has already worked out. Nearly everything comes down to one-pixel fills by hline and
// vline with system colour brushes, laid over each other so that a later call covers an earlier
// one. Nothing is kept between calls. Text is measured and drawn in whatever font the context
// holds, so the caller selects it first. Pens, brushes and text colours changed here are put back,
// but the background mode stays TRANSPARENT after text is drawn.
uint32_t brush(int index) { return style_sys_brush(index); }

void hline(uint32_t dc, int x0, int x1, int y, int color) {
  gdi_fill_rect(dc, Rect{x0, y, x1, y + 1}, brush(color));
}

void vline(uint32_t dc, int x, int y0, int y1, int color) {
  gdi_fill_rect(dc, Rect{x, y0, x + 1, y1}, brush(color));
}

Rect inflate(Rect r, int d) { return {r.left - d, r.top - d, r.right + d, r.bottom + d}; }

// A frame whose four corner pixels are left out, as push buttons have.
void rounded_frame(uint32_t dc, Rect r) {
  // Starting one pixel in and ending one short leaves the corners unpainted, so whatever the
  // caller drew there shows through.
  hline(dc, r.left + 1, r.right - 1, r.top, COLOR_WINDOWFRAME);
  hline(dc, r.left + 1, r.right - 1, r.bottom - 1, COLOR_WINDOWFRAME);
  vline(dc, r.left, r.top + 1, r.bottom - 1, COLOR_WINDOWFRAME);
  vline(dc, r.right - 1, r.top + 1, r.bottom - 1, COLOR_WINDOWFRAME);
}

// Lines through a box with a one-pixel pen of a system colour.
void with_pen(uint32_t dc, int color, int width, void (*draw)(uint32_t, Rect), Rect r) {
  uint32_t pen = gdi_pen_create(PS_SOLID, width, gdi_sys_color(color));
  uint32_t old = gdi_select_object(dc, pen);
  draw(dc, r);
  // The pen has to leave the context before it is deleted, as an object still selected must not be
  // destroyed.
  gdi_select_object(dc, old);
  gdi_object_delete(pen);
}

// A line leaves out its end point, so both strokes aim one pixel past the box. For a box from 1 to
// 12 the first ends on (11, 11) and the second on (11, 1).
void draw_cross(uint32_t dc, Rect r) {
  gdi_move_to(dc, r.left, r.top);
  gdi_line_to(dc, r.right, r.bottom);
  gdi_move_to(dc, r.left, r.bottom - 1);
  gdi_line_to(dc, r.right, r.top - 1);
}

}  // namespace

void style_bevel(uint32_t dc, Rect r, bool raised, int depth) {
  int light = raised ? COLOR_BTNHIGHLIGHT : COLOR_BTNSHADOW;
  int dark = raised ? COLOR_BTNSHADOW : COLOR_BTNHIGHLIGHT;
  for (int i = 0; i < depth; ++i) {
    Rect q = inflate(r, -i);
    if (q.empty()) return;
    // The light lines stop one pixel short and the dark ones run the full length, so the top right
    // and bottom left corners take the dark colour in each ring.
    hline(dc, q.left, q.right - 1, q.top, light);
    vline(dc, q.left, q.top, q.bottom - 1, light);
    hline(dc, q.left, q.right, q.bottom - 1, dark);
    vline(dc, q.right - 1, q.top, q.bottom, dark);
  }
}

// The answer lies 3 pixels inside `r`, or 4 for a default button, and moves by one when pushed.
// For 0,0,75,23 that is 3,3,72,20 at rest and 4,4,73,21 pushed.
Rect style_push_button(uint32_t dc, Rect r, bool pushed, bool is_default) {
  rounded_frame(dc, r);
  Rect in = inflate(r, -1);
  if (is_default) {
    gdi_frame_rect(dc, in, brush(COLOR_WINDOWFRAME));
    in = inflate(in, -1);
  }
  gdi_fill_rect(dc, in, brush(COLOR_BTNFACE));
  if (pushed) {
    hline(dc, in.left, in.right, in.top, COLOR_BTNSHADOW);
    vline(dc, in.left, in.top, in.bottom, COLOR_BTNSHADOW);
    return rect_offset(inflate(in, -2), 1, 1);
  }
  style_bevel(dc, in, true, 2);
  return inflate(in, -2);
}

int style_check_size() { return 13; }

void style_check_box(uint32_t dc, Rect box, int check, bool pushed, bool disabled) {
  gdi_fill_rect(dc, box, brush(check == 2 ? COLOR_BTNFACE : COLOR_WINDOW));
  int frame = disabled ? COLOR_GRAYTEXT : COLOR_WINDOWFRAME;
  gdi_frame_rect(dc, box, brush(frame));
  if (pushed) gdi_frame_rect(dc, inflate(box, -1), brush(frame));
  // Only state 1 gets the cross; state 2 is told apart by its grey face alone. The cross is inset
  // by one to stay off the outer frame.
  if (check == 1) with_pen(dc, disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT, 1, draw_cross, inflate(box, -1));
}

void style_radio_button(uint32_t dc, Rect box, bool checked, bool pushed, bool disabled) {
  int frame = disabled ? COLOR_GRAYTEXT : COLOR_WINDOWFRAME;
  // PS_INSIDEFRAME keeps the two-pixel pen of a pushed button within `box`, so the circle does not
  // grow when pressed.
  uint32_t pen = gdi_pen_create(PS_INSIDEFRAME, pushed ? 2 : 1, gdi_sys_color(frame));
  uint32_t old_pen = gdi_select_object(dc, pen);
  // Selecting needs a real brush object; the index-plus-one handles from brush() only serve the
  // fill calls.
  uint32_t old_brush = gdi_select_object(dc, gdi_sys_color_brush(COLOR_WINDOW));
  gdi_ellipse(dc, box);
  if (checked) {
    gdi_select_object(dc, gdi_stock_object(NULL_PEN));
    gdi_select_object(dc, gdi_sys_color_brush(disabled ? COLOR_GRAYTEXT : COLOR_WINDOWTEXT));
    // The centre offset comes from the width and serves both axes, so `box` must be square. At 13
    // wide, c is 6 and the dot's rectangle runs from 3 to 10.
    int c = box.width() / 2, d = 3;
    gdi_ellipse(dc, Rect{box.left + c - d, box.top + c - d, box.left + c + d + 1, box.top + c + d + 1});
  }
  gdi_select_object(dc, old_brush);
  gdi_select_object(dc, old_pen);
  gdi_object_delete(pen);
}

void style_group_box(uint32_t dc, Rect r, const std::string& text, uint32_t background,
                     bool disabled) {
  TextMetrics tm;
  gdi_text_metrics(dc, &tm);
  // Half the text height down, so the top line runs through the middle of the caption.
  int top = r.top + tm.height / 2;
  gdi_frame_rect(dc, Rect{r.left, top, r.right, r.bottom}, brush(COLOR_WINDOWFRAME));
  if (text.empty()) return;
  Rect t{r.left + 8, r.top, r.right - 8, r.top + tm.height};
  Rect calc = t;
  gdi_draw_text(dc, text.data(), static_cast<int>(text.size()), &calc, DT_SINGLELINE | DT_CALCRECT);
  // Blanks the frame line two pixels either side of the caption, but stops before the last column
  // so that a long caption cannot erase the right edge.
  Rect behind{calc.left - 2, calc.top, std::min(calc.right + 2, r.right - 1), calc.bottom};
  gdi_fill_rect(dc, behind, background);
  style_text(dc, t, text, DT_SINGLELINE, disabled);
}

Rect style_text(uint32_t dc, Rect r, const std::string& text, unsigned format, bool disabled) {
  Rect calc = r;
  gdi_draw_text(dc, text.data(), static_cast<int>(text.size()), &calc, format | DT_CALCRECT);
  // Where the text lands once aligned, for the focus frame.
  int w = calc.width(), h = calc.height();
  // The measured rectangle only supplies a size, so the alignment is redone here. Text 40 wide
  // centred in 0 to 100 starts at 30; text 120 wide starts at -10, and the final intersection cuts
  // the answer back to `r`.
  int x = (format & DT_CENTER) ? r.left + (r.width() - w) / 2 : (format & DT_RIGHT) ? r.right - w : r.left;
  int y = ((format & DT_SINGLELINE) && (format & DT_VCENTER)) ? r.top + (r.height() - h) / 2 : r.top;
  gdi_set_bk_mode(dc, TRANSPARENT);
  ColorRef old = disabled ? gdi_set_text_color(dc, gdi_sys_color(COLOR_GRAYTEXT)) : 0;
  gdi_draw_text(dc, text.data(), static_cast<int>(text.size()), &r, format);
  if (disabled) gdi_set_text_color(dc, old);
  return rect_intersect(Rect{x, y, x + w, y + h}, r);
}

void style_focus(uint32_t dc, Rect r) { gdi_draw_focus_rect(dc, r); }

void style_arrow_button(uint32_t dc, Rect r, StyleArrow direction, bool pushed, bool disabled) {
  gdi_fill_rect(dc, r, brush(COLOR_BTNFACE));
  gdi_frame_rect(dc, r, brush(COLOR_WINDOWFRAME));
  Rect in = inflate(r, -1);
  if (pushed)
    gdi_frame_rect(dc, in, brush(COLOR_BTNSHADOW));
  else
    style_bevel(dc, in, true, 1);
  // A solid triangle, its base half the box wide, in the middle.
  bool vertical = direction == StyleArrow::up || direction == StyleArrow::down;
  int side = std::min(r.width(), r.height());
  // A 16-pixel box gives 2, hence three rows of 1, 3 and 5 pixels. The minimum of 1 keeps a
  // triangle visible in tiny boxes.
  int half = std::max(1, (side - 6) / 4);  // half the base minus the tip
  int cx = r.left + r.width() / 2 + (pushed ? 1 : 0), cy = r.top + r.height() / 2 + (pushed ? 1 : 0);
  int color = disabled ? COLOR_GRAYTEXT : COLOR_BTNTEXT;
  for (int i = 0; i <= half; ++i) {
    int len = i;  // grows from the tip
    int off = i - half / 2;
    if (vertical) {
      // Up puts the tip on the highest row and works downwards; down starts from the lowest row
      // and works upwards.
      int y = direction == StyleArrow::up ? cy - 1 + off : cy - off;
      hline(dc, cx - len - 1, cx + len, y, color);
    } else {
      int x = direction == StyleArrow::left ? cx - 1 + off : cx - off;
      vline(dc, x, cy - len - 1, cy + len, color);
    }
  }
}

void style_scroll_bar(uint32_t dc, const StyleScrollBar& s) {
  gdi_fill_rect(dc, s.bar, s.shaft_brush);
  gdi_frame_rect(dc, s.bar, brush(COLOR_WINDOWFRAME));
  bool before = s.pushed == StyleBarPart::shaft_before;
  if (before || s.pushed == StyleBarPart::shaft_after) {
    // The part of the shaft being paged through shows dark.
    Rect part = s.bar;
    if (s.vertical) {
      part.left += 1, part.right -= 1;
      // With arrows ending at 16 and starting at 84 and a thumb from 40 to 56, paging back darkens
      // 16 to 40 and paging on 56 to 84. Without a thumb either one covers the whole shaft.
      if (before) part.top = s.arrow1.bottom, part.bottom = s.thumb.empty() ? s.arrow2.top : s.thumb.top;
      else part.top = s.thumb.empty() ? s.arrow1.bottom : s.thumb.bottom, part.bottom = s.arrow2.top;
    } else {
      part.top += 1, part.bottom -= 1;
      if (before) part.left = s.arrow1.right, part.right = s.thumb.empty() ? s.arrow2.left : s.thumb.left;
      else part.left = s.thumb.empty() ? s.arrow1.right : s.thumb.right, part.right = s.arrow2.left;
    }
    // Inverts what is already there, so it must follow the shaft fill.
    gdi_invert_rect(dc, part);
  }
  StyleArrow a1 = s.vertical ? StyleArrow::up : StyleArrow::left;
  StyleArrow a2 = s.vertical ? StyleArrow::down : StyleArrow::right;
  style_arrow_button(dc, s.arrow1, a1, s.pushed == StyleBarPart::arrow1, s.disabled);
  style_arrow_button(dc, s.arrow2, a2, s.pushed == StyleBarPart::arrow2, s.disabled);
  if (s.thumb.empty()) return;
  gdi_fill_rect(dc, s.thumb, brush(COLOR_BTNFACE));
  gdi_frame_rect(dc, s.thumb, brush(COLOR_WINDOWFRAME));
  style_bevel(dc, inflate(s.thumb, -1), true, 1);
}

void style_scroll_corner(uint32_t dc, Rect r) { gdi_fill_rect(dc, r, brush(COLOR_BTNFACE)); }

void style_list_line(uint32_t dc, Rect r, const std::string& text, bool selected, bool tabs,
                     uint32_t background) {
  gdi_fill_rect(dc, r, selected ? brush(COLOR_HIGHLIGHT) : background);
  ColorRef old = selected ? gdi_set_text_color(dc, gdi_sys_color(COLOR_HIGHLIGHTTEXT)) : 0;
  gdi_set_bk_mode(dc, TRANSPARENT);
  Rect t{r.left + 2, r.top, r.right, r.bottom};
  // List text is data, so DT_NOPREFIX shows an '&' as it is.
  unsigned fmt = DT_SINGLELINE | DT_NOPREFIX | (tabs ? DT_EXPANDTABS : 0u);
  gdi_draw_text(dc, text.data(), static_cast<int>(text.size()), &t, fmt);
  if (selected) gdi_set_text_color(dc, old);
}

}  // namespace plat
