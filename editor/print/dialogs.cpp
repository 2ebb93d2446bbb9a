// The Print and Print Setup dialogs: templates in the program's module and
// the classes that fill them from the job and read the user's choice back.
#include <algorithm>

#include "editor/print/print.h"
#include "platform/edit.h"

namespace ed {
namespace {

using plat::DialogItemTemplate;
// Builds the two dialog templates in code, registers them as resources and runs the dialogs over
// them. Each dialog holds a pointer to its caller's settings, which must outlive it: OnInitDialog
// copies them into the controls and OnOK copies the choices back before closing. The print dialog
// checks its input first and stays open on a bad value, leaving the caller's settings as they
// were. The setup dialog has nothing but radio buttons, so it has no input to refuse.
constexpr uint32_t kDialogStyle = 0x80C800C0;  // modal frame, caption, system menu, font
constexpr uint32_t kChild = plat::WS_CHILD | plat::WS_VISIBLE;
constexpr uint32_t kRadio = kChild | plat::BS_AUTORADIOBUTTON;
constexpr uint32_t kField = kChild | plat::WS_BORDER | plat::WS_TABSTOP | plat::ES_AUTOHSCROLL;
// WS_GROUP on a label also ends the radio group listed before it.
constexpr uint32_t kLabel = kChild | plat::SS_LEFT | plat::WS_GROUP;
// Shared by the controls that the code never looks up, such as group boxes and fixed labels.
constexpr uint16_t kNoId = 0xFFFF;

DialogItemTemplate ok_button(int x, int y) {
  return {"BUTTON", "OK", plat::IDOK, kChild | plat::WS_TABSTOP | plat::WS_GROUP | plat::BS_DEFPUSHBUTTON, x, y, 50, 14};
}
DialogItemTemplate cancel_button(int x, int y) {
  return {"BUTTON", "Cancel", plat::IDCANCEL, kChild | plat::WS_TABSTOP | plat::BS_PUSHBUTTON, x, y, 50, 14};
}
DialogItemTemplate group_box(const char* text, int x, int y, int cx, int cy) {
  return {"BUTTON", text, kNoId, kChild | plat::BS_GROUPBOX | plat::WS_GROUP, x, y, cx, cy};
}

// The order of the items matters. It sets the tab order, each label stands right before its field
// so that its mnemonic leads there, and the three range buttons form one group from "&All" up to
// the "&From:" label.
plat::DialogTemplate print_dialog() {
  return {kDialogStyle, 20, 20, 222, 128, "Print", "MS Sans Serif", 8,
          {{"STATIC", "Printer:", kNoId, kLabel, 6, 6, 34, 8},
           {"STATIC", "", IDC_PRINT_PRINTER, kLabel, 42, 6, 116, 8},
           group_box("Print range", 6, 20, 152, 64),
           {"BUTTON", "&All", IDC_PRINT_ALL, kRadio | plat::WS_GROUP | plat::WS_TABSTOP, 12, 32, 70, 10},
           {"BUTTON", "&Selection", IDC_PRINT_SELECTION, kRadio, 12, 44, 70, 10},
           {"BUTTON", "&Pages", IDC_PRINT_PAGES, kRadio, 12, 56, 70, 10},
           {"STATIC", "&From:", IDC_PRINT_FROM_LABEL, kLabel, 24, 70, 22, 8},
           {"EDIT", "", IDC_PRINT_FROM, kField, 48, 68, 26, 12},
           {"STATIC", "&To:", IDC_PRINT_TO_LABEL, kLabel, 82, 70, 16, 8},
           {"EDIT", "", IDC_PRINT_TO, kField, 100, 68, 26, 12},
           {"STATIC", "&Copies:", kNoId, kLabel, 6, 92, 34, 8},
           {"EDIT", "", IDC_PRINT_COPIES, kField, 42, 90, 26, 12},
           {"BUTTON", "Print to fi&le", IDC_PRINT_TO_FILE,
            kChild | plat::BS_AUTOCHECKBOX | plat::WS_TABSTOP | plat::WS_GROUP, 6, 108, 90, 10},
           ok_button(166, 6),
           cancel_button(166, 24)}};
}

// WS_GROUP on the first button of each pair keeps the pairs apart; without a new group at "Paper",
// picking a paper size would clear the orientation.
plat::DialogTemplate setup_dialog() {
  return {kDialogStyle, 20, 20, 190, 70, "Print Setup", "MS Sans Serif", 8,
          {group_box("Orientation", 6, 4, 60, 46),
           {"BUTTON", "&Portrait", IDC_SETUP_PORTRAIT, kRadio | plat::WS_GROUP | plat::WS_TABSTOP, 12, 16, 50, 10},
           {"BUTTON", "&Landscape", IDC_SETUP_LANDSCAPE, kRadio, 12, 30, 50, 10},
           group_box("Paper", 72, 4, 56, 46),
           {"BUTTON", "A&4", IDC_SETUP_A4, kRadio | plat::WS_GROUP | plat::WS_TABSTOP, 78, 16, 46, 10},
           {"BUTTON", "&Letter", IDC_SETUP_LETTER, kRadio, 78, 30, 46, 10},
           ok_button(134, 6),
           cancel_button(134, 24)}};
}

}  // namespace

// The ids are the ones the two constructors hand to CDialog, so this has to run before either
// dialog is opened.
void print_add_resources() {
  uint32_t m = plat::res_module_current();
  plat::res_add_dialog(m, IDD_PRINT, print_dialog());
  plat::res_add_dialog(m, IDD_PRINT_SETUP, setup_dialog());
}

// ---- Print.

CPrintDialog::CPrintDialog(CPrintInfo* info, Hwnd owner) : CDialog(IDD_PRINT, owner), info_(info) {}

bool CPrintDialog::OnInitDialog() {
  bool has_command = !info_->command.path.empty();
  plat::dialog_set_item_text(m_hWnd, IDC_PRINT_PRINTER, has_command ? info_->command.path : "None");
  // A stored selection range falls back to All when nothing is selected now, so the disabled
  // Selection button is never the checked one.
  int range = info_->range.kind == PrintRangeKind::kSelection && info_->has_selection ? IDC_PRINT_SELECTION
              : info_->range.kind == PrintRangeKind::kPages                          ? IDC_PRINT_PAGES
                                                                                      : IDC_PRINT_ALL;
  plat::dialog_check_radio(m_hWnd, IDC_PRINT_ALL, IDC_PRINT_PAGES, range);
  plat::window_enable(plat::dialog_item(m_hWnd, IDC_PRINT_SELECTION), info_->has_selection);
  plat::dialog_set_item_int(m_hWnd, IDC_PRINT_FROM, 1);
  // The page fields start with the whole document, 1 to max_page, whatever range was stored.
  plat::dialog_set_item_int(m_hWnd, IDC_PRINT_TO, info_->max_page);
  plat::dialog_set_item_int(m_hWnd, IDC_PRINT_COPIES, info_->m_nCopies);
  // Without a printer command a file is the only way out.
  plat::dialog_check_button(m_hWnd, IDC_PRINT_TO_FILE, has_command ? info_->print_to_file : 1);
  // With no command the box is ticked and locked, so OnOK reads it as checked and print_to_file
  // becomes true.
  plat::window_enable(plat::dialog_item(m_hWnd, IDC_PRINT_TO_FILE), has_command);
  return true;
}

// A value the dialog cannot take: a beep, the field selected, the dialog stays.
void CPrintDialog::Refuse(int item) {
  plat::message_beep(0);
  Hwnd field = plat::dialog_item(m_hWnd, item);
  plat::window_set_focus(field);
  // The whole text is selected so that typing replaces the bad value.
  plat::edit_set_sel(field, 0, plat::kEditToEnd);
}

// The checks work on local copies, and info_ is written after the last of them, so a refused value
// changes nothing.
void CPrintDialog::OnOK() {
  bool ok = false;
  int copies = plat::dialog_get_item_int(m_hWnd, IDC_PRINT_COPIES, &ok);
  if (!ok || copies < 1 || copies > kPrintMaxCopies) return Refuse(IDC_PRINT_COPIES);
  // Starting from the stored range keeps its from and to when All or Selection is chosen.
  PrintRange range = info_->range;
  range.kind = PrintRangeKind::kAll;
  if (plat::dialog_is_button_checked(m_hWnd, IDC_PRINT_SELECTION)) range.kind = PrintRangeKind::kSelection;
  // The page fields are read just for a page range, so bad text in them does not block the other
  // two choices.
  if (plat::dialog_is_button_checked(m_hWnd, IDC_PRINT_PAGES)) {
    bool from_ok = false, to_ok = false;
    int from = plat::dialog_get_item_int(m_hWnd, IDC_PRINT_FROM, &from_ok);
    int to = plat::dialog_get_item_int(m_hWnd, IDC_PRINT_TO, &to_ok);
    if (!from_ok) return Refuse(IDC_PRINT_FROM);
    if (!to_ok) return Refuse(IDC_PRINT_TO);
    range.kind = PrintRangeKind::kPages;
    // Pages outside the document are pulled to its ends rather than refused. With max_page 12, 3
    // to 99 becomes 3 to 12 and 20 to 30 becomes 12 to 12, while 9 to 4 is refused with From
    // selected. std::clamp needs max_page to be at least 1.
    range.from = std::clamp(from, 1, info_->max_page);
    range.to = std::clamp(to, 1, info_->max_page);
    if (range.from > range.to) return Refuse(IDC_PRINT_FROM);
  }
  info_->range = range;
  info_->m_nCopies = copies;
  info_->print_to_file = plat::dialog_is_button_checked(m_hWnd, IDC_PRINT_TO_FILE) != 0;
  EndDialog(plat::IDOK);
}

// ---- Print Setup.

CPrintSetupDialog::CPrintSetupDialog(PrintSetup* setup, Hwnd owner)
    : CDialog(IDD_PRINT_SETUP, owner), setup_(setup) {}

bool CPrintSetupDialog::OnInitDialog() {
  bool landscape = setup_->orientation == Orientation::kLandscape;
  plat::dialog_check_radio(m_hWnd, IDC_SETUP_PORTRAIT, IDC_SETUP_LANDSCAPE,
                           landscape ? IDC_SETUP_LANDSCAPE : IDC_SETUP_PORTRAIT);
  // Any paper other than Letter shows as A4, matching the fallback in OnOK.
  plat::dialog_check_radio(m_hWnd, IDC_SETUP_A4, IDC_SETUP_LETTER,
                           setup_->paper == PaperSize::kLetter ? IDC_SETUP_LETTER : IDC_SETUP_A4);
  return true;
}

void CPrintSetupDialog::OnOK() {
  // One button of each pair is enough to test, since the buttons of a group exclude each other; if
  // Landscape is not checked, the result is Portrait.
  setup_->orientation = plat::dialog_is_button_checked(m_hWnd, IDC_SETUP_LANDSCAPE) ? Orientation::kLandscape
                                                                                     : Orientation::kPortrait;
  setup_->paper = plat::dialog_is_button_checked(m_hWnd, IDC_SETUP_LETTER) ? PaperSize::kLetter : PaperSize::kA4;
  EndDialog(plat::IDOK);
}

}  // namespace ed
