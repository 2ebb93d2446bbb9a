// The system's controls: the "BUTTON", "STATIC", "SCROLLBAR" and "LISTBOX"
// window classes, and the scroll bar engine shared by a window's own bars
// and the scroll bar control. Controls are driven by messages (BM_*, LB_*,
// WM_SETFONT, WM_GETDLGCODE, ...) and tell their parent what happened with
// WM_COMMAND(id, MAKELONG(control, code)), sent at once.
#pragma once

#include <cstdint>

#include "platform/window.h"

namespace plat {

// Radio buttons of a group: siblings in creation order (window_children
// lists the newest first), from the last one with WS_GROUP at or before
// the button up to the next one with WS_GROUP; an automatic radio button
// unchecks the others of its group when it is clicked.
//
// Registers the control classes (window_system_init and window_system_reset
// do it; calling it again changes nothing).
void controls_register();

// ---- Scroll bars. `bar` is SB_HORZ or SB_VERT for a window's own bars,
// SB_CTL for a scroll bar control (h is then the control). A window bar
// whose range is empty (min == max, or inverted) is hidden and its strip
// goes back to the client area; a non-empty range shows it again. An
// inverted range counts as empty: the position is min.
bool scroll_set_range(Hwnd h, int bar, int min, int max, bool redraw);
bool scroll_get_range(Hwnd h, int bar, int* min, int* max);
// Clamps to the range; answers the previous position (0 for a bad handle).
int scroll_set_pos(Hwnd h, int bar, int pos, bool redraw);
int scroll_get_pos(Hwnd h, int bar);
bool scroll_show(Hwnd h, int bar, bool show);

// Tracking a press: the first repeat of an arrow or the shaft comes this
// long after the press, the next ones at this interval (backend clock).
constexpr uint32_t kScrollRepeatDelay = 400;
constexpr uint32_t kScrollRepeatInterval = 50;

// ---- Owner drawing: what WM_DRAWITEM's long parameter points to.
struct DrawItemStruct {
  uint16_t ctl_type = 0;  // ODT_*
  uint16_t ctl_id = 0;
  uint16_t item_id = 0;
  uint16_t item_action = 0;  // ODA_*
  uint16_t item_state = 0;   // ODS_*
  Hwnd hwnd_item = 0;
  uint32_t dc = 0;
  Rect item;
  uint32_t item_data = 0;
};

}  // namespace plat
