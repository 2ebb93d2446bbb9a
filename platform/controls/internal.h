// What the control files share: the font every control keeps, the colour
// question to the parent, notifications, and the scroll bar engine's entry
// points for the window frame and the list box.
#pragma once

#include <cstdint>
#include <string>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "platform/window/internal.h"

namespace plat::ctl {

// Every control class keeps its font in its first four extra bytes.
constexpr int kFontOffset = 0;
constexpr int kCommonExtra = 4;

// The font set by WM_SETFONT, else the system font.
uint32_t control_font(Hwnd h);
// What every control answers the same way: WM_SETFONT, WM_GETFONT, and
// WM_ENABLE (drawn again). Answers whether the message was one of them.
bool control_common_message(Hwnd h, uint32_t msg, WParam wp, LParam lp, LResult* result);

// Registers a control class: `extra` bytes of window storage, the arrow
// cursor, no background (controls paint all of themselves).
void control_class_register(const char* name, WndProc proc, int extra, uint32_t class_style = 0);

// Asks the parent for the colours (WM_CTLCOLOR of `type`) after setting
// the defaults on dc; answers the brush to paint the background with.
uint32_t control_color(Hwnd h, uint32_t dc, uint16_t type);

// WM_COMMAND(id, MAKELONG(h, code)) sent to the parent.
void control_notify(Hwnd h, uint16_t code);

uint32_t control_style(Hwnd h);
bool control_disabled(Hwnd h);

// Draws into a control outside WM_PAINT, with its font selected (the
// context is released and the font deselected when it goes).
class ControlDc {
 public:
  explicit ControlDc(Hwnd h);
  ~ControlDc();
  ControlDc(const ControlDc&) = delete;
  ControlDc& operator=(const ControlDc&) = delete;
  uint32_t dc() const { return dc_; }

 private:
  Hwnd h_;
  uint32_t dc_;
  uint32_t old_font_ = 0;
};

// The control's font selected into a context for the scope's life.
class FontScope {
 public:
  FontScope(uint32_t dc, Hwnd h) : dc_(dc), old_(gdi_select_object(dc, control_font(h))) {}
  ~FontScope() {
    if (old_) gdi_select_object(dc_, old_);
  }
  FontScope(const FontScope&) = delete;
  FontScope& operator=(const FontScope&) = delete;

 private:
  uint32_t dc_, old_;
};

// Class registration, one per control file.
void button_register();
void static_register();
void scrollbar_register();
void listbox_register();
void edit_register();

// ---- The scroll bar engine (scrollbar.cpp), for the frame and the list box.

// Draws a window's own bars (and the corner between them) into its window
// context.
void scroll_paint_window_bars(win::WindowRec* w, uint32_t window_dc);
// A press on a window's own bar (WM_NCLBUTTONDOWN with HTHSCROLL or
// HTVSCROLL) runs the tracking loop; answers whether it was one.
bool scroll_window_message(Hwnd h, uint32_t msg, WParam wp, LParam lp);
// Range and position at once, the bar kept on screen (disabled when the
// range is empty), for list boxes that always show their bar.
void scroll_set_state_shown(Hwnd h, int bar, int min, int max, int pos, bool disabled);

}  // namespace plat::ctl
