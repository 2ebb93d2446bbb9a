// The "EDIT" control: one or many lines of text the user types, selects,
// cuts and pastes. Its messages carry 16-bit positions packed as that
// system packed them; the edit_* calls beside them take 32-bit positions,
// for texts past 64 KiB.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window.h"

namespace plat {

// ---- Styles (plain numbers, so they combine with the window styles).
// Without ES_AUTOHSCROLL a single-line control takes only the text that
// fits its width, and without ES_AUTOVSCROLL a multi-line one only the
// lines that fit its height (EN_MAXTEXT tells of the rest). Lines are
// never wrapped.
constexpr uint32_t ES_LEFT = 0x0000;
constexpr uint32_t ES_MULTILINE = 0x0004;
constexpr uint32_t ES_UPPERCASE = 0x0008;
constexpr uint32_t ES_LOWERCASE = 0x0010;
constexpr uint32_t ES_AUTOVSCROLL = 0x0040;
constexpr uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr uint32_t ES_NOHIDESEL = 0x0100;
constexpr uint32_t ES_READONLY = 0x0800;
constexpr uint32_t ES_WANTRETURN = 0x1000;

// ---- Messages.
enum : uint32_t {
  EM_GETSEL = WM_USER + 0x00,  // MAKELONG(start, end)
  // lp MAKELONG(start, end): end -1 is the end, start -1 removes the
  // selection; wp != 0: the caret is not scrolled into view.
  EM_SETSEL = WM_USER + 0x01,
  EM_GETRECT = WM_USER + 0x02,  // lp: Rect* that gets the formatting rectangle
  EM_LINESCROLL = WM_USER + 0x06,  // lp MAKELONG(lines down, characters right), signed
  EM_GETMODIFY = WM_USER + 0x08,
  EM_SETMODIFY = WM_USER + 0x09,
  EM_GETLINECOUNT = WM_USER + 0x0A,
  EM_LINEINDEX = WM_USER + 0x0B,  // wp line (-1: the caret's); -1 past the last line
  EM_GETHANDLE = WM_USER + 0x0D,  // a token; edit_text gives its text
  EM_LINELENGTH = WM_USER + 0x11,  // wp a position (-1: unselected part of the selected lines)
  EM_REPLACESEL = WM_USER + 0x12,  // lp: NUL-terminated text
  EM_GETLINE = WM_USER + 0x14,  // wp line, lp buffer whose first word is its size; no NUL added
  EM_LIMITTEXT = WM_USER + 0x15,  // wp bytes, 0: the capacity
  EM_CANUNDO = WM_USER + 0x16,
  EM_UNDO = WM_USER + 0x17,
  EM_LINEFROMCHAR = WM_USER + 0x19,  // wp position (-1: the selection's start)
  EM_SETTABSTOPS = WM_USER + 0x1B,  // wp count, lp const int* in dialog units (4 per average width)
  EM_EMPTYUNDOBUFFER = WM_USER + 0x1D,
  EM_GETFIRSTVISIBLELINE = WM_USER + 0x1E,
  EM_SETREADONLY = WM_USER + 0x1F,
};

// ---- Notifications (the high word of WM_COMMAND's long parameter).
enum : uint16_t {
  EN_SETFOCUS = 0x0100,
  EN_KILLFOCUS = 0x0200,
  EN_CHANGE = 0x0300,  // after the screen shows the change
  EN_UPDATE = 0x0400,  // before it does
  EN_MAXTEXT = 0x0501,
  EN_HSCROLL = 0x0601,
  EN_VSCROLL = 0x0602,
};

// ---- 32-bit calls. All refuse (false, 0, -1 or empty) a window that is
// not an edit control.

bool edit_get_sel(Hwnd h, uint32_t* start, uint32_t* end);
// The anchor goes to `start` and the caret to `end` (both clamped; end
// kEditToEnd: the end of the text); `scroll` brings the caret into view.
constexpr uint32_t kEditToEnd = 0xFFFFFFFF;
bool edit_set_sel(Hwnd h, uint32_t start, uint32_t end, bool scroll = true);
// The line of a position (clamped to the text); -1 for no edit control.
int32_t edit_line_from_char(Hwnd h, uint32_t pos);
// Where a line starts; -1 past the last line.
int32_t edit_line_index(Hwnd h, uint32_t line);
// The text itself, valid until the control next changes: never keep it
// across a dispatch or a call that can reach the control.
std::string_view edit_text(Hwnd h);
uint32_t edit_text_length(Hwnd h);
// WM_SETTEXT for any bytes, NUL included; refused past the limit.
bool edit_set_text(Hwnd h, std::string_view text);

}  // namespace plat
