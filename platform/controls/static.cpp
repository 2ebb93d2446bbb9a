// The "STATIC" class: text aligned left, centred or right (wrapped at word
// breaks unless told not to, '&' underlining its mnemonic unless
// SS_NOPREFIX), or an icon of the module named by the text.
#include <cctype>

#include "platform/controls/internal.h"

namespace plat {
namespace ctl {
namespace {

constexpr int kIconOffset = kCommonExtra;  // the icon an SS_ICON static shows

uint32_t type_of(Hwnd h) { return control_style(h) & 0x0F; }

unsigned text_format(uint32_t style) {
  unsigned prefix = (style & SS_NOPREFIX) ? unsigned{DT_NOPREFIX} : 0u;
  switch (style & 0x0F) {
    case SS_CENTER:
      return DT_CENTER | DT_WORDBREAK | DT_EXPANDTABS | prefix;
    case SS_RIGHT:
      return DT_RIGHT | DT_WORDBREAK | DT_EXPANDTABS | prefix;
    case SS_SIMPLE:
      return DT_LEFT | DT_SINGLELINE | prefix;
    case SS_LEFTNOWORDWRAP:
      return DT_LEFT | DT_EXPANDTABS | prefix;
    default:
      return DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | prefix;
  }
}

// "#12" and "12" name icon 12; anything else is a name.
ResKey icon_key(const std::string& text) {
  std::string digits = (!text.empty() && text[0] == '#') ? text.substr(1) : text;
  bool number = !digits.empty() && digits.size() < 6;
  for (char c : digits) number = number && std::isdigit(static_cast<unsigned char>(c));
  return number ? ResKey(std::stoi(digits)) : ResKey(text);
}

// An icon static takes the icon's size, as it shows nothing else.
void load_icon(Hwnd h) {
  uint32_t icon = res_load_icon(window_get_module(h), icon_key(window_get_text(h)));
  window_set_long(h, kIconOffset, static_cast<LParam>(icon));
  if (!icon) return;
  Extent e = gdi_icon_size(icon);
  Rect r = window_get_rect(h);
  Point at = window_screen_to_client(window_get_parent(h), Point{r.left, r.top});
  window_move(h, at.x, at.y, e.cx, e.cy, true);
}

void paint(Hwnd h, uint32_t dc) {
  FontScope font(dc, h);
  Rect r = window_get_client_rect(h);
  uint32_t brush = control_color(h, dc, CTLCOLOR_STATIC);
  gdi_fill_rect(dc, r, brush);
  if (type_of(h) == SS_ICON) {
    if (uint32_t icon = static_cast<uint32_t>(window_get_long(h, kIconOffset))) gdi_draw_icon(dc, 0, 0, icon);
    return;
  }
  std::string text = window_get_text(h);
  gdi_set_bk_mode(dc, TRANSPARENT);
  if (!window_is_enabled(h)) gdi_set_text_color(dc, gdi_sys_color(COLOR_GRAYTEXT));
  gdi_draw_text(dc, text.data(), static_cast<int>(text.size()), &r, text_format(control_style(h)));
}

LResult static_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  LResult r = 0;
  if (control_common_message(h, msg, wp, lp, &r)) return r;
  switch (msg) {
    case WM_CREATE:
      if (type_of(h) == SS_ICON) load_icon(h);
      return 0;
    case WM_ERASEBKGND:
      return 1;  // painting fills it with the parent's brush
    case WM_PAINT: {
      PaintScope ps(h);
      if (ps.dc()) paint(h, ps.dc());
      return 0;
    }
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_SETTEXT:
      r = window_def_proc(h, msg, wp, lp);
      if (type_of(h) == SS_ICON) load_icon(h);
      window_invalidate(h, nullptr, true);
      return r;
    default:
      return window_def_proc(h, msg, wp, lp);
  }
}

}  // namespace

void static_register() { control_class_register("STATIC", static_proc, kIconOffset + 4); }

}  // namespace ctl
}  // namespace plat
