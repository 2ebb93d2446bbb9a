// A fresh headless screen, interpreter and zubw application per test.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>

#include "core/state.h"
#include "gui/input/inputwin.h"
#include "gui/output/outputwin.h"
#include "gui/shell/resources.h"
#include "gui/shell/shell.h"
#include "platform/headless.h"
#include "tests/support/test_host.h"

namespace zubwtest {

using namespace plat;

// Gives a test a newly initialised headless screen and interpreter with one application on them. A
// test calls start() first, which writes the init file, builds the application and pumps once;
// input() and output() then give the windows' handles, or 0 while a window is missing. app_ owns
// the application and app_object is a plain pointer to it, so TearDown clears both.
class ShellTest : public ::testing::Test {
 protected:
  // Starts the application as zubw does, up to its main loop.
  void start(int cx = 1024, int cy = 768, const std::string& init = "", const std::string& cmd_line = "") {
    headless_init(cx, cy);
    ASSERT_EQ(::chdir(test_directory().c_str()), 0);
    // Opening the file empties it, so an init text left by an earlier start is replaced even when
    // init is "".
    std::ofstream(test_directory() + "/init.zub", std::ios::binary) << init;
    interp_reset();
    uint32_t module = res_module_current();
    zubw_resources_register(module);
    app_.reset(editapp_create("EditApp", module, 0, cmd_line, SW_SHOWNORMAL));
    app_object = app_.get();
    app_->InitInstance();
    headless_pump();
  }
  void TearDown() override {
    app_.reset();
    app_object = nullptr;
  }

  Hwnd input() const { return app_->MainWindow ? static_cast<Hwnd>(app_->MainWindow->HWindow) : 0; }
  Hwnd output() const { return app_->outputWindow ? static_cast<Hwnd>(app_->outputWindow->HWindow) : 0; }

  std::unique_ptr<EditApp> app_;
};

}  // namespace zubwtest
