// Files dropped on the main frame open as documents, in the order given;
// one that fails shows its box and the others still open.
#include "editor/framework/framework.h"
#include "platform/drop.h"

namespace ed {

void CMDIFrameWnd::OnDropFiles(uint32_t drop) {
  plat::window_set_active(m_hWnd);
  CWinApp* app = CWinApp::Current();
  int n = plat::drop_file_count(drop);
  std::vector<std::string> files;
  for (int i = 0; i < n; ++i) files.push_back(plat::drop_query_file(drop, i));
  plat::drop_finish(drop);  // the handle is not needed while boxes show
  if (!app) return;
  for (const std::string& f : files) app->OpenDocumentFile(f);
}

}  // namespace ed
