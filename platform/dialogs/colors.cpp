// The program's own dialog colours: every dialog and message box answers
// WM_CTLCOLOR with them for its face, statics and buttons, unless its
// procedure answered first. Edits and list boxes keep theirs.
#include "platform/dialogs.h"
#include "platform/dialogs/internal.h"
#include "platform/gdi.h"

namespace plat {
namespace {

struct DefaultColors {
  bool set = false;
  ColorRef background = 0, text = 0;
  uint32_t brush = 0;
} g_colors;

}  // namespace

void dialog_set_default_colors(ColorRef background, ColorRef text) {
  if (g_colors.brush) gdi_object_delete(g_colors.brush);
  g_colors = {true, background, text, gdi_brush_create_solid(background)};
}

namespace dlg {

LResult default_colors_answer(uint32_t dc, uint16_t type) {
  if (!g_colors.set || !gdi_object_kind(g_colors.brush)) return 0;
  if (type != CTLCOLOR_DLG && type != CTLCOLOR_STATIC && type != CTLCOLOR_BTN && type != CTLCOLOR_MSGBOX)
    return 0;
  gdi_set_bk_color(dc, g_colors.background);
  gdi_set_text_color(dc, g_colors.text);
  return static_cast<LResult>(g_colors.brush);
}

}  // namespace dlg
}  // namespace plat
