// What every control does the same way: its font, the colours its parent
// chooses, its notifications, and the registration of the classes.
#include "platform/controls/internal.h"

namespace plat {
namespace ctl {

// The stored handle is checked at each use, since the font may have been deleted after WM_SETFONT;
// the system font then stands in.
uint32_t control_font(Hwnd h) {
  uint32_t font = static_cast<uint32_t>(window_get_long(h, kFontOffset));
  if (font && gdi_object_kind(font) == GDI_KIND_FONT) return font;
  return gdi_stock_object(SYSTEM_FONT);
}

// Meant to run first in a control's procedure: true means the message is finished and *result is
// the answer. The edit control still measures its new font after WM_SETFONT.
bool control_common_message(Hwnd h, uint32_t msg, WParam wp, LParam lp, LResult* result) {
  *result = 0;
  switch (msg) {
    case WM_GETFONT:
      *result = window_get_long(h, kFontOffset);
      return true;
    case WM_SETFONT:
      window_set_long(h, kFontOffset, static_cast<LParam>(wp));
      if (lparam_lo(lp)) window_invalidate(h, nullptr, true);
      return true;
    case WM_ENABLE:
      window_invalidate(h, nullptr, true);
      return true;
    default:
      return false;
  }
}

// extra must cover the font slot at kFontOffset, which the common messages read and write, plus
// whatever the class keeps for itself.
void control_class_register(const char* name, WndProc proc, int extra, uint32_t class_style) {
  WndClass wc;
  wc.class_name = name;
  wc.style = class_style;
  wc.proc = proc;
  wc.window_extra = extra;
  wc.cursor = cursor_load(0, IDC_ARROW);
  wclass_register(wc);
}

uint32_t control_color(Hwnd h, uint32_t dc, uint16_t type) {
  // The default colours are set before the parent is asked, so that those it sets on the dc win.
  gdi_set_text_color(dc, gdi_sys_color(COLOR_WINDOWTEXT));
  gdi_set_bk_color(dc, gdi_sys_color(COLOR_WINDOW));
  Hwnd parent = window_get_parent(h);
  LResult answer = parent ? msg_send(parent, WM_CTLCOLOR, dc, make_lparam(static_cast<uint16_t>(h), type)) : 0;
  // When the parent's answer yields no brush, or there is no parent, a system colour is used.
  uint32_t brush = gdi_background_brush(static_cast<uint32_t>(answer));
  if (brush) return brush;
  return gdi_sys_color_brush(type == CTLCOLOR_SCROLLBAR ? COLOR_SCROLLBAR : COLOR_WINDOW);
}

void control_notify(Hwnd h, uint16_t code) {
  Hwnd parent = window_get_parent(h);
  if (!parent) return;
  // The parent's handler runs before this returns and may destroy the control, so a caller must
  // check the handle before using it further.
  msg_send(parent, WM_COMMAND, window_get_id(h), make_lparam(static_cast<uint16_t>(h), code));
}

uint32_t control_style(Hwnd h) { return static_cast<uint32_t>(window_get_long(h, GWL_STYLE)); }

bool control_disabled(Hwnd h) { return !window_is_enabled(h); }

ControlDc::ControlDc(Hwnd h) : h_(h), dc_(window_get_dc(h)) {
  if (dc_) old_font_ = gdi_select_object(dc_, control_font(h));
}

// The old font goes back before the dc is released, so the control's font does not stay selected
// in it.
ControlDc::~ControlDc() {
  if (!dc_) return;
  if (old_font_) gdi_select_object(dc_, old_font_);
  window_release_dc(h_, dc_);
}

}  // namespace ctl

void controls_register() {
  ctl::button_register();
  ctl::static_register();
  ctl::scrollbar_register();
  ctl::listbox_register();
  ctl::edit_register();
}

}  // namespace plat
