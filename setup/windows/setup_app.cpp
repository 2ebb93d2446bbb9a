// The application object: one title window, nothing else.
#include "setup/windows/setup_app.h"

#include "setup/engine/texts.h"
#include "setup/pictures/pictures.h"
#include "setup/windows/setup_dialog.h"
#include "setup/windows/title_window.h"

using namespace plat;

// Registers the setup dialog and pictures as module resources, and builds the application whose
// title window receives the install configuration. The pictures are registered even when the
// dialog fails, since their call stands left of the &&.
bool setup_resources_register(uint32_t module) {
  bool ok = res_add_dialog(module, kSetupDialog, setup_dialog_template());
  return setup_pictures_register(module) && ok;
}

SetupApp::SetupApp(uint32_t module, InstallConfig config)
    : TApplication(setup_text(TXT_APP_NAME), module, 0, "", SW_SHOW), config_(std::move(config)) {}

void SetupApp::InitMainWindow() {
  auto* title = new TitleWindow(nullptr, setup_text(TXT_MAIN_TITLE));
  title->config = config_;
  MainWindow = title;
}
