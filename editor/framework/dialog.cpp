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

}  // namespace

void dialog_colors_set(plat::ColorRef background, plat::ColorRef text) {
  plat::dialog_set_default_colors(background, text);
}

CDialog::CDialog(int template_id, Hwnd owner) : template_id_(template_id), owner_(owner) {}

LResult dialog_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  if (msg == plat::WM_INITDIALOG) {
    auto* d = reinterpret_cast<CDialog*>(lp);
    // The handle and the table entry are set before OnInitDialog, so it can reach its controls and
    // messages they raise find their way back to the object.
    d->m_hWnd = h;
    dialogs()[h] = d;
    return d->OnInitDialog() ? 1 : 0;
  }
  auto it = dialogs().find(h);
  // Messages that arrive before WM_INITDIALOG have no entry yet and get the default answer.
  if (it == dialogs().end()) return 0;
  CDialog* d = it->second;
  // The entry must go with the window, or a reused handle would lead to a dead object.
  if (msg == plat::WM_NCDESTROY) {
    dialogs().erase(h);
    return 0;
  }
  // A nonzero answer from OnMessage also keeps OnOK and OnCancel from running.
  if (LResult r = d->OnMessage(msg, wp, lp)) return r;
  if (msg == plat::WM_COMMAND && wp == plat::IDOK) return d->OnOK(), 1;
  if (msg == plat::WM_COMMAND && wp == plat::IDCANCEL) return d->OnCancel(), 1;
  return 0;
}

int CDialog::DoModal() {
  // The object travels as the init parameter and comes back as lp in WM_INITDIALOG.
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
