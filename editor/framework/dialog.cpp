// Modal dialogs over the layer's dialog_box, the program's dialog colours
// and its message boxes.
#include <unordered_map>

#include "editor/framework/framework.h"
#include "platform/gdi.h"

namespace ed {
namespace {

std::unordered_map<Hwnd, CDialog*>& dialogs() {
  static std::unordered_map<Hwnd, CDialog*> table;
  return table;
}

struct DialogColors {
  bool set = false;
  plat::ColorRef background = 0, text = 0;
  uint32_t brush = 0;
} g_colors;

}  // namespace

void dialog_colors_set(plat::ColorRef background, plat::ColorRef text) {
  if (g_colors.brush) plat::gdi_object_delete(g_colors.brush);
  g_colors = {true, background, text, plat::gdi_brush_create_solid(background)};
}

// Edits and list boxes keep their own colours.
LResult dialog_colors_answer(uint32_t msg, WParam wp, LParam lp) {
  if (msg != plat::WM_CTLCOLOR || !g_colors.set) return 0;
  uint16_t type = plat::lparam_hi(lp);
  if (type != plat::CTLCOLOR_DLG && type != plat::CTLCOLOR_STATIC && type != plat::CTLCOLOR_BTN &&
      type != plat::CTLCOLOR_MSGBOX)
    return 0;
  plat::gdi_set_bk_color(wp, g_colors.background);
  plat::gdi_set_text_color(wp, g_colors.text);
  return static_cast<LResult>(g_colors.brush);
}

CDialog::CDialog(int template_id, Hwnd owner) : template_id_(template_id), owner_(owner) {}

LResult dialog_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  if (msg == plat::WM_INITDIALOG) {
    auto* d = reinterpret_cast<CDialog*>(lp);
    d->m_hWnd = h;
    dialogs()[h] = d;
    return d->OnInitDialog() ? 1 : 0;
  }
  auto it = dialogs().find(h);
  if (it == dialogs().end()) return 0;
  CDialog* d = it->second;
  if (msg == plat::WM_NCDESTROY) {
    dialogs().erase(h);
    return 0;
  }
  if (LResult r = d->OnMessage(msg, wp, lp)) return r;
  if (msg == plat::WM_COMMAND && wp == plat::IDOK) return d->OnOK(), 1;
  if (msg == plat::WM_COMMAND && wp == plat::IDCANCEL) return d->OnCancel(), 1;
  return dialog_colors_answer(msg, wp, lp);
}

int CDialog::DoModal() {
  return plat::dialog_box(plat::res_module_current(), template_id_, owner_, dialog_proc,
                          reinterpret_cast<LParam>(this));
}

void CDialog::EndDialog(int result) { plat::dialog_end(m_hWnd, result); }

int afx_message_box(const std::string& text, unsigned style) {
  CWinApp* app = CWinApp::Current();
  Hwnd owner = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : 0;
  std::string title = string_load(2);
  return plat::message_box(owner, text, title.c_str(), style);
}

}  // namespace ed
