// The edit control's object: the control's messages behind named
// operations, 32-bit positions throughout, a forward search, and the edit
// commands it answers while it has the focus.
#include <algorithm>

#include "platform/ansi.h"
#include "platform/edit.h"
#include "platform/framework/internal.h"
#include "platform/framework_edit.h"

namespace plat {

namespace {

// Sends the control's messages or calls an edit_ helper, so the text, the selection and the
// modified flag are read from the control and not kept here. Search selects what it finds, so a
// following Insert replaces the match and a following Search with a negative start goes on behind
// it. The line queries turn line numbers into character positions through GetLineIndex. The
// operations need the window, except SetText, which keeps the text in Title until there is one.
constexpr ResponseRow kEditRows[] = {
    OnCommand<&TEdit::CMEditCut>(CM_EDITCUT),       OnCommand<&TEdit::CMEditCopy>(CM_EDITCOPY),
    OnCommand<&TEdit::CMEditPaste>(CM_EDITPASTE),   OnCommand<&TEdit::CMEditDelete>(CM_EDITDELETE),
    OnCommand<&TEdit::CMEditClear>(CM_EDITCLEAR),   OnCommand<&TEdit::CMEditUndo>(CM_EDITUNDO),
};

// The caller makes sure that at + needle.size() stays within hay. Letters are folded only when the
// bytes differ and case does not matter.
bool same_bytes(std::string_view hay, size_t at, const std::string& needle, bool case_sensitive) {
  for (size_t i = 0; i < needle.size(); ++i) {
    auto a = static_cast<uint8_t>(hay[at + i]), b = static_cast<uint8_t>(needle[i]);
    if (a != b && (case_sensitive || ansi_upper(a) != ansi_upper(b))) return false;
  }
  return true;
}

}  // namespace

const ResponseTable TEdit::kResponses{&TWindow::kResponses, kEditRows};

// Without the automatic scrolls typing would stop at the field's edge.
TEdit::TEdit(TWindowsObject* parent, int id, const std::string& text, int x, int y, int w, int h,
             size_t text_len, bool multi_line, TModule* module)
    : TStatic(parent, id, text, x, y, w, h, text_len, module), MultiLine(multi_line) {
  // Assigned, not or-ed, so no style bit set by the TStatic constructor carries over to the edit
  // control.
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_LEFT | ES_AUTOHSCROLL;
  if (multi_line) Attr.Style |= ES_MULTILINE | ES_AUTOVSCROLL | WS_VSCROLL | WS_HSCROLL;
}

void TEdit::SetupWindow() {
  TStatic::SetupWindow();
  // A TextLen of 81 lets the user type 80 characters; 0 and 1 leave the control's own limit alone.
  if (TextLen > 1) msg_send(HWindow, EM_LIMITTEXT, TextLen - 1);
}

void TEdit::Cut() { msg_send(HWindow, WM_CUT); }
void TEdit::Copy() { msg_send(HWindow, WM_COPY); }
void TEdit::Paste() { msg_send(HWindow, WM_PASTE); }
void TEdit::Undo() { msg_send(HWindow, WM_UNDO); }
bool TEdit::CanUndo() const { return msg_send(HWindow, EM_CANUNDO) != 0; }
// Empties the whole field, while DeleteSelection removes the selected part alone.
void TEdit::Clear() { SetText(""); }
void TEdit::DeleteSelection() { msg_send(HWindow, WM_CLEAR); }
void TEdit::ClearModify() { msg_send(HWindow, EM_SETMODIFY, 0); }
bool TEdit::IsModified() const { return msg_send(HWindow, EM_GETMODIFY) != 0; }

// On failure start and end keep the caller's values.
bool TEdit::GetSelection(int& start, int& end) const {
  uint32_t s = 0, e = 0;
  if (!edit_get_sel(HWindow, &s, &e)) return false;
  start = static_cast<int>(s);
  end = static_cast<int>(e);
  return true;
}

bool TEdit::SetSelection(int start, int end) {
  // A negative start counts as 0 and a negative end as the end of the text, so (-1, -1) selects
  // everything.
  return edit_set_sel(HWindow, static_cast<uint32_t>(std::max(start, 0)),
                      end < 0 ? kEditToEnd : static_cast<uint32_t>(end));
}

void TEdit::Insert(const std::string& text) {
  msg_send(HWindow, EM_REPLACESEL, 0, reinterpret_cast<LParam>(text.c_str()));
}

// Returns the match's position, or -1 with the selection unchanged. In "abab" a search for "ab"
// from 0 selects 0 to 2; the next with start -1 begins at 2 and finds the second one. It does not
// wrap round to the top.
int TEdit::Search(int start, const std::string& text, bool case_sensitive) {
  if (text.empty()) return -1;
  int s = 0, e = 0;
  if (!GetSelection(s, e)) return -1;
  std::string_view hay = edit_text(HWindow);
  size_t from = start < 0 ? static_cast<size_t>(e) : static_cast<size_t>(start);
  // Adding on the left avoids an unsigned subtraction that would wrap when the needle is longer
  // than the text.
  for (size_t at = from; at + text.size() <= hay.size(); ++at) {
    if (!same_bytes(hay, at, text, case_sensitive)) continue;
    SetSelection(static_cast<int>(at), static_cast<int>(at + text.size()));
    return static_cast<int>(at);
  }
  return -1;
}

int TEdit::GetNumLines() const { return static_cast<int>(msg_send(HWindow, EM_GETLINECOUNT)); }

int TEdit::GetLineFromPos(int pos) const {
  if (pos >= 0) return edit_line_from_char(HWindow, static_cast<uint32_t>(pos));
  int s = 0, e = 0;
  // A negative position means the line where the selection starts; GetLineIndex goes by the
  // selection's end instead.
  return GetSelection(s, e) ? edit_line_from_char(HWindow, static_cast<uint32_t>(s)) : -1;
}

int TEdit::GetLineIndex(int line) const {
  if (line >= 0) return edit_line_index(HWindow, static_cast<uint32_t>(line));
  int s = 0, e = 0;
  if (!GetSelection(s, e)) return -1;
  return edit_line_index(HWindow, static_cast<uint32_t>(edit_line_from_char(HWindow, static_cast<uint32_t>(e))));
}

int TEdit::GetLineLength(int line) const {
  if (line < 0) return static_cast<int>(msg_send(HWindow, EM_LINELENGTH, static_cast<WParam>(-1)));
  int start = GetLineIndex(line);
  if (start < 0) return -1;
  // The message takes a character position, not a line number, hence the lookup of the line's
  // start.
  return static_cast<int>(msg_send(HWindow, EM_LINELENGTH, static_cast<WParam>(start)));
}

bool TEdit::GetLine(std::string& out, int line) const {
  // Unlike its neighbours this refuses a negative line, and out is left as it was.
  int start = line < 0 ? -1 : GetLineIndex(line);
  if (start < 0) return false;
  int n = GetLineLength(line);
  out = std::string(edit_text(HWindow).substr(static_cast<size_t>(start), static_cast<size_t>(n)));
  return true;
}

std::string TEdit::GetText() const { return std::string(edit_text(HWindow)); }

std::string TEdit::GetSubText(int start, int end) const {
  std::string_view t = edit_text(HWindow);
  size_t s = std::min<size_t>(static_cast<size_t>(std::max(start, 0)), t.size());
  // The end is held between s and the text's size: of ten bytes, (-3, 4) gives the first four and
  // (7, 2) gives an empty string.
  size_t e = std::clamp<size_t>(static_cast<size_t>(std::max(end, 0)), s, t.size());
  return std::string(t.substr(s, e - s));
}

bool TEdit::SetText(const std::string& text) {
  if (!HWindow) {
    Title = text;
    return true;
  }
  return edit_set_text(HWindow, text);
}

int TEdit::GetTextLen() const { return static_cast<int>(edit_text_length(HWindow)); }

}  // namespace plat
