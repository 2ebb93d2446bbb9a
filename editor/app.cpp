// The editor's application and main frame: start, the bars, the idle work.
#include <cstdio>

#include "editor/zubedit.h"
#include "platform/gdi.h"
#include "platform/process.h"

namespace ed {
namespace {

constexpr uint32_t kFrameStyle = 0x00CF8000;
constexpr uint32_t kToolBarStyle = 0x50002800;
constexpr uint32_t kStatusBarStyle = 0x50008200;

// A 0 is a gap between groups and not a command. The other nine entries match in number the nine
// faces of the tool bar's picture, and the 11 given to SetButtons is the length of this list.
const uint16_t kButtons[] = {ID_FILE_NEW, ID_FILE_OPEN, ID_FILE_SAVE, 0, ID_EDIT_CUT, ID_EDIT_COPY,
                             ID_EDIT_PASTE, 0, 57607, ID_APP_ABOUT, 57668};
const uint16_t kIndicators[] = {0, 59137, 59138, 59139};
// Runs parallel to kIndicators. Entry 0 is the pane without a key, which is why RefreshIndicators
// starts at 1.
const int kIndicatorKeys[] = {0, plat::VK_CAPITAL, plat::VK_NUMLOCK, plat::VK_SCROLL};

}  // namespace

int CMainFrame::OnCreate() {
  if (!toolBar.Create(m_hWnd, kToolBarStyle, AFX_IDW_TOOLBAR) || !toolBar.LoadBitmap(IDR_MAINFRAME) ||
      !toolBar.SetButtons(kButtons, 11))
    return -1;
  if (!statusBar.Create(m_hWnd, kStatusBarStyle, AFX_IDW_STATUS_BAR) || !statusBar.SetIndicators(kIndicators, 4))
    return -1;
  return 0;
}

void CMainFrame::RefreshIndicators() {
  for (int i = 1; i < statusBar.PaneCount(); ++i) {
    // The low bit is the toggle, on or off; whether the key is held down does not count.
    bool on = plat::key_state(kIndicatorKeys[i]) & 1;
    statusBar.SetPaneText(i, on ? string_load(kIndicators[i]) : "");
  }
}

void CMainFrame::RefreshToolBar() {
  CWinApp* app = CWinApp::Current();
  for (int i = 0; i < toolBar.ButtonCount(); ++i) {
    if (!toolBar.ButtonId(i)) continue;
    CCmdUI ui;
    ui.id = toolBar.ButtonId(i);
    // UpdateCommand starts from disabled, so a button whose command nothing on the route answers
    // for is greyed.
    app->UpdateCommand(ui);
    toolBar.SetEnabled(i, ui.enabled);
  }
}

CZubEditApp::CZubEditApp() {
  OnCommand(ID_APP_ABOUT, [this] { OnAppAbout(); });
}

// The template is added before the first document is opened, because OnFileNew and
// OpenDocumentFile do nothing without one.
bool CZubEditApp::InitInstance() {
  SetDialogBkColor(plat::rgb(192, 192, 192), plat::rgb(0, 0, 0));
  LoadStdProfileSettings();
  AddDocTemplate(new CDocTemplate(
      IDR_SOURCETYPE, [] { return new CZubEditDoc; }, [] { return new CZubEditView; }));
  auto* frame = new CMainFrame;
  m_pMainWnd = frame;
  if (!frame->LoadFrame(IDR_MAINFRAME, kFrameStyle)) {
    // Cleared before the frame is deleted, so that Shutdown does not reach for a frame that is
    // gone.
    m_pMainWnd = nullptr;
    delete frame;
    std::fprintf(stderr, "zubedit: the main window cannot be made\n");
    return false;
  }
  RegisterShellFileTypes();
  if (m_lpCmdLine.empty()) OnFileNew();
  else OpenDocumentFile(m_lpCmdLine);
  DragAcceptFiles();
  plat::window_show(frame->m_hWnd, m_nCmdShow);
  plat::window_update(frame->m_hWnd);
  return true;
}

void CZubEditApp::OnIdle() {
  plat::process_reap();  // help viewers that have ended
  // Idle work can still come when the frame or its window no longer exists.
  if (!MainFrame() || !MainFrame()->m_hWnd) return;
  MainFrame()->RefreshToolBar();
  MainFrame()->RefreshIndicators();
}

void CZubEditApp::OnAppAbout() {
  CAboutDlg about(m_pMainWnd ? m_pMainWnd->m_hWnd : 0);
  about.DoModal();
}

}  // namespace ed
