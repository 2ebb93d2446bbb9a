// The application: the message loop with the frame's accelerators and the
// idle work, the command route, the file commands and the recent files.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "editor/framework/filedialogs.h"
#include "editor/framework/framework.h"
#include "platform/gdi.h"
#include "platform/mdi.h"

namespace ed {
namespace {

// The application built last; Current answers it.
CWinApp* g_app = nullptr;

bool same_file(const std::string& a, const std::string& b) {
  // Device and inode identify a file, so a relative path, a link and a full path all match. If
  // either file cannot be examined the answer is no.
  struct stat sa, sb;
  if (stat(a.c_str(), &sa) != 0 || stat(b.c_str(), &sb) != 0) return false;
  return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

}  // namespace

CWinApp::CWinApp() {
  g_app = this;
  OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
  OnCommand(ID_APP_EXIT, [this] { OnAppExit(); });
  OnCommand(ID_FILE_PRINT_SETUP, [this] { OnFilePrintSetup(); });
  for (int i = 0; i < CRecentFileList::kSize; ++i) {
    OnCommand(static_cast<uint16_t>(ID_FILE_MRU_FILE1 + i), [this, i] { OpenRecent(i); });
    // The list does not exist until LoadStdProfileSettings has run; until then, and for places
    // past its end, the entry is disabled.
    OnUpdate(static_cast<uint16_t>(ID_FILE_MRU_FILE1 + i), [this, i](CCmdUI& ui) {
      ui.Enable(recent_ && i < static_cast<int>(recent_->Paths().size()));
    });
  }
}

CWinApp::~CWinApp() {
  Shutdown();
  // Another application may have taken the place since, and must keep it.
  if (g_app == this) g_app = nullptr;
}

void CWinApp::Shutdown() {
  // The loop ends because closing a document takes it out of the list, so the last one is asked
  // for afresh on each turn. What is closed here is also cleared, which lets the destructor call
  // this after an earlier Shutdown.
  if (CDocTemplate* t = DocTemplate())
    while (!t->Documents().empty()) t->Documents().back()->OnCloseDocument();
  if (m_pMainWnd && m_pMainWnd->m_hWnd) plat::window_destroy(m_pMainWnd->m_hWnd);
  m_pMainWnd = nullptr;
  templates_.clear();
}

CWinApp* CWinApp::Current() { return g_app; }

int CWinApp::Run(int argc, char** argv) {
  // The arguments are joined with single spaces into one path, so a name with a space in it
  // arrives whole even when it was not quoted.
  for (int i = 1; i < argc; ++i) m_lpCmdLine += (i > 1 ? " " : "") + std::string(argv[i]);
  if (!InitInstance()) return 1;
  while (!quit_) {
    if (PumpMessage()) continue;
    // PumpMessage answers false for an empty queue and for a quit message alike; this test keeps
    // the idle work from running after a quit.
    if (quit_) break;
    OnIdle();
    if (!plat::msg_wait()) break;
  }
  return 0;
}

bool CWinApp::PumpMessage() {
  plat::Msg m;
  if (!plat::msg_peek(&m, 0, 0, 0, plat::PM_REMOVE)) return false;
  if (m.message == plat::WM_QUIT) {
    quit_ = true;
    return false;
  }
  Hwnd frame = m_pMainWnd ? m_pMainWnd->m_hWnd : 0;
  // Keys meant for a window outside the frame are not taken as accelerators. For the others the
  // MDI keys are tried first, then the frame's table, and a message that either one uses is not
  // dispatched.
  bool ours = frame && (m.hwnd == frame || plat::window_is_child(frame, m.hwnd));
  if (ours && plat::mdi_translate_accel(m_pMainWnd->Area().Window(), m)) return true;
  if (ours && m_pMainWnd->Accelerators() && plat::accel_translate(frame, m_pMainWnd->Accelerators(), m))
    return true;
  plat::msg_translate(m);
  plat::msg_dispatch(m);
  return true;
}

void CWinApp::OnIdle() {}

// The order is the priority: view, its document, the child frame, the main frame, the application.
// An override replaces the whole route, the application included.
std::vector<CCmdTarget*> CWinApp::Route() const {
  std::vector<CCmdTarget*> route;
  if (route_override_) return {route_override_};
  if (m_pMainWnd) {
    if (CMDIChildWnd* child = m_pMainWnd->MDIGetActive()) {
      if (CView* v = child->GetActiveView()) {
        route.push_back(v);
        if (v->GetDocument()) route.push_back(v->GetDocument());
      }
      route.push_back(child);
    }
    route.push_back(m_pMainWnd);
  }
  route.push_back(const_cast<CWinApp*>(this));
  return route;
}

bool CWinApp::RouteCommand(uint16_t id) {
  for (CCmdTarget* t : Route())
    if (t->OnCmdMsg(id)) return true;
  return false;
}

void CWinApp::UpdateCommand(CCmdUI& ui) const {
  // The first target that answers decides. If none does, the command stays disabled.
  ui.enabled = false;
  for (CCmdTarget* t : Route())
    if (t->OnUpdateCmdUI(ui)) return;
}

// The list owns the template from here on, and Shutdown frees it. DocTemplate answers the first
// one added.
void CWinApp::AddDocTemplate(CDocTemplate* t) { templates_.emplace_back(t); }

CDocTemplate* CWinApp::DocTemplate() const { return templates_.empty() ? nullptr : templates_.front().get(); }

void CWinApp::OnFileNew() {
  if (CDocTemplate* t = DocTemplate()) t->OpenDocumentFile("");
}

void CWinApp::OnFileOpen() {
  std::string path = file_dialog_run(plat::SD_FILEOPEN, "*.zub", "");
  if (!path.empty()) OpenDocumentFile(path);
}

// A file already open (the same file however it is named) brings back its
// document's latest view.
CDocument* CWinApp::OpenDocumentFile(const std::string& path) {
  CDocTemplate* t = DocTemplate();
  if (!t || !m_pMainWnd) return nullptr;
  for (CDocument* d : t->Documents()) {
    // A document without a path has not been saved yet and cannot be the file asked for.
    if (d->GetPathName().empty() || !same_file(d->GetPathName(), path)) continue;
    const auto& order = m_pMainWnd->Area().Children();
    for (auto it = order.rbegin(); it != order.rend(); ++it)
      if ((*it)->GetDocument() == d) {
        m_pMainWnd->ActivateChild(*it);
        // Activating a child may reorder the list being walked, so the search ends here.
        break;
      }
    // The document's own path is recorded, not the one just given, so one file does not enter the
    // list under two names.
    AddToRecentFileList(d->GetPathName());
    return d;
  }
  return t->OpenDocumentFile(path);
}

void CWinApp::OpenRecent(int index) {
  if (!recent_ || index >= static_cast<int>(recent_->Paths().size())) return;
  // A copy, because opening the file can change the list that the path comes from. A file that
  // cannot be opened loses its place there.
  std::string path = recent_->Paths()[index];
  if (!OpenDocumentFile(path)) recent_->Remove(index);
}

bool CWinApp::SaveAllModified() {
  CDocTemplate* t = DocTemplate();
  if (!t) return true;
  // Works on a copy, so that the walk does not depend on the template's list staying as it is
  // during a save. The first refusal stops it.
  std::vector<CDocument*> docs = t->Documents();
  for (CDocument* d : docs)
    if (!d->SaveModified()) return false;
  return true;
}

void CWinApp::OnAppExit() {
  // Every document is asked before any is closed, so a refusal leaves all of them open.
  if (!SaveAllModified()) return;
  if (m_pMainWnd && m_pMainWnd->m_hWnd) {
    // The documents go before the frame that holds their views.
    if (CDocTemplate* t = DocTemplate())
      while (!t->Documents().empty()) t->Documents().back()->OnCloseDocument();
    plat::window_destroy(m_pMainWnd->m_hWnd);
  } else {
    plat::msg_post_quit(0);
  }
}

void CWinApp::LoadStdProfileSettings() {
  profile_ = std::make_unique<Profile>(Profile::DefaultPath("velmora", "zubedit.ini"));
  // The list holds a plain pointer to the profile, which must therefore be made first.
  recent_ = std::make_unique<CRecentFileList>(profile_.get());
  recent_->ReadList();
}

void CWinApp::AddToRecentFileList(const std::string& path) {
  if (recent_) recent_->Add(path);
}

void CWinApp::SetDialogBkColor(plat::ColorRef background, plat::ColorRef text) {
  dialog_colors_set(background, text);
}

}  // namespace ed
