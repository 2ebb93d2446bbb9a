// The edit view: an EDIT control filling its child frame, subclassed so the
// view sees its messages; the edit commands with their update rows and the
// find and replace commands.
#include <algorithm>
#include <cstring>

#include "editor/framework/filedialogs.h"
#include "editor/framework/framework.h"
#include "platform/clipboard.h"
#include "platform/edit.h"

namespace ed {
namespace {

int g_tab_width = 8;

bool chars_equal(char a, char b, bool match_case) {
  if (match_case) return a == b;
  // Only A to Z are folded; bytes above 127 must match exactly.
  auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + 32 : c; };
  return lower(a) == lower(b);
}

// The first hit at or after `from`, npos when none.
size_t find_text(std::string_view text, std::string_view what, size_t from, bool match_case) {
  // An empty search text would match at every position, so it counts as no hit.
  if (what.empty() || what.size() > text.size()) return std::string_view::npos;
  for (size_t i = from; i + what.size() <= text.size(); ++i) {
    size_t k = 0;
    while (k < what.size() && chars_equal(text[i + k], what[k], match_case)) ++k;
    if (k == what.size()) return i;
  }
  return std::string_view::npos;
}

}  // namespace

// ---- Views.

void CView::Fit() {
  if (!frame_ || !m_hWnd) return;
  plat::Rect r = plat::window_get_client_rect(frame_->m_hWnd);
  plat::window_move(m_hWnd, 0, 0, r.width(), r.height(), true);
}

void CView::PostNcDestroy() {
  // The document and the frame both drop their pointers before the view goes. Deletion is put off
  // because the view's own window procedure may still be running.
  if (doc_) doc_->RemoveView(this);
  if (frame_ && frame_->GetActiveView() == this) frame_->SetActiveView(nullptr);
  wnd_delete_later(this);
}

// ---- The edit view.

CEditView::CEditView() {
  // The handlers read m_hWnd when they run, so they can be registered before the window exists.
  // Commands without an update row, such as Select All, are enabled by OnUpdateCmdUI because they
  // have a handler.
  OnCommand(ID_EDIT_UNDO, [this] { plat::msg_send(m_hWnd, plat::WM_UNDO); });
  OnUpdate(ID_EDIT_UNDO, [this](CCmdUI& ui) { ui.Enable(plat::msg_send(m_hWnd, plat::EM_CANUNDO) != 0); });
  OnCommand(ID_EDIT_CUT, [this] { plat::msg_send(m_hWnd, plat::WM_CUT); });
  OnUpdate(ID_EDIT_CUT, [this](CCmdUI& ui) { ui.Enable(HasSelection()); });
  OnCommand(ID_EDIT_COPY, [this] { plat::msg_send(m_hWnd, plat::WM_COPY); });
  OnUpdate(ID_EDIT_COPY, [this](CCmdUI& ui) { ui.Enable(HasSelection()); });
  OnCommand(ID_EDIT_CLEAR, [this] { plat::msg_send(m_hWnd, plat::WM_CLEAR); });
  OnUpdate(ID_EDIT_CLEAR, [this](CCmdUI& ui) { ui.Enable(HasSelection()); });
  OnCommand(ID_EDIT_PASTE, [this] { plat::msg_send(m_hWnd, plat::WM_PASTE); });
  OnUpdate(ID_EDIT_PASTE, [](CCmdUI& ui) { ui.Enable(plat::clipboard_has_text()); });
  OnCommand(ID_EDIT_SELECT_ALL, [this] { plat::edit_set_sel(m_hWnd, 0, plat::kEditToEnd, false); });
  OnCommand(ID_EDIT_FIND, [this] { OnFind(false); });
  OnCommand(ID_EDIT_REPLACE, [this] { OnFind(true); });
  OnCommand(ID_EDIT_REPEAT, [this] { FindNext(false); });
  // Repeat needs a search text, so it stays off until a find or replace dialog has been accepted.
  OnUpdate(ID_EDIT_REPEAT, [](CCmdUI& ui) { ui.Enable(Find().found_once); });
  OnCommand(ID_FILE_PRINT, [this] { OnFilePrint(); });
  OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnFilePrintPreview(); });
}

bool CEditView::CreateView(CMDIChildWnd* frame, CDocument* doc) {
  frame_ = frame, doc_ = doc;
  plat::Rect r = plat::window_get_client_rect(frame->m_hWnd);
  Hwnd h = plat::window_create("EDIT", "", kStyle | plat::WS_CHILD | plat::WS_VISIBLE, 0, 0, r.width(),
                               r.height(), frame->m_hWnd, AFX_IDW_PANE_FIRST);
  // Failing before AddView leaves the document without a pointer to this view, so CreateNewFrame
  // can delete it.
  if (!h) return false;
  SubclassWindow(h);
  doc->AddView(this);
  ApplyTabWidth();
  return true;
}

// The result owns no text, so copy whatever must outlive the next edit.
std::string_view CEditView::LockBuffer() const { return plat::edit_text(m_hWnd); }

void CEditView::SetText(std::string_view bytes) {
  plat::edit_set_text(m_hWnd, bytes);
  plat::msg_send(m_hWnd, plat::EM_SETMODIFY, 0);
}

// Repeats an edit made in another view while keeping this view's selection, scroll position and
// modified flag, all of which ReplaceSel may disturb.
void CEditView::ApplyChange(uint32_t from, uint32_t removed, std::string_view inserted) {
  uint32_t anchor = 0, caret = 0;
  plat::edit_get_sel(m_hWnd, &anchor, &caret);
  int first = static_cast<int>(plat::msg_send(m_hWnd, plat::EM_GETFIRSTVISIBLELINE));
  bool modified = plat::msg_send(m_hWnd, plat::EM_GETMODIFY) != 0;
  // Maps an old position to the new text. With from 5, 3 bytes removed and 1 inserted, 10 becomes
  // 8, 6 falls back to 5 and 4 stays. In a pure insertion a caret exactly at from moves behind the
  // new text.
  auto moved = [&](uint32_t pos) -> uint32_t {
    if (pos >= from + removed) return pos - removed + static_cast<uint32_t>(inserted.size());
    return pos > from ? from : pos;
  };
  plat::edit_set_sel(m_hWnd, from, from + removed, false);
  ReplaceSel(inserted);
  plat::edit_set_sel(m_hWnd, moved(anchor), moved(caret), false);
  int now = static_cast<int>(plat::msg_send(m_hWnd, plat::EM_GETFIRSTVISIBLELINE));
  if (now != first) plat::msg_send(m_hWnd, plat::EM_LINESCROLL, 0, plat::make_lparam(static_cast<uint16_t>(first - now), 0));
  plat::msg_send(m_hWnd, plat::EM_SETMODIFY, modified ? 1 : 0);
}

void CEditView::SerializeRaw(std::string* out) const { *out = std::string(LockBuffer()); }

// The width is shared by all views, but an open view takes it up only when its ApplyTabWidth runs.
void CEditView::SetTabWidth(int width) { g_tab_width = width; }
int CEditView::TabWidth() { return g_tab_width; }

void CEditView::ApplyTabWidth() {
  // Tab stops are in dialog units, four to an average character, so a width of 8 gives 32. A
  // single stop repeats across the line.
  int stop = 4 * g_tab_width;
  plat::msg_send(m_hWnd, plat::EM_SETTABSTOPS, 1, reinterpret_cast<LParam>(&stop));
  // Setting tab stops does not redraw the text by itself.
  plat::window_invalidate(m_hWnd, nullptr, true);
}

uint32_t CEditView::SelStart() const {
  uint32_t s = 0, e = 0;
  plat::edit_get_sel(m_hWnd, &s, &e);
  // The caret may lie before the anchor when selecting backwards, so the smaller of the two is the
  // start.
  return std::min(s, e);
}

uint32_t CEditView::SelEnd() const {
  uint32_t s = 0, e = 0;
  plat::edit_get_sel(m_hWnd, &s, &e);
  return std::max(s, e);
}

void CEditView::ReplaceSel(std::string_view text) {
  // The message takes a zero-terminated string, which a string_view does not promise, hence the
  // copy.
  std::string z(text);
  plat::msg_send(m_hWnd, plat::EM_REPLACESEL, 0, reinterpret_cast<LParam>(z.c_str()));
}

LResult CEditView::WindowProc(uint32_t msg, WParam wp, LParam lp) { return CWnd::WindowProc(msg, wp, lp); }

// One state serves all views, so a search begun in one window can be repeated in another.
FindState& CEditView::Find() {
  static FindState state;
  return state;
}

void CEditView::OnFind(bool replace) {
  FindState& f = Find();
  plat::TSearchStruct rec;
  std::string selected(LockBuffer().substr(SelStart(), SelEnd() - SelStart()));
  // A selection within one line is offered as the search text; an empty or multi-line one falls
  // back to the last search.
  std::string start = !selected.empty() && selected.find('\n') == std::string::npos ? selected : f.text;
  std::strncpy(rec.SearchText, start.c_str(), sizeof rec.SearchText - 1);
  std::strncpy(rec.ReplaceText, f.replacement.c_str(), sizeof rec.ReplaceText - 1);
  rec.CaseSensitive = f.match_case;
  // Cancelling leaves the previous search untouched.
  if (!search_dialog_run(replace ? plat::SD_REPLACE : plat::SD_SEARCH, rec)) return;
  f.text = rec.SearchText;
  f.replacement = rec.ReplaceText;
  f.match_case = rec.CaseSensitive != 0;
  f.found_once = true;
  if (!replace) {
    FindNext(false);
    return;
  }
  // A replace takes the hit at or after the selection, then the next ones
  // while replacing all.
  plat::edit_set_sel(m_hWnd, SelStart(), SelStart());
  bool any = false;
  // The first miss shows the message, but running out after a replacement is quiet. Each
  // replacement leaves the caret behind the new text, so turning "a" into "aa" does not find its
  // own output and loop forever.
  while (FindNext(any)) {
    ReplaceSel(f.replacement);
    any = true;
    if (!rec.ReplaceAll) break;
  }
}

bool CEditView::FindNext(bool quiet) {
  const FindState& f = Find();
  std::string_view text = LockBuffer();
  // Starting at the selection's end steps past the current hit. The search does not wrap round to
  // the top.
  size_t at = find_text(text, f.text, SelEnd(), f.match_case);
  if (at == std::string_view::npos) {
    if (!quiet) {
      std::string msg = string_load(AFX_IDP_SEARCH_MISS);
      if (size_t p = msg.find("%1"); p != std::string::npos) msg.replace(p, 2, f.text);
      afx_message_box(msg, plat::MB_OK | plat::MB_ICONEXCLAMATION);
    }
    return false;
  }
  // The selection shows the hit, marks what ReplaceSel overwrites and sets where the next search
  // begins.
  plat::edit_set_sel(m_hWnd, static_cast<uint32_t>(at), static_cast<uint32_t>(at + f.text.size()));
  return true;
}

}  // namespace ed
