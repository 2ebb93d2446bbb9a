// The demo's dialog: a template with a control of each kind, run modally
// as a framework dialog, whose "Message" button opens a message box and
// whose "File Open" button the file dialog, which fills the name field.
// Headless, the modal responder photographs all three and answers them.
#include <string>

#include "platform/demo/demo.h"
#include "platform/edit.h"
#include "platform/headless.h"

using namespace plat;

namespace {

// Registers a dialog template in the current module, runs it modally as an OptionsDialog and, for
// headless use, supplies the key presses that drive it. demo_dialog adds the template when it is
// not there yet and hands the dialog to ExecDialog; SetupWindow then fills the controls, and the
// response table routes the two buttons to Message and FileOpen, which write their outcome back
// into items of the dialog. The template, the handlers and the responder are tied together by
// control ids, mnemonics and captions, so a change to one of these has to be made on both sides.
constexpr int kTemplate = 100;
constexpr uint16_t kMessage = 110, kList = 120, kAnswer = 130, kName = 140, kFileOpen = 150;

DialogItemTemplate item(const char* cls, const char* text, uint16_t id, uint32_t style, int x, int y,
                        int cx, int cy) {
  // The two styles shared by the whole table are added here, so a row lists just what is
  // particular to its control.
  return DialogItemTemplate{cls, text, id, style | WS_CHILD | WS_VISIBLE, x, y, cx, cy};
}

void add_template(uint32_t module) {
  DialogTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.x = 30;
  t.y = 20;
  t.cx = 200;
  t.cy = 150;
  t.caption = "Options d'\xE9valuation";
  t.font_face = "MS Sans Serif";
  t.font_size = 8;
  // The order of the rows is the tab order, and a label stands right before the control its
  // mnemonic leads to. WS_GROUP on 103 opens the radio group and the one on "&Fichiers" closes it.
  // The literals with \xE9 before "cimal" are split because c is a hex digit and would be read as
  // part of the escape.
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
      item("STATIC", "&Nom :", 0xFFFF, SS_LEFT, 8, 120, 30, 8),
      item("EDIT", "init.zub", kName, ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP | WS_GROUP, 40, 118, 152, 12),
      item("BUTTON", "File &Open...", kFileOpen, BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, 116, 132, 76, 14),
  };
  res_add_dialog(module, kTemplate, t);
}

class OptionsDialog : public TDialog {
 public:
  explicit OptionsDialog(TWindowsObject* owner) : TDialog(owner, kTemplate) {}

  void SetupWindow() override {
    TDialog::SetupWindow();
    for (const char* s : {"init.zub", "exemple.zub", "graphes.zub", "lisezmoi.txt", "zub4d7.hlp"})
      SendDlgItemMsg(kList, LB_ADDSTRING, 0, reinterpret_cast<LParam>(s));
    // The list box has no LBS_SORT, so entries keep the order they were added in and index 1 is
    // "exemple.zub".
    SendDlgItemMsg(kList, LB_SETCURSEL, 1);
    dialog_check_button(HWindow, 101, 1);
    // The ids 103 to 105 have to stay consecutive, since the radio group is given as a range.
    dialog_check_radio(HWindow, 103, 105, 103);
  }

  void Message(TMessage&) {
    int answer = message_box(HWindow, "Enregistrer les options avant de continuer ?", "Zub",
                             MB_YESNOCANCEL | MB_ICONQUESTION);
    // Anything but yes or no ends up as "Annulé", including the 0 that message_box answers when it
    // could not be shown.
    dialog_set_item_text(HWindow, kAnswer, answer == IDYES ? "Oui" : answer == IDNO ? "Non" : "Annul\xE9");
  }

  void FileOpen(TMessage&) {
    // Goes in as the file pattern and comes back as the chosen path; after a cancel the name field
    // keeps its text.
    std::string path = "*.*";
    if (GetModule()->ExecDialog(new TFileDialog(this, SD_FILEOPEN, path)) == IDOK)
      dialog_set_item_text(HWindow, kName, path);
  }

  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};

constexpr ResponseRow kOptionsRows[] = {OnChild<&OptionsDialog::Message>(kMessage),
                                        OnChild<&OptionsDialog::FileOpen>(kFileOpen)};
// Linked to TDialog's table, so the responses of the base class stay reachable beside the two rows
// added here.
const ResponseTable OptionsDialog::kResponses{&TDialog::kResponses, kOptionsRows};

}  // namespace

int demo_dialog(TWindowsObject* owner) {
  uint32_t module = res_module_current();
  // A second call finds the template already registered and does not add it again.
  if (!res_find_dialog(module, kTemplate)) add_template(module);
  return owner->GetModule()->ExecDialog(new OptionsDialog(owner));
}

void demo_dialog_responder(const std::string& base, bool* ok) {
  // The responder keeps a copy of `base` but only the pointer `ok`, so the flag must outlive it.
  // In each branch the snapshot stands left of &&, so it is still taken after an earlier one has
  // failed.
  headless_set_modal_responder([base, ok](Hwnd d) {
    headless_pump();
    if (message_box_info(d)) {
      *ok = headless_snapshot_screen(base + "_msgbox.png") && *ok;
      headless_key_press('O', HEADLESS_ALT);  // no such button: nothing happens
      headless_type("y");
      headless_key_press(VK_ESCAPE);  // typed ahead: for the dialog, once the box is gone
      return;
    }
    if (window_get_text(d) == "File Open") {
      *ok = headless_snapshot(d, base + "_fileopen.png") && *ok;
      headless_key_press(VK_ESCAPE);
      headless_key_press('M', HEADLESS_ALT);  // for the dialog, once this one is gone
      return;
    }
    *ok = headless_snapshot(d, base + "_dialog.png") && *ok;
    // Starts the chain: Alt+O is for "File &Open...", the file dialog's branch leaves Alt+M behind
    // for "&Message...", and the box's branch leaves an Escape that cancels this dialog.
    headless_key_press('O', HEADLESS_ALT);
  });
}
