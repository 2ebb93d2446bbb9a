// The source view: the parenthesis flash, the two parenthesis insertions,
// the language help on a word, the Tabulations dialog and the commands that
// hand the text to zubw through the clipboard and a broadcast message.
#include "editor/zubedit.h"
#include "platform/clipboard.h"
#include "platform/edit.h"
#include "platform/help.h"
#include "platform/pause.h"

namespace ed {
namespace {

// Commands reach the handlers through the table filled in the constructor, while WindowProc picks
// out key-up and right-button messages. Handlers read the text between LockBuffer and UnlockBuffer
// and change it or the selection only through the edit control. Evaluation has two steps:
// CopyToClipboard puts the text on the clipboard, then PostEditorCommand tells the receiver to
// act. The control's modify flag is shared state: OnKeyUp reads it as "text changed since the last
// key-up", and the insertions clear it.
bool is_word_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '~';
}

}  // namespace

CZubEditView::CZubEditView() {
  OnCommand(ID_INSERT_PAREN_BLOCK, [this] { OnInsertParenBlock(); });
  OnCommand(ID_INSERT_PARENS, [this] { OnInsertParens(); });
  OnCommand(ID_SELECT_ALL_COPY, [this] { OnSelectAllCopy(); });
  OnCommand(ID_TABULATIONS, [this] { OnTabulations(); });
  OnCommand(ID_EVAL_ABORT, [this] { OnEvalAbort(); });
  OnCommand(ID_EVAL_BUFFER, [this] { OnEvalBuffer(); });
  OnCommand(ID_EVAL_SELECTION, [this] { OnEvalSelection(); });
  OnCommand(ID_EVAL_GC, [this] { OnEvalGC(); });
  OnCommand(ID_EVAL_ROOM, [this] { OnEvalRoom(); });
  OnCommand(ID_EVAL_EXPRESSION, [this] { OnEvalExpression(); });
}

// Both handlers call Default() themselves, at the point where the control's own work has to
// happen, so their messages must not go on to the base class as well.
LResult CZubEditView::WindowProc(uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
    case plat::WM_KEYUP: OnKeyUp(wp, lp); return 0;
    case plat::WM_RBUTTONDOWN: OnRButtonDown(wp, lp); return 0;
  }
  return CEditView::WindowProc(msg, wp, lp);
}

bool CZubEditView::OnPreparePrinting(CPrintInfo* info) { return CEditView::OnPreparePrinting(info); }
void CZubEditView::OnBeginPrinting(CPrintInfo* info) { CEditView::OnBeginPrinting(info); }
void CZubEditView::OnEndPrinting(CPrintInfo* info) { CEditView::OnEndPrinting(info); }

// Scans backwards with depth starting at 1 for the ')' already passed. In "(a(b))" with position
// 4, the inner ')' raises depth to 2, the '(' at 2 lowers it to 1 and the one at 0 ends the
// search. Every parenthesis counts, also one inside a string or comment. A position of -1 gives
// -1; otherwise it must lie inside the text.
int CZubEditView::FindOpenParen(int position, std::string_view text) {
  int depth = 1;
  for (int i = position; i >= 0; --i) {
    if (text[i] == '(') --depth;
    else if (text[i] == ')') ++depth;
    if (depth == 0) return i;
  }
  return -1;
}

// Posting does not wait for a receiver, so whatever the command refers to has to be on the
// clipboard before this call.
void CZubEditView::PostEditorCommand(uint16_t command) {
  plat::msg_post(plat::HWND_BROADCAST, plat::MSG_EDITOR_COMMAND, command, 0);
}

// After the control's own key-up: when the key changed the text and left a
// ')' before the caret, its '(' is shown for a moment.
void CZubEditView::OnKeyUp(WParam, LParam) {
  // The control handles the key first, so that the flag, caret and text read below are the ones
  // after it.
  Default();
  if (!plat::msg_send(m_hWnd, plat::EM_GETMODIFY)) return;
  uint32_t caret = SelStart();
  std::string_view text = LockBuffer();
  if (caret > 0 && caret <= text.size() && text[caret - 1] == ')') {
    // The search starts before the ')' itself: in "(a)" with the caret at 3 it starts at 1 and
    // finds 0, so characters 0 to 1 are selected, then the caret returns to 3.
    int open = FindOpenParen(static_cast<int>(caret) - 2, text);
    if (open >= 0) {
      plat::edit_set_sel(m_hWnd, static_cast<uint32_t>(open), static_cast<uint32_t>(open + 1));
      plat::present_and_pause(plat::kParenFlashMs);
      plat::edit_set_sel(m_hWnd, caret, caret);
    }
  }
  UnlockBuffer();
  // Without this, a later key-up that changes nothing, such as an arrow key's, would flash the
  // same pair again.
  plat::msg_send(m_hWnd, plat::EM_SETMODIFY, 0);
}

// Asks for help on the word at the caret or at the start of the selection; the mouse position is
// not used. The control sees the click only after the request.
void CZubEditView::OnRButtonDown(WParam, LParam) {
  uint32_t start = SelStart(), end = SelEnd();
  std::string_view text = LockBuffer();
  if (start == end) {
    while (start > 0 && is_word_char(text[start - 1])) --start;
    while (end < text.size() && is_word_char(text[end])) ++end;
    plat::edit_set_sel(m_hWnd, start, end);
    text = LockBuffer();
  }
  std::string key;
  // Stops at the first character outside a word, so a selection of "foo bar" asks for "foo" and
  // one that begins with a space asks for an empty key.
  for (uint32_t i = start; i < end && is_word_char(text[i]); ++i) key += text[i];
  UnlockBuffer();
  if (CWinApp* app = CWinApp::Current()) plat::help_request(app->HelpFilePath(), plat::HELP_PARTIALKEY, key);
  Default();
}

// "(" and a line end, then the caret's indentation, ")" (with a line end
// when the line goes on) and the indentation again.
void CZubEditView::OnInsertParenBlock() {
  uint32_t start = SelStart();
  int32_t line = plat::edit_line_from_char(m_hWnd, start);
  uint32_t line_start = static_cast<uint32_t>(plat::edit_line_index(m_hWnd, static_cast<uint32_t>(line)));
  std::string_view text = LockBuffer();
  uint32_t line_end = line_start;
  while (line_end < text.size() && text[line_end] != '\r' && text[line_end] != '\n') ++line_end;
  std::string indent;
  // Tabs are kept and any other character becomes one space, so the new lines reach the caret's
  // column. With the caret after a tab and "a", the indentation is a tab and a space.
  for (uint32_t i = line_start; i < start && i < line_end; ++i) indent += text[i] == '\t' ? '\t' : ' ';
  // Worked out before the buffer is released, as is the indentation, because the replacement below
  // changes the text both were read from.
  bool goes_on = start < line_end;
  UnlockBuffer();
  ReplaceSel("(\r\n" + indent + (goes_on ? ")\r\n" : ")") + indent);
  plat::msg_send(m_hWnd, plat::EM_SETMODIFY, 0);
  // The caret goes just after the '(', at the end of the first line; start is still valid because
  // the insertion begins there.
  plat::edit_set_sel(m_hWnd, start + 1, start + 1);
}

void CZubEditView::OnInsertParens() {
  uint32_t start = SelStart();
  ReplaceSel("()");
  plat::msg_send(m_hWnd, plat::EM_SETMODIFY, 0);
  plat::edit_set_sel(m_hWnd, start + 1, start + 1);
}

// A copy only counts when the clipboard can be had and something is selected.
bool CZubEditView::CopyToClipboard() {
  // Opening is only a probe for whether the clipboard is free. It is closed again before WM_COPY,
  // since the control opens the clipboard for itself.
  if (!HasSelection() || !plat::clipboard_open(m_hWnd)) {
    plat::message_beep(0);
    return false;
  }
  plat::clipboard_close();
  plat::msg_send(m_hWnd, plat::WM_COPY);
  return true;
}

// Unlike OnEvalBuffer, this leaves the whole text selected.
void CZubEditView::OnSelectAllCopy() {
  plat::edit_set_sel(m_hWnd, 0, plat::kEditToEnd, false);
  CopyToClipboard();
}

void CZubEditView::OnTabulations() {
  CTabDlg dlg(GetParentFrame() ? plat::window_top_level(m_hWnd) : 0);
  dlg.width = TabWidth();
  if (dlg.DoModal() != plat::IDOK) return;
  SetTabWidth(dlg.width);
  // Views that are already open take up the new width only when told, so the loop goes through
  // every document of the template. The cast requires each of those views to be a CEditView.
  if (CDocTemplate* t = CWinApp::Current() ? CWinApp::Current()->DocTemplate() : nullptr)
    for (CDocument* d : t->Documents())
      for (CView* v : d->Views()) static_cast<CEditView*>(v)->ApplyTabWidth();
}

void CZubEditView::OnEvalAbort() { PostEditorCommand(ID_EVAL_ABORT); }

// The whole text goes, the selection and the scroll stay as they were.
void CZubEditView::OnEvalBuffer() {
  uint32_t s = 0, e = 0;
  plat::edit_get_sel(m_hWnd, &s, &e);
  plat::edit_set_sel(m_hWnd, 0, plat::kEditToEnd, false);
  bool copied = CopyToClipboard();
  // Restored whether or not the copy succeeded. An empty text has no selection to copy, so it
  // beeps and posts nothing.
  plat::edit_set_sel(m_hWnd, s, e, false);
  if (copied) PostEditorCommand(ID_EVAL_BUFFER);
}

void CZubEditView::OnEvalSelection() {
  // Posts the same command as the whole buffer does: the receiver finds the text on the clipboard
  // either way.
  if (CopyToClipboard()) PostEditorCommand(ID_EVAL_BUFFER);
}

void CZubEditView::OnEvalGC() { PostEditorCommand(ID_EVAL_GC); }
void CZubEditView::OnEvalRoom() { PostEditorCommand(ID_EVAL_ROOM); }
void CZubEditView::OnEvalExpression() { PostEditorCommand(ID_EVAL_EXPRESSION); }

// ---- The Tabulations dialog: a whole number of characters, 1 to 32.

bool CTabDlg::OnInitDialog() {
  plat::dialog_set_item_int(m_hWnd, IDC_TAB_WIDTH, width);
  return true;
}

void CTabDlg::OnOK() {
  bool ok = false;
  std::string typed = plat::dialog_get_item_text(m_hWnd, IDC_TAB_WIDTH);
  int v = plat::dialog_get_item_int(m_hWnd, IDC_TAB_WIDTH, &ok);
  // The character test also turns away signed input such as "+8", which the number's range alone
  // would let through. On a refusal the dialog stays open with the field selected for retyping,
  // and width keeps its old value.
  if (!ok || v < 1 || v > 32 || typed.find_first_not_of(" 0123456789") != std::string::npos) {
    plat::message_beep(0);
    Hwnd field = plat::dialog_item(m_hWnd, IDC_TAB_WIDTH);
    plat::window_set_focus(field);
    plat::edit_set_sel(field, 0, plat::kEditToEnd);
    return;
  }
  width = v;
  EndDialog(plat::IDOK);
}

}  // namespace ed
