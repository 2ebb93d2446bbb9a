// A fresh interpreter with the window module, on a fresh headless backend,
// with a bare application making the Zub windows.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/load.h"
#include "core/state.h"
#include "gui/gui_boot.h"
#include "gui/gui_state.h"
#include "platform/framework.h"
#include "platform/headless.h"
#include "platform/window/styles.h"
#include "tests/support/test_host.h"

class ZubWinTest : public ::testing::Test {
 protected:
  TestHost host;
  std::unique_ptr<plat::TApplication> app;

  void SetUp() override {
    plat::headless_init();
    ASSERT_EQ(test_start(host, {"-h30000"}, gui_boot_register), -1) << host.boot_text;
    host.take();
    app = std::make_unique<plat::TApplication>("Zub", 1, 0, "", plat::SW_SHOWNORMAL);
    gui_application_set(app.get());
  }

  void TearDown() override {
    plat::headless_set_modal_responder(nullptr);
    gui_application_set(nullptr);
  }

  // Reads and evaluates Zub text as one evaluation request of the Input
  // window; answers what it wrote.
  std::string evaluate(std::string_view text) {
    host.take();
    host.set_input(text);
    host.input.read_range(0, static_cast<int>(host.input.text().size()) - 1);
    interp.abort_requested = 0;
    toplevel_catch([] { eval_all_input(); });
    return host.take();
  }
};
