// The search and replace dialogs: the record's texts and flags go into the
// dialog's items when it starts and come back from them on OK.
#include <cstring>

#include "platform/edit.h"
#include "platform/framework/stddialogs.h"
#include "platform/framework_edit.h"

namespace plat {

namespace {

// Copies one TSearchStruct into the dialog's controls and back. The record is held by reference,
// so results land directly in the caller's struct, which must outlive the dialog. One TransferData
// serves both the search and the replace template: the helpers skip an item the template lacks,
// and its field keeps its value.
constexpr size_t kTextSize = sizeof(TSearchStruct::SearchText);

void text_in(Hwnd dlg, int id, const char* field) {
  if (!dialog_item(dlg, id)) return;
  // The limit is 80 characters, which leaves the 81st byte of the field for the NUL.
  dialog_send_item_message(dlg, id, EM_LIMITTEXT, kTextSize - 1);
  dialog_set_item_text(dlg, id, std::string(field, strnlen(field, kTextSize)));
}

void text_out(Hwnd dlg, int id, char* field) {
  if (!dialog_item(dlg, id)) return;
  std::string s = dialog_get_item_text(dlg, id);
  // Longer text is cut to 80 bytes, so the NUL below stays inside the field.
  size_t n = std::min(s.size(), kTextSize - 1);
  std::memcpy(field, s.data(), n);
  field[n] = '\0';
}

void flag_in(Hwnd dlg, int id, uint16_t flag) {
  if (dialog_item(dlg, id)) dialog_check_button(dlg, id, flag ? 1 : 0);
}

// By value: the record is packed, so its flags are not aligned.
uint16_t flag_out(Hwnd dlg, int id, uint16_t flag) {
  // The search form has no replace boxes; answering the old flag keeps ReplaceAll and
  // PromptOnReplace from being cleared by it.
  if (!dialog_item(dlg, id)) return flag;
  return dialog_is_button_checked(dlg, id) ? 1 : 0;
}

}  // namespace

TSearchDialog::TSearchDialog(TWindowsObject* parent, int resource, TSearchStruct& record, TModule* module)
    : TDialog(parent, resource, fw::standard_dialog_module(parent, module, resource)), Record(record) {
  TransferBuffer = &Record;
  TransferBufferSize = sizeof Record;
}

void TSearchDialog::TransferData(int direction) {
  Hwnd dlg = HWindow;
  if (!dlg) return;
  if (direction == TF_SETDATA) {
    text_in(dlg, ID_SEARCHTEXT, Record.SearchText);
    flag_in(dlg, ID_CASESENSITIVE, Record.CaseSensitive);
    // The helpers take their size from SearchText, so ReplaceText must stay just as long or they
    // would run past its end.
    text_in(dlg, ID_REPLACETEXT, Record.ReplaceText);
    flag_in(dlg, ID_REPLACEALL, Record.ReplaceAll);
    flag_in(dlg, ID_PROMPTONREPLACE, Record.PromptOnReplace);
  } else if (direction == TF_GETDATA) {
    text_out(dlg, ID_SEARCHTEXT, Record.SearchText);
    Record.CaseSensitive = flag_out(dlg, ID_CASESENSITIVE, Record.CaseSensitive);
    text_out(dlg, ID_REPLACETEXT, Record.ReplaceText);
    Record.ReplaceAll = flag_out(dlg, ID_REPLACEALL, Record.ReplaceAll);
    Record.PromptOnReplace = flag_out(dlg, ID_PROMPTONREPLACE, Record.PromptOnReplace);
  }
}

}  // namespace plat
