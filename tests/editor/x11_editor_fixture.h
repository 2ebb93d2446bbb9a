// The editor on an X server of the test's own: the server, a directory for
// the profile and the bus, the X11 backend, a display of the test's, and
// the application's own loop run until a condition holds.
#pragma once

#ifdef ZUB_HAVE_X11
#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "editor/zubedit.h"
#include "platform/headless.h"
#include "platform/x11/x11.h"
#include "tests/gui/xvfb.h"
// Xlib's macros last: they clash with names above.
#include <X11/Xlib.h>

#include "platform/x11/x11_backend.h"

class X11EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string exe = find_xvfb();
    if (exe.empty() || !server_.start(exe)) GTEST_SKIP() << "no Xvfb";
    char tmpl[] = "/tmp/zubedit-x11-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    setenv("ZUB_BUS_DIR", (dir_ + "/bus").c_str(), 1);
    std::string error;
    auto b = plat::x11_backend_create(server_.display, &error);
    ASSERT_TRUE(b) << error;
    plat::window_system_init(std::move(b));
    dpy_ = XOpenDisplay(server_.display.c_str());
    ASSERT_TRUE(dpy_);
  }
  void TearDown() override {
    app_.reset();
    if (dpy_) XCloseDisplay(dpy_);
    plat::headless_init();
    server_.stop();
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  bool pump_until(const std::function<bool()>& done) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
      while (app_->PumpMessage()) {
      }
      app_->OnIdle();
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }
  Xvfb server_;
  std::string dir_;
  Display* dpy_ = nullptr;
  std::unique_ptr<ed::CZubEditApp> app_;
};
#endif
