// A window that is one editor: the editor fills the client area and takes
// the focus with the window, and the window finds and replaces text in it.
#include <cstring>

#include "platform/edit.h"
#include "platform/framework/stddialogs.h"
#include "platform/framework_edit.h"

namespace plat {

namespace {

constexpr int kEditorId = 200;
constexpr size_t kShownText = 60;  // of the search text, in a miss's box

constexpr ResponseRow kEditWindowRows[] = {
    OnMessage<&TEditWindow::WMSetFocus>(WM_SETFOCUS),
    OnCommand<&TEditWindow::CMEditFind>(CM_EDITFIND),
    OnCommand<&TEditWindow::CMEditReplace>(CM_EDITREPLACE),
    OnCommand<&TEditWindow::CMEditFindNext>(CM_EDITFINDNEXT),
};

std::string field(const char* s, size_t size) { return std::string(s, strnlen(s, size)); }

}  // namespace

const ResponseTable TEditWindow::kResponses{&TWindow::kResponses, kEditWindowRows};

TEditWindow::TEditWindow(TWindowsObject* parent, const std::string& title, TModule* module)
    : TWindow(parent, title, module) {
  Editor = new TEdit(this, kEditorId, "", 0, 0, 0, 0, 0, true);
  Editor->Attr.Style &= ~WS_BORDER;
}

// The editor is made after the window's first WM_SIZE and focus.
void TEditWindow::SetupWindow() {
  TWindow::SetupWindow();
  Hwnd ed = Editor ? static_cast<Hwnd>(Editor->HWindow) : 0;
  if (!ed) return;
  Rect r = window_get_client_rect(HWindow);
  window_move(ed, 0, 0, r.width(), r.height(), true);
  if (window_get_focus() == HWindow) window_set_focus(ed);
}

void TEditWindow::WMSize(TMessage& msg) {
  TWindow::WMSize(msg);
  Hwnd ed = Editor ? static_cast<Hwnd>(Editor->HWindow) : 0;
  if (!ed || !HWindow) return;
  Rect r = window_get_client_rect(HWindow);
  window_move(ed, 0, 0, r.width(), r.height(), true);
}

void TEditWindow::WMSetFocus(TMessage& msg) {
  if (Hwnd ed = Editor ? static_cast<Hwnd>(Editor->HWindow) : 0) {
    window_set_focus(ed);
    return;
  }
  DefWndProc(msg);
}

void TEditWindow::CMEditFind(TMessage&) {
  if (fw::exec_dialog(this, new TSearchDialog(this, SD_SEARCH, SearchStruct)) != IDOK) return;
  IsReplaceOp = false;
  DoSearch();
}

void TEditWindow::CMEditReplace(TMessage&) {
  if (fw::exec_dialog(this, new TSearchDialog(this, SD_REPLACE, SearchStruct)) != IDOK) return;
  IsReplaceOp = true;
  DoSearch();
}

void TEditWindow::CMEditFindNext(TMessage&) { DoSearch(); }

// Each replacement leaves the caret after the new text and the next search
// starts there, so a replace-all ends even when the new text holds the old.
void TEditWindow::DoSearch() {
  if (!Editor || !Editor->HWindow) return;
  std::string text = field(SearchStruct.SearchText, sizeof SearchStruct.SearchText);
  std::string with = field(SearchStruct.ReplaceText, sizeof SearchStruct.ReplaceText);
  bool replaced = false;
  for (;;) {
    if (Editor->Search(-1, text, SearchStruct.CaseSensitive != 0) < 0) {
      if (IsReplaceOp && SearchStruct.ReplaceAll && replaced) return;
      std::string said = text.substr(0, kShownText);
      message_box(HWindow, "\"" + said + "\" was not found.", "Search", MB_OK | MB_ICONEXCLAMATION);
      return;
    }
    if (!IsReplaceOp) return;
    if (!SearchStruct.PromptOnReplace) {
      Editor->Insert(with);
      replaced = true;
    } else {
      int answer = message_box(HWindow, "Replace this occurrence?", "Replace", MB_YESNOCANCEL | MB_ICONQUESTION);
      if (answer == IDCANCEL || answer == 0) return;
      if (answer == IDYES) Editor->Insert(with);
      replaced = false;
    }
    if (!SearchStruct.ReplaceAll) return;
  }
}

}  // namespace plat
