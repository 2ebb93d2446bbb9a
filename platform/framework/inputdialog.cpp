// The input dialog: a caption, a prompt and one line of text of at most
// the caller's limit, handed back on OK.
#include "platform/edit.h"
#include "platform/framework/stddialogs.h"
#include "platform/framework_edit.h"

namespace plat {

TInputDialog::TInputDialog(TWindowsObject* parent, const std::string& caption, const std::string& prompt,
                           std::string& buffer, size_t limit, TModule* module)
    : TDialog(parent, SD_INPUTDIALOG, fw::standard_dialog_module(parent, module, SD_INPUTDIALOG)),
      Prompt(prompt),
      Buffer(buffer),
      Limit(limit) {
  Title = caption;
  TransferBuffer = &Buffer;
  TransferBufferSize = sizeof Buffer;
}

void TInputDialog::SetupWindow() {
  TDialog::SetupWindow();
  SetCaption(Title);
}

void TInputDialog::TransferData(int direction) {
  Hwnd dlg = HWindow;
  if (!dlg) return;
  if (direction == TF_SETDATA) {
    dialog_set_item_text(dlg, ID_PROMPT, Prompt);
    if (Limit) SendDlgItemMsg(ID_INPUT, EM_LIMITTEXT, Limit);
    dialog_set_item_text(dlg, ID_INPUT, Limit ? Buffer.substr(0, Limit) : Buffer);
  } else if (direction == TF_GETDATA) {
    std::string s = dialog_get_item_text(dlg, ID_INPUT);
    Buffer = Limit ? s.substr(0, Limit) : s;
  }
}

}  // namespace plat
