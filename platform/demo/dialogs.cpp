// The demo's dialog: a template with a control of each kind, run modally,
// whose "Message" button opens a message box. Headless, the modal
// responder photographs both and answers them.
#include <string>

#include "platform/controls.h"
#include "platform/demo/demo.h"
#include "platform/dialogs.h"
#include "platform/headless.h"

using namespace plat;

namespace {

constexpr int kTemplate = 100;
constexpr uint16_t kMessage = 110, kList = 120, kAnswer = 130;

DialogItemTemplate item(const char* cls, const char* text, uint16_t id, uint32_t style, int x, int y,
                        int cx, int cy) {
  return DialogItemTemplate{cls, text, id, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy};
}

void add_template(uint32_t module) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.x = 30;
  t.y = 20;
  t.cx = 200;
  t.cy = 118;
  t.caption = "Options d'\xE9valuation";
  t.font_face = "MS Sans Serif";
  t.font_size = 8;
  t.items = {
      item("STATIC", "Choisissez les &options :", 0xFFFF, SS_LEFT, 8, 6, 120, 8),
      item("BUTTON", "&Tracer", 101, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 12, 18, 60, 10),
      item("BUTTON", "&Pas \xE0 pas", 102, BS_AUTOCHECKBOX | WS_TABSTOP, 12, 30, 60, 10),
      item("BUTTON", "Affichage", 0xFFFF, BS_GROUPBOX, 80, 14, 70, 46),
      item("BUTTON", "&D\xE9" "cimal", 103, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 86, 24, 60, 10),
      item("BUTTON", "&Hexad\xE9" "cimal", 104, BS_AUTORADIOBUTTON, 86, 36, 60, 10),
      item("BUTTON", "Octa&l", 105, BS_AUTORADIOBUTTON, 86, 48, 60, 10),
      item("STATIC", "&Fichiers :", 0xFFFF, SS_LEFT | WS_GROUP, 8, 52, 60, 8),
      item("LISTBOX", "", kList, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 8, 62, 100, 50),
      item("SCROLLBAR", "", 0xFFFF, SBS_HORZ, 116, 66, 76, 10),
      item("STATIC", "", kAnswer, SS_LEFT, 116, 80, 80, 8),
      item("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 156, 6, 38, 14),
      item("BUTTON", "Annuler", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 156, 24, 38, 14),
      item("BUTTON", "&Message...", kMessage, BS_PUSHBUTTON | WS_TABSTOP, 116, 96, 76, 14),
  };
  res_add_dialog(module, kTemplate, t);
}

LResult dialog_proc(Hwnd dlg, uint32_t msg, WParam wp, LParam) {
  if (msg == WM_INITDIALOG) {
    for (const char* s : {"init.zub", "exemple.zub", "graphes.zub", "lisezmoi.txt", "zub4d7.hlp"})
      dialog_send_item_message(dlg, kList, LB_ADDSTRING, 0, reinterpret_cast<LParam>(s));
    dialog_send_item_message(dlg, kList, LB_SETCURSEL, 1);
    dialog_check_button(dlg, 101, 1);
    dialog_check_radio(dlg, 103, 105, 103);
    return 1;
  }
  if (msg != WM_COMMAND) return 0;
  uint16_t id = lparam_lo(wp);
  if (id == IDOK || id == IDCANCEL) {
    dialog_end(dlg, id);
    return 1;
  }
  if (id != kMessage) return 0;
  int answer = message_box(dlg, "Enregistrer les options avant de continuer ?", "Zub",
                           MB_YESNOCANCEL | MB_ICONQUESTION);
  dialog_set_item_text(dlg, kAnswer, answer == IDYES ? "Oui" : answer == IDNO ? "Non" : "Annul\xE9");
  return 1;
}

}  // namespace

int demo_dialog(Hwnd owner) {
  uint32_t module = res_module_current();
  if (!res_find_dialog(module, kTemplate)) add_template(module);
  return dialog_box(module, kTemplate, owner, dialog_proc);
}

bool demo_dialog_snapshots(Hwnd owner, const std::string& base) {
  bool ok = true;
  headless_set_modal_responder([&](Hwnd d) {
    headless_pump();
    if (message_box_info(d)) {
      ok = headless_snapshot_screen(base + "_msgbox.png") && ok;
      headless_key_press('O', HEADLESS_ALT);  // no such button: nothing happens
      headless_type("y");
      headless_key_press(VK_ESCAPE);  // typed ahead: for the dialog, once the box is gone
      return;
    }
    ok = headless_snapshot(d, base + "_dialog.png") && ok;
    headless_key_press('M', HEADLESS_ALT);
  });
  int r = demo_dialog(owner);
  headless_set_modal_responder(nullptr);
  return ok && r == IDCANCEL;
}
