// Writing at the terminal's cursor: the control characters, the line ends
// that reuse the oldest line, and drawing only what changed.
#include <algorithm>
#include <cstring>

#include "gui/output/termwin_internal.h"
#include "platform/gdi.h"

using namespace plat;

void termwin_draw_cells(TTermWindow* w, int x0, int x1, int y) {
  Hwnd h = w->HWindow;
  if (x0 >= x1 || !h || !w->screenBuffer) return;
  // Outside painting, a window context is opened for this one call and released when own goes out
  // of scope.
  std::unique_ptr<WindowDc> own;
  uint32_t dc = w->drawContext;
  if (!w->painting) {
    own = std::make_unique<WindowDc>(h);
    dc = own->dc();
  }
  if (!dc) return;
  w->savedFont = gdi_select_object(dc, gdi_stock_object(SYSTEM_FIXED_FONT));
  gdi_set_bk_color(dc, gdi_sys_color(COLOR_WINDOW));
  gdi_set_text_color(dc, gdi_sys_color(COLOR_WINDOWTEXT));
  const char* text = reinterpret_cast<const char*>(&w->cell(x0, y));
  // Cells before the origin get negative coordinates and are clipped.
  gdi_text_out(dc, (x0 - w->originX) * w->charWidth, (y - w->originY) * w->charHeight, text, x1 - x0);
  if (w->savedFont) gdi_select_object(dc, w->savedFont);
}

namespace {

// The changed columns of the cursor's line.
struct Dirty {
  // The columns from left up to but not including right await drawing; equal values mean none.
  int left, right;
};

// May leave cursorX equal to columns, so callers must then start a new line before another cell is
// touched.
void put(TTermWindow* w, Dirty& d, uint8_t c) {
  w->cell(w->cursorX, w->cursorY) = c;
  ++w->cursorX;
  d.right = std::max(d.right, static_cast<int>(w->cursorX));
}

void new_line(TTermWindow* w, Dirty& d) {
  // Dirty covers one line only, so the finished line is drawn before the cursor leaves it.
  termwin_draw_cells(w, d.left, d.right, w->cursorY);
  d = Dirty{0, 0};
  w->cursorX = 0;
  if (++w->cursorY < w->rows) return;
  w->cursorY = static_cast<int16_t>(w->rows - 1);
  if (++w->firstLine == w->rows) w->firstLine = 0;
  std::memset(&w->cell(0, w->cursorY), ' ', static_cast<size_t>(w->columns));
  if (Hwnd h = w->HWindow) {
    window_scroll(h, 0, -w->charHeight);
    window_update(h);
  }
}

void tab(TTermWindow* w, Dirty& d) {
  // Writes at least one blank: column 5 goes to 8, column 8 to 16. Reaching the right edge starts
  // a new line and ends the tab there.
  do {
    put(w, d, ' ');
    if (w->cursorX >= w->columns) return new_line(w, d);
  } while (w->cursorX % 8 != 0);
}

void write_byte(TTermWindow* w, Dirty& d, uint8_t c) {
  switch (c) {
    case 0xFF:  // shown as a blank
      c = ' ';
      break;
    case 7:
      message_beep(0);
      return;
    case 8:
      // Erasing stops at column 0 and never joins the line above. right stays, so the blanked cell
      // is drawn: from 5, 5 the run becomes 4, 5.
      if (w->cursorX > 0) {
        --w->cursorX;
        w->cell(w->cursorX, w->cursorY) = ' ';
        d.left = std::min(d.left, static_cast<int>(w->cursorX));
      }
      return;
    case 9:
      return tab(w, d);
    // Each of the two starts a line by itself, so CR followed by LF makes two.
    case 10:
    case 13:
      return new_line(w, d);
    default:
      break;
  }
  put(w, d, c);
  if (w->cursorX >= w->columns) new_line(w, d);
}

}  // namespace

void termwin_write(TTermWindow* w, const char* text, size_t count) {
  if (!w || !w->screenBuffer) return;
  Dirty d{w->cursorX, w->cursorX};
  for (size_t i = 0; i < count; ++i) write_byte(w, d, static_cast<uint8_t>(text[i]));
  termwin_draw_cells(w, d.left, d.right, w->cursorY);
  if (w->autoTracking) termwin_track_cursor(w);
}
