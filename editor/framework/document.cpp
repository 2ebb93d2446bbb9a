// Documents: title, path, modified state and views; opening, saving,
// closing and the save prompt. The text lives in the views' edit controls.
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "editor/framework/filedialogs.h"
#include "editor/framework/framework.h"
#include "platform/controls/edit_model.h"

namespace ed {
namespace {

std::string replace_args(std::string text, const std::string& a, const std::string& b = "") {
  if (size_t p = text.find("%1"); p != std::string::npos) text.replace(p, 2, a);
  if (size_t p = text.find("%2"); p != std::string::npos) text.replace(p, 2, b);
  return text;
}

std::string absolute_path(const std::string& path) {
  std::error_code ec;
  auto p = std::filesystem::absolute(path, ec);
  return ec ? path : p.lexically_normal().string();
}

bool same_file(const std::string& a, const std::string& b) {
  struct stat sa, sb;
  // Device and inode match one file under two spellings or links. If either path cannot be
  // examined, as with a new file, the strings decide.
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return a == b;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

CDocument::CDocument() {
  OnCommand(ID_FILE_CLOSE, [this] {
    // A cancelled prompt or a failed save keeps the document open. OnCloseDocument deletes the
    // object, so nothing may follow it here.
    if (SaveModified()) OnCloseDocument();
  });
  OnCommand(ID_FILE_SAVE, [this] { DoFileSave(); });
  // The empty path makes DoSave ask for a name.
  OnCommand(ID_FILE_SAVE_AS, [this] { DoSave(""); });
}

CDocument::~CDocument() = default;

void CDocument::SetTitle(const std::string& t) {
  title_ = t;
  UpdateFrameCounts();
}

void CDocument::SetPathName(const std::string& path, bool add_to_recent) {
  // Stored absolute, so a later change of working directory does not redirect a save.
  // "/tmp/a/../b.txt" becomes "/tmp/b.txt" with the title "b.txt".
  path_ = absolute_path(path);
  SetTitle(std::filesystem::path(path_).filename().string());
  if (add_to_recent && CWinApp::Current()) CWinApp::Current()->AddToRecentFileList(path_);
}

void CDocument::AddView(CView* v) {
  views_.push_back(v);
}

void CDocument::RemoveView(CView* v) {
  views_.erase(std::remove(views_.begin(), views_.end(), v), views_.end());
  UpdateFrameCounts();
}

void CDocument::UpdateFrameCounts() {
  // Frames may be missing or already without a window, since RemoveView also comes here during
  // teardown.
  for (CView* v : views_)
    if (v->GetParentFrame() && v->GetParentFrame()->m_hWnd) v->GetParentFrame()->UpdateTitle();
  CWinApp* app = CWinApp::Current();
  if (app && app->m_pMainWnd && app->m_pMainWnd->m_hWnd) app->m_pMainWnd->UpdateFrameTitle();
}

void CDocument::SetText(std::string_view text) {
  // While this is set OnViewChanged returns at once, so text put in by the program does not count
  // as an edit.
  syncing_ = true;
  for (CView* v : views_) static_cast<CEditView*>(v)->SetText(text);
  syncing_ = false;
  // This copy is the text all views agree on, and OnViewChanged compares the next edit with it.
  shared_ = std::string(text);
}

void CDocument::OnViewChanged(CView* from) {
  if (syncing_) return;
  modified_ = true;
  std::string now(static_cast<CEditView*>(from)->LockBuffer());
  // The edit is found by stripping the common start and end. From "abcd" to "abXcd", p is 2 and q
  // is 2, so the other views insert "X" at 2 and remove nothing.
  size_t p = 0, limit = std::min(now.size(), shared_.size());
  while (p < limit && now[p] == shared_[p]) ++p;
  // The end may not overlap the start already matched. From "aa" to "aaa", p is 2 and leaves no
  // room for q, so one "a" is inserted at 2.
  size_t q = 0;
  while (q < limit - p && now[now.size() - 1 - q] == shared_[shared_.size() - 1 - q]) ++q;
  // This points into now, so now may be moved to shared_ only after the views are updated.
  std::string_view inserted(now.data() + p, now.size() - q - p);
  syncing_ = true;
  try {
    for (CView* v : views_)
      if (v != from)
        static_cast<CEditView*>(v)->ApplyChange(static_cast<uint32_t>(p),
                                                 static_cast<uint32_t>(shared_.size() - q - p), inserted);
  } catch (...) {
    // Left set, the flag would make every later edit go unnoticed.
    syncing_ = false;
    throw;
  }
  syncing_ = false;
  shared_ = std::move(now);
}

bool CDocument::OnNewDocument() {
  SetText("");
  modified_ = false;
  return true;
}

bool CDocument::OnOpenDocument(const std::string& path) {
  std::string text, reason;
  // The edit control's capacity is the limit, so a file it could not hold is refused. SetText runs
  // only after a good read, so a failure leaves the text alone.
  FileError e = file_read_regular(path, plat::edit_capacity(), &text, &reason);
  if (e == FileError::too_large) {
    afx_message_box(string_load(AFX_IDP_FILE_TOO_LARGE), plat::MB_OK | plat::MB_ICONEXCLAMATION);
    return false;
  }
  if (e == FileError::not_regular) {
    afx_message_box(replace_args(string_load(AFX_IDP_FILE_NOT_REGULAR), path),
                    plat::MB_OK | plat::MB_ICONEXCLAMATION);
    return false;
  }
  if (e != FileError::none) {
    afx_message_box(replace_args(string_load(AFX_IDP_FAILED_TO_OPEN_DOC), path, reason),
                    plat::MB_OK | plat::MB_ICONEXCLAMATION);
    return false;
  }
  SetText(text);
  modified_ = false;
  return true;
}

bool CDocument::OnSaveDocument(const std::string& path) {
  std::string text, reason;
  // The views are kept alike, so the first one speaks for all.
  if (!views_.empty()) static_cast<CEditView*>(views_.front())->SerializeRaw(&text);
  if (!file_write_atomic(path, text, &reason)) {
    afx_message_box(replace_args(string_load(AFX_IDP_FAILED_TO_SAVE_DOC), path, reason),
                    plat::MB_OK | plat::MB_ICONEXCLAMATION);
    return false;
  }
  // Cleared only after a good write, so a failed save still prompts on closing.
  modified_ = false;
  return true;
}

// An untitled document has an empty path, which leads to the file dialog.
bool CDocument::DoFileSave() { return DoSave(path_); }

bool CDocument::DoSave(const std::string& given) {
  std::string path = given;
  if (path.empty()) {
    std::string ext = template_ ? template_->GetDocString(4) : "";
    // An extension field of ".txt" offers the title with ".txt" added and passes "txt" as the
    // default extension. With a path the title is already a file name, so nothing is added.
    path = file_dialog_run(plat::SD_FILESAVE, title_ + (path_.empty() ? ext : ""),
                           ext.empty() ? "" : ext.substr(1));
    if (path.empty()) return false;
    // Another document holding that file would be overwritten under it.
    for (CDocument* d : template_ ? template_->Documents() : std::vector<CDocument*>{})
      if (d != this && !d->path_.empty() && same_file(d->path_, path)) {
        afx_message_box(replace_args(string_load(AFX_IDP_ALREADY_OPEN), path),
                        plat::MB_OK | plat::MB_ICONEXCLAMATION);
        return false;
      }
  }
  if (!OnSaveDocument(path)) return false;
  // Only a name chosen in the dialog joins the recent list; a plain save does not.
  SetPathName(path, given.empty());
  return true;
}

// True means the caller may go on. Answering no returns true with the document still modified;
// cancel or a failed save returns false.
bool CDocument::SaveModified() {
  if (!modified_) return true;
  int r = afx_message_box(replace_args(string_load(AFX_IDP_ASK_TO_SAVE), title_),
                          plat::MB_YESNOCANCEL | plat::MB_ICONEXCLAMATION);
  if (r == plat::IDCANCEL) return false;
  if (r == plat::IDYES) return DoFileSave();
  return true;
}

void CDocument::OnCloseDocument() {
  // The frames are gathered first because destroying one destroys its view, which calls RemoveView
  // and changes views_ under the loop.
  std::vector<CMDIChildWnd*> frames;
  for (CView* v : views_)
    if (v->GetParentFrame()) frames.push_back(v->GetParentFrame());
  for (CMDIChildWnd* f : frames)
    if (f->m_hWnd) plat::window_destroy(f->m_hWnd);
  if (template_) template_->RemoveDocument(this);
  // The document must come from new, and no caller may touch it after this.
  delete this;
}

// ---- Templates.

CDocTemplate::CDocTemplate(int resource, DocFactory doc, ViewFactory view)
    : resource_(resource), make_doc_(std::move(doc)), make_view_(std::move(view)) {
  std::string s = string_load(static_cast<uint16_t>(resource));
  size_t start = 0;
  // Empty fields are kept so that positions hold: "A\n\nB" gives "A", "" and "B".
  for (;;) {
    size_t lf = s.find('\n', start);
    fields_.push_back(s.substr(start, lf == std::string::npos ? std::string::npos : lf - start));
    if (lf == std::string::npos) break;
    start = lf + 1;
  }
}

// Each close takes its document out of docs_, which ends the loop. No save prompt is shown here.
CDocTemplate::~CDocTemplate() {
  while (!docs_.empty()) docs_.back()->OnCloseDocument();
}

std::string CDocTemplate::GetDocString(int index) const {
  return index >= 0 && index < static_cast<int>(fields_.size()) ? fields_[index] : "";
}

void CDocTemplate::RemoveDocument(CDocument* doc) {
  docs_.erase(std::remove(docs_.begin(), docs_.end(), doc), docs_.end());
}

CMDIChildWnd* CDocTemplate::CreateNewFrame(CDocument* doc) {
  CWinApp* app = CWinApp::Current();
  if (!app || !app->m_pMainWnd) return nullptr;
  auto* frame = new CMDIChildWnd;
  if (!frame->Create(app->m_pMainWnd, doc)) {
    delete frame;
    return nullptr;
  }
  CView* view = make_view_();
  if (!view->CreateView(frame, doc)) {
    // The view never got a window, so it is deleted directly, while the frame has one and goes
    // through window_destroy.
    delete view;
    plat::window_destroy(frame->m_hWnd);
    return nullptr;
  }
  frame->SetActiveView(view);
  // A further view starts with the shared text, under syncing_ so that filling it does not mark
  // the document modified. A first view is filled later by OnNewDocument or OnOpenDocument.
  if (doc->Views().size() > 1) {
    doc->syncing_ = true;
    static_cast<CEditView*>(view)->SetText(doc->shared_);
    doc->syncing_ = false;
  }
  doc->UpdateFrameCounts();
  return frame;
}

CDocument* CDocTemplate::OpenDocumentFile(const std::string& path) {
  CWinApp* app = CWinApp::Current();
  CDocument* doc = make_doc_();
  // The document is registered before anything can fail, so OnCloseDocument can undo it on each
  // error path.
  doc->template_ = this;
  docs_.push_back(doc);
  if (path.empty()) doc->title_ = GetDocString(1) + std::to_string(++untitled_);
  CMDIChildWnd* frame = CreateNewFrame(doc);
  if (!frame) {
    doc->OnCloseDocument();
    return nullptr;
  }
  // The frame must exist by now, since the text is loaded into its view.
  bool ok = path.empty() ? doc->OnNewDocument() : doc->OnOpenDocument(path);
  if (!ok) {
    doc->OnCloseDocument();
    return nullptr;
  }
  // Set only after a good open, so a failed file does not join the recent list.
  if (!path.empty()) doc->SetPathName(path);
  app->m_pMainWnd->ActivateChild(frame);
  return doc;
}

}  // namespace ed
