// Scrolling the terminal's view: to an origin, to the cursor, from the
// scroll bars and from the scroll keys.
#include <algorithm>

#include "gui/output/termwin_internal.h"

using namespace plat;

void termwin_scroll_to(TTermWindow* w, int x, int y) {
  x = std::clamp<int>(x, 0, w->rangeX);
  y = std::clamp<int>(y, 0, w->rangeY);
  if (x == w->originX && y == w->originY) return;
  Hwnd h = w->HWindow;
  if (h) {
    if (x != w->originX) scroll_set_pos(h, SB_HORZ, x, true);
    if (y != w->originY) scroll_set_pos(h, SB_VERT, y, true);
    // The picture moves against the origin: going from column 10 to 13 with 8-pixel cells shifts
    // it 24 pixels to the left.
    window_scroll(h, (w->originX - x) * w->charWidth, (w->originY - y) * w->charHeight);
  }
  // The origin is stored before window_update, because WMPaint places the uncovered cells by it.
  w->originX = static_cast<int16_t>(x);
  w->originY = static_cast<int16_t>(y);
  if (h) window_update(h);
}

void termwin_track_cursor(TTermWindow* w) {
  // The min pulls the origin back to a cursor before the view, the max pushes it on to one beyond
  // the far edge. With 80 columns showing, origin 0 and cursor 100 give max(21, 0) = 21, so the
  // cursor is in the last column; origin 50 and cursor 30 give max(-49, 30) = 30.
  int x = std::max(w->cursorX - w->clientCols + 1, std::min<int>(w->originX, w->cursorX));
  int y = std::max(w->cursorY - w->clientRows + 1, std::min<int>(w->originY, w->cursorY));
  termwin_scroll_to(w, x, y);
}

namespace {

// The new origin on one axis for a scroll code; other codes keep it.
int scroll_target(int code, int thumb, int origin, int page, int range) {
  // The result may fall outside the range, as termwin_scroll_to clamps it. SB_THUMBTRACK takes the
  // default, so the view stays still until the thumb is released.
  switch (code) {
    case SB_LINEUP: return origin - 1;
    case SB_LINEDOWN: return origin + 1;
    case SB_PAGEUP: return origin - page;
    case SB_PAGEDOWN: return origin + page;
    case SB_THUMBPOSITION: return thumb;
    case SB_TOP: return 0;
    case SB_BOTTOM: return range;
    default: return origin;
  }
}

void scroll_horizontal(TTermWindow* w, int code, int thumb) {
  // A page sideways is half the window, which keeps the other half in view; a vertical page is the
  // full window.
  termwin_scroll_to(w, scroll_target(code, thumb, w->originX, w->clientCols / 2, w->rangeX), w->originY);
}

void scroll_vertical(TTermWindow* w, int code, int thumb) {
  termwin_scroll_to(w, w->originX, scroll_target(code, thumb, w->originY, w->clientRows, w->rangeY));
}

struct ScrollKey {
  uint16_t vk;
  bool ctrl;
  bool vertical;
  int code;
};

// Home and End go to the ends of a line alone and to the ends of the buffer with Ctrl. The Ctrl
// state must match exactly, so Ctrl+Up, which has no row, does nothing.
constexpr ScrollKey kScrollKeys[12] = {
    {VK_LEFT, false, false, SB_LINEUP},   {VK_RIGHT, false, false, SB_LINEDOWN},
    {VK_LEFT, true, false, SB_PAGEUP},    {VK_RIGHT, true, false, SB_PAGEDOWN},
    {VK_HOME, false, false, SB_TOP},      {VK_END, false, false, SB_BOTTOM},
    {VK_UP, false, true, SB_LINEUP},      {VK_DOWN, false, true, SB_LINEDOWN},
    {VK_PRIOR, false, true, SB_PAGEUP},   {VK_NEXT, false, true, SB_PAGEDOWN},
    {VK_HOME, true, true, SB_TOP},        {VK_END, true, true, SB_BOTTOM},
};

}  // namespace

void TTermWindow::WMHScroll(TMessage& msg) { scroll_horizontal(this, msg.WParam & 0xFFFF, static_cast<int16_t>(msg.LP_Lo())); }
void TTermWindow::WMVScroll(TMessage& msg) { scroll_vertical(this, msg.WParam & 0xFFFF, static_cast<int16_t>(msg.LP_Lo())); }

void TTermWindow::WMKeyDown(TMessage& msg) {
  // In Windows a negative key state means that the key is down.
  bool ctrl = key_state(VK_CONTROL) < 0;
  for (const ScrollKey& k : kScrollKeys) {
    if (k.vk != (msg.WParam & 0xFFFF) || k.ctrl != ctrl) continue;
    if (k.vertical)
      scroll_vertical(this, k.code, 0);
    else
      scroll_horizontal(this, k.code, 0);
    return;
  }
}
