// The terminal as a console of its own: cursor placement, clearing, and
// reading keys typed into the window. The environment reads its input from
// the Input window instead, so only programs built on the terminal use these.
#include <algorithm>
#include <cstring>

#include "core/errors.h"
#include "gui/output/termwin_internal.h"

using namespace plat;

// Moves only the cursor; the view and a caret on show stay put until the cursor is tracked or the
// caret is shown anew.
void termwin_gotoxy(TTermWindow* w, int x, int y) {
  w->cursorX = static_cast<int16_t>(std::clamp(x, 0, w->columns - 1));
  w->cursorY = static_cast<int16_t>(std::clamp(y, 0, w->rows - 1));
}

void termwin_gotoxy1(TTermWindow* w, int x, int y) { termwin_gotoxy(w, x - 1, y - 1); }
int termwin_wherex(const TTermWindow* w) { return w->cursorX + 1; }
int termwin_wherey(const TTermWindow* w) { return w->cursorY + 1; }

void termwin_clear(TTermWindow* w) {
  if (!w->screenBuffer) return;
  // All cells become blank, so firstLine can stay: whichever line is row 0, the screen is empty.
  std::memset(w->screenBuffer.get(), ' ', static_cast<size_t>(w->columns) * w->rows);
  w->cursorX = w->cursorY = w->originX = w->originY = 0;
  Hwnd h = w->HWindow;
  if (!h) return;
  scroll_set_pos(h, SB_HORZ, 0, true);
  scroll_set_pos(h, SB_VERT, 0, true);
  window_invalidate(h, nullptr, true);
  window_update(h);
}

void termwin_clear_eol(TTermWindow* w) {
  if (!w->screenBuffer) return;
  std::memset(&w->cell(w->cursorX, w->cursorY), ' ', static_cast<size_t>(w->columns - w->cursorX));
  termwin_draw_cells(w, w->cursorX, w->columns, w->cursorY);
}

bool termwin_pump(TTermWindow* w) {
  Msg m;
  while (msg_peek(&m)) {
    if (m.message == WM_QUIT) {
      termwin_caret_hide(w);
      throw ProgramExit{255};
    }
    msg_translate(m);
    msg_dispatch(m);
  }
  return w->keyCount > 0;
}

int termwin_readkey(TTermWindow* w) {
  termwin_track_cursor(w);
  if (w->keyCount == 0) {
    w->reading = 1;
    termwin_caret_show(w);
    // Runs on ProgramExit too. The caret is hidden before reading is cleared, because
    // termwin_caret_hide needs the flag still set.
    struct Done {
      TTermWindow* w;
      ~Done() {
        termwin_caret_hide(w);
        w->reading = 0;
      }
    } done{w};
    // The queue is emptied before each wait. A WM_CHAR dispatched by the pump reaches WMChar,
    // which fills keyBuffer and so ends the loop.
    while (!termwin_pump(w))
      if (!msg_wait()) throw ProgramExit{255};  // no key can ever come
  }
  int key = w->keyBuffer[0];
  --w->keyCount;
  std::memmove(w->keyBuffer, w->keyBuffer + 1, static_cast<size_t>(w->keyCount));
  return key;
}

// Answers the number of bytes stored, end key included, and appends no zero. Characters that no
// longer fit, and control keys not handled here, are dropped without an echo.
int termwin_readline(TTermWindow* w, char* buffer, int size) {
  int n = 0;
  int key;
  for (;;) {
    key = termwin_readkey(w);
    // Key 26 ends the line only while checkEof is set, and is stored without a line feed.
    if (key == '\r' || (key == 26 && w->checkEof)) break;
    if (key == 8) {
      if (n > 0) {
        --n;
        termwin_write(w, "\b", 1);
      }
    } else if (key >= 32 && n < size) {
      buffer[n++] = static_cast<char>(key);
      char c = static_cast<char>(key);
      termwin_write(w, &c, 1);
    }
  }
  // The end key is stored only while more than two places are left. For size 10, Enter after 7
  // characters makes 9 bytes; after 8 it adds nothing and the answer is 8.
  if (n < size - 2) {
    buffer[n++] = static_cast<char>(key);
    if (key == '\r') {
      buffer[n++] = '\n';
      termwin_write(w, "\r", 1);
    }
  }
  termwin_track_cursor(w);
  return n;
}
