// The character terminal behind the Output window: a fixed grid of cells in
// a circular buffer that never moves, drawn in the fixed system font, with a
// cursor where text is written and scrolling over the part that does not
// fit the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/framework.h"

class TTermWindow : public plat::TWindow {
 public:
  TTermWindow(plat::TWindowsObject* parent, const std::string& title, int rows, int columns);

  int16_t firstLine = 0;  // buffer line shown as terminal row 0
  int16_t keyCount = 0;
  int16_t focused = 0;
  int16_t reading = 0;   // a key is awaited: only then is the caret shown
  int16_t painting = 0;  // drawing goes through the paint context
  std::unique_ptr<uint8_t[]> screenBuffer;  // columns x rows, none before WM_CREATE and after WM_DESTROY
  int16_t clientCols = 0, clientRows = 0;
  int16_t rangeX = 0, rangeY = 0;
  int16_t charWidth = 0, charHeight = 0;
  int16_t charAscent = 0;
  uint32_t drawContext = 0;
  plat::PaintStruct paintInfo;
  uint32_t savedFont = 0;
  uint8_t keyBuffer[64] = {};
  int16_t columns, rows;
  int16_t cursorX = 0, cursorY = 0;
  int16_t originX = 0, originY = 0;
  int16_t autoTracking = 1;
  int16_t checkEof = 1;
  int16_t closeAllowed = 1;

  static constexpr int kKeyBufferSize = 64;

  // The cell at terminal position (x, y).
  uint8_t& cell(int x, int y);

  void WMCreate(plat::TMessage& msg);
  void WMDestroy(plat::TMessage& msg) override;
  void WMSize(plat::TMessage& msg) override;
  void WMSetFocus(plat::TMessage& msg);
  void WMKillFocus(plat::TMessage& msg);
  void WMPaint(plat::TMessage& msg) override;
  void WMGetMinMaxInfo(plat::TMessage& msg);
  void WMKeyDown(plat::TMessage& msg);
  void WMChar(plat::TMessage& msg);
  void WMHScroll(plat::TMessage& msg);
  void WMVScroll(plat::TMessage& msg);

  static const plat::ResponseTable kResponses;
  const plat::ResponseTable& Responses() const override { return kResponses; }
};

// Constructs the terminal: no buffer until its window exists, cursor and
// origin at 0, tracking, end-of-file keys and Close allowed.
TTermWindow* termwin_ctor(plat::TWindowsObject* parent, const std::string& title, int rows, int columns);

// Writes count bytes at the cursor, interpreting BEL, BS, TAB, LF and CR.
// Nothing happens once the window is gone.
void termwin_write(TTermWindow* w, const char* text, size_t count);

// Scrolling: to an origin (clamped), and so that the cursor shows.
void termwin_scroll_to(TTermWindow* w, int x, int y);
void termwin_track_cursor(TTermWindow* w);
// The cell size of the fixed system font.
void termwin_measure(TTermWindow* w);

// Operations of the terminal that the environment itself does not use.
void termwin_gotoxy(TTermWindow* w, int x, int y);   // 0-based, clamped
void termwin_gotoxy1(TTermWindow* w, int x, int y);  // 1-based
int termwin_wherex(const TTermWindow* w);
int termwin_wherey(const TTermWindow* w);
void termwin_clear(TTermWindow* w);
void termwin_clear_eol(TTermWindow* w);
// Takes and dispatches every queued message; a quit message ends the
// process with status 255. Answers whether a key is buffered.
bool termwin_pump(TTermWindow* w);
int termwin_readkey(TTermWindow* w);
int termwin_readline(TTermWindow* w, char* buffer, int size);
