// The terminal's window: its buffer's life, its size and limits, painting,
// the caret and the keys typed into it.
#include "gui/output/termwin.h"

#include <algorithm>
#include <cstring>

#include "gui/output/termwin_internal.h"
#include "platform/gdi.h"

using namespace plat;

namespace {

constexpr ResponseRow kTermRows[] = {
    OnMessage<&TTermWindow::WMCreate>(WM_CREATE),
    OnMessage<&TTermWindow::WMDestroy>(WM_DESTROY),
    OnMessage<&TTermWindow::WMSize>(WM_SIZE),
    OnMessage<&TTermWindow::WMSetFocus>(WM_SETFOCUS),
    OnMessage<&TTermWindow::WMKillFocus>(WM_KILLFOCUS),
    OnMessage<&TTermWindow::WMPaint>(WM_PAINT),
    OnMessage<&TTermWindow::WMGetMinMaxInfo>(WM_GETMINMAXINFO),
    OnMessage<&TTermWindow::WMKeyDown>(WM_KEYDOWN),
    OnMessage<&TTermWindow::WMChar>(WM_CHAR),
    OnMessage<&TTermWindow::WMHScroll>(WM_HSCROLL),
    OnMessage<&TTermWindow::WMVScroll>(WM_VSCROLL),
};

constexpr uint32_t kTermStyle = WS_BORDER | WS_DLGFRAME | WS_VSCROLL | WS_HSCROLL | WS_SYSMENU |
                                WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;

}  // namespace

const ResponseTable TTermWindow::kResponses{&TWindow::kResponses, kTermRows};

TTermWindow::TTermWindow(TWindowsObject* parent, const std::string& title, int rows_, int columns_)
    : TWindow(parent, title), columns(static_cast<int16_t>(columns_)), rows(static_cast<int16_t>(rows_)) {
  Attr.Style |= kTermStyle;
}

TTermWindow* termwin_ctor(TWindowsObject* parent, const std::string& title, int rows, int columns) {
  return new TTermWindow(parent, title, rows, columns);
}

uint8_t& TTermWindow::cell(int x, int y) {
  int r = y + firstLine;
  if (r >= rows) r -= rows;
  return screenBuffer[static_cast<size_t>(r) * columns + x];
}

// A memory context is enough to measure the font, so this works before the window exists. Width
// and height are at least 1 because WMSize and WMPaint divide by them.
void termwin_measure(TTermWindow* w) {
  uint32_t dc = gdi_dc_create_memory(0);
  uint32_t old = gdi_select_object(dc, gdi_stock_object(SYSTEM_FIXED_FONT));
  TextMetrics tm;
  gdi_text_metrics(dc, &tm);
  gdi_select_object(dc, old);
  gdi_dc_delete(dc);
  w->charWidth = static_cast<int16_t>(std::max(1, tm.max_char_width));
  w->charHeight = static_cast<int16_t>(std::max(1, tm.height + tm.external_leading));
  w->charAscent = static_cast<int16_t>(tm.ascent);
}

// The cell size is taken here too, so a size change never divides by zero
// even when the limits were not asked first.
void TTermWindow::WMCreate(TMessage& msg) {
  size_t n = static_cast<size_t>(columns) * rows;
  screenBuffer = std::make_unique<uint8_t[]>(n);
  std::memset(screenBuffer.get(), ' ', n);
  termwin_measure(this);
  // This reads closeAllowed at creation; clearing it later does not grey the item.
  if (!closeAllowed)
    menu_enable_item(window_get_system_menu(msg.Receiver, false), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  DefWndProc(msg);
}

void TTermWindow::WMDestroy(TMessage& msg) {
  // The caret goes first, while the window handle still stands. Once the buffer is dropped,
  // writing, clearing and drawing return early. The quit message posted below is what termwin_pump
  // turns into ProgramExit.
  termwin_caret_hide(this);
  screenBuffer.reset();
  cursorX = cursorY = originX = originY = 0;
  msg_post_quit(0);
  DefWndProc(msg);
}

void TTermWindow::WMSize(TMessage& msg) {
  // The caret's pixel position depends on the origin, so it is taken down before the origin may
  // change and put back only if it was up.
  bool shown = termwin_caret_hide(this);
  clientCols = static_cast<int16_t>(msg.LP_Lo() / static_cast<unsigned>(charWidth));
  clientRows = static_cast<int16_t>(msg.LP_Hi() / static_cast<unsigned>(charHeight));
  // The range is the number of cells that do not fit: 132 columns with 80 showing leave 52, and an
  // origin of 60 is then pulled back to 52.
  rangeX = static_cast<int16_t>(std::max(0, columns - clientCols));
  rangeY = static_cast<int16_t>(std::max(0, rows - clientRows));
  originX = std::min(originX, rangeX);
  originY = std::min(originY, rangeY);
  Hwnd h = msg.Receiver;
  // In Windows a range with equal ends hides the scroll bar, which would change the client area
  // again, so the upper end is at least 1 even when everything fits.
  scroll_set_range(h, SB_HORZ, 0, std::max<int>(1, rangeX), false);
  scroll_set_pos(h, SB_HORZ, originX, true);
  scroll_set_range(h, SB_VERT, 0, std::max<int>(1, rangeY), false);
  scroll_set_pos(h, SB_VERT, originY, true);
  if (shown) termwin_caret_show(this);
}

void TTermWindow::WMSetFocus(TMessage&) {
  focused = 1;
  if (reading) termwin_caret_show(this);
}

void TTermWindow::WMKillFocus(TMessage&) {
  // Hiding comes before focused is cleared, since termwin_caret_hide does nothing once it is 0.
  // WMSetFocus sets it before showing for the same reason.
  if (reading) termwin_caret_hide(this);
  focused = 0;
}

void TTermWindow::WMPaint(TMessage&) {
  if (!screenBuffer) {
    // The paint scope is opened even with nothing to draw: in Windows an update region left
    // invalid brings WM_PAINT again and again.
    PaintScope ps(HWindow);
    return;
  }
  // Makes termwin_draw_cells use the paint context, and resets the flag and context on leaving,
  // also by an exception. Declared before ps, it is undone after the paint scope has ended.
  struct Painting {
    TTermWindow* w;
    explicit Painting(TTermWindow* t) : w(t) { w->painting = 1; }
    ~Painting() {
      w->painting = 0;
      w->drawContext = 0;
    }
  } flag{this};
  PaintScope ps(HWindow);
  paintInfo = ps.info();
  drawContext = ps.dc();
  const Rect& r = paintInfo.paint;
  // The near edges round down and the far edges up, so cells partly inside the rectangle are drawn
  // whole. With 8-pixel cells and originX 10, pixels 20 to 50 give 20 / 8 + 10 = 12 and 57 / 8 +
  // 10 = 17: columns 12 to 16.
  int x0 = std::max(0, r.left / charWidth + originX);
  int x1 = std::min<int>(columns, (r.right + charWidth - 1) / charWidth + originX);
  int y0 = std::max(0, r.top / charHeight + originY);
  int y1 = std::min<int>(rows, (r.bottom + charHeight - 1) / charHeight + originY);
  for (int y = y0; y < y1; ++y) termwin_draw_cells(this, x0, x1, y);
}

void TTermWindow::WMGetMinMaxInfo(TMessage& msg) {
  DefWndProc(msg);
  // Windows sends this message before WM_CREATE, when the cell size would still be 0.
  termwin_measure(this);
  auto* mm = reinterpret_cast<MinMaxInfo*>(msg.LParam);
  if (!mm) return;
  int fx = system_metric(SM_CXFRAME), fy = system_metric(SM_CYFRAME);
  int vbar = system_metric(SM_CXVSCROLL), hbar = system_metric(SM_CYHSCROLL);
  int caption = system_metric(SM_CYCAPTION);
  // The largest window holds the whole grid, capped at the screen size before the frame is added.
  // The smallest holds 16 columns and 4 rows.
  int w = std::min(columns * charWidth + vbar, system_metric(SM_CXSCREEN)) + 2 * fx;
  int h = std::min(rows * charHeight + hbar + caption, system_metric(SM_CYSCREEN)) + 2 * fy;
  mm->max_size = mm->max_track_size = Point{w, h};
  mm->min_track_size = Point{16 * charWidth + vbar + 2 * fx, 4 * charHeight + hbar + 2 * fy + caption};
  msg.Result = 0;
}

void TTermWindow::WMChar(TMessage& msg) {
  // Keys beyond the 64 buffered ones are dropped.
  if (keyCount < kKeyBufferSize) keyBuffer[keyCount++] = static_cast<uint8_t>(msg.WParam);
}

// ---- The caret, only while a key is awaited in the focused window.

bool termwin_caret_hide(TTermWindow* w) {
  Hwnd h = w->HWindow;
  // The owner test leaves another window's caret alone and makes a second hide answer false.
  if (!h || !w->reading || !w->focused || caret_owner() != h) return false;
  caret_destroy();
  return true;
}

void termwin_caret_show(TTermWindow* w) {
  Hwnd h = w->HWindow;
  if (!h || !w->reading || !w->focused) return;
  // A bar one cell wide and 2 pixels high, its top at the baseline. With originX 10 and 8-pixel
  // cells, cursor column 15 puts it at x = 40.
  caret_create(h, 0, w->charWidth, 2);
  caret_set_pos((w->cursorX - w->originX) * w->charWidth, (w->cursorY - w->originY) * w->charHeight + w->charAscent);
  caret_show(h);
}
