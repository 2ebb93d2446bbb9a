// The layer's dialogs belong to its own window framework; here they run
// with the main frame disabled for their duration, as their owner would be.
#include "editor/framework/filedialogs.h"

#include "editor/framework/framework.h"

namespace ed {
namespace {

// Runs the layer's modal file and search dialogs with the main frame disabled. Both functions open
// a module, construct this guard, execute the dialog and compare its result with IDOK. On return
// the guard's destructor enables the frame, makes it active and hands the focus back.
class FrameDisabled {
 public:
  FrameDisabled() {
    CWinApp* app = CWinApp::Current();
    frame_ = app && app->m_pMainWnd ? app->m_pMainWnd->m_hWnd : 0;
    focus_ = plat::window_get_focus();
    if (frame_) plat::window_enable(frame_, false);
  }
  ~FrameDisabled() {
    // The frame can be destroyed while a dialog runs, so its handle is tested before use. The
    // window that had the focus gets a test of its own.
    if (!frame_ || !plat::window_is(frame_)) return;
    plat::window_enable(frame_, true);
    plat::window_set_active(frame_);
    if (plat::window_is(focus_)) plat::window_set_focus(focus_);
  }
  FrameDisabled(const FrameDisabled&) = delete;
  FrameDisabled& operator=(const FrameDisabled&) = delete;

 private:
  Hwnd frame_ = 0, focus_ = 0;
};

}  // namespace

std::string file_dialog_run(int resource, const std::string& start, const std::string& default_ext) {
  plat::TModule module("ZUBEDIT", plat::res_module_current());
  std::string path = start;
  FrameDisabled disabled;
  auto* dlg = new plat::TFileDialog(nullptr, resource, path, &module);
  dlg->PromptOverwrite = resource == plat::SD_FILESAVE;
  dlg->DefaultExt = default_ext;
  int r = module.ExecDialog(dlg);
  return r == plat::IDOK ? path : std::string();
}

bool search_dialog_run(int resource, plat::TSearchStruct& record) {
  plat::TModule module("ZUBEDIT", plat::res_module_current());
  FrameDisabled disabled;
  return module.ExecDialog(new plat::TSearchDialog(nullptr, resource, record, &module)) == plat::IDOK;
}

}  // namespace ed
