// The installer's windows on the headless screen: the application object
// as the module holding dialog 100 and the pictures, a notify window that
// records commands, and a responder that answers boxes and lets each test
// drive the setup dialog.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "setup/pictures/pictures.h"
#include "setup/windows/setup_app.h"
#include "setup/windows/setup_dialog.h"
#include "setup/windows/hint_window.h"
#include "setup/windows/title_window.h"
#include "tests/setup/setup_fixture.h"

class WindowsTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    start(640, 480);
  }
  void TearDown() override {
    app.reset();
    plat::headless_set_modal_responder(nullptr);
    plat::window_system_reset();
    if (module) plat::res_module_free(module);
    SetupTest::TearDown();
  }
  // A fresh screen of that size and a fresh application.
  void start(int w, int h) {
    app.reset();
    plat::headless_set_modal_responder(nullptr);
    plat::headless_init(w, h);
    if (module) plat::res_module_free(module);
    module = plat::res_module_create("SETUP-TEST");
    ASSERT_TRUE(setup_resources_register(module));
    app = std::make_unique<SetupApp>(module, config());
    plat::headless_set_modal_responder([this](plat::Hwnd h) { respond(h); });
    boxes.clear();
    dialogs = 0;
  }
  virtual InstallConfig config() { return InstallConfig{"/nonexistent/velmora-unzip", {path("dist")}}; }

  // The title window, made and painted.
  TitleWindow* open_title() {
    app->InitInstance();
    auto* t = static_cast<TitleWindow*>(app->MainWindow);
    plat::headless_pump();
    return t;
  }

  // Boxes are recorded and answered; the dialog goes to on_dialog.
  void respond(plat::Hwnd h) {
    if (auto info = plat::message_box_info(h)) {
      boxes.push_back(*info);
      int answer = answers.empty() ? plat::IDOK : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      plat::msg_post(h, plat::WM_COMMAND, answer, 0);
      return;
    }
    ++dialogs;
    if (on_dialog) on_dialog(h);
  }

  static plat::Point centre(plat::Hwnd h) {
    plat::Rect r = plat::window_get_client_rect(h);
    return plat::window_client_to_screen(h, plat::Point{r.width() / 2, r.height() / 2});
  }
  static void click(plat::Hwnd h) {
    plat::headless_click(centre(h));
    plat::headless_pump();
  }
  // A pixel of a window's client area, as 0x00RRGGBB.
  static uint32_t pixel(plat::Hwnd h, int x, int y) { return plat::headless_capture(h, true).at(x, y); }
  // Kept after the run, to be looked at.
  static void snapshot(plat::Hwnd h, const std::string& name) {
    fs::create_directories(SETUP_SNAPSHOT_DIR);
    plat::headless_snapshot(h, std::string(SETUP_SNAPSHOT_DIR) + "/" + name);
  }
  static uint32_t rgb_of(int r, int g, int b) { return static_cast<uint32_t>(r << 16 | g << 8 | b); }

  uint32_t module = 0;
  std::unique_ptr<SetupApp> app;
  std::vector<plat::MessageBoxInfo> boxes;
  std::vector<int> answers;
  int dialogs = 0;
  std::function<void(plat::Hwnd)> on_dialog;
};
