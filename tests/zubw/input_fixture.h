// zubw started as the shell starts it, with a pump the test can look into
// while an evaluation runs, and helpers for the Input and Output windows.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "core/errors.h"
#include "core/state.h"
#include "gui/input/inputwin.h"
#include "gui/output/outputwin.h"
#include "gui/shell/resources.h"
#include "gui/shell/shell.h"
#include "platform/clipboard.h"
#include "platform/edit.h"
#include "platform/headless.h"
#include "tests/support/test_host.h"

namespace zubwtest {

using namespace plat;

// The application with the pump the evaluator calls, and after it
// whatever the test does there (as a user would between two pumps).
class ProbeApp : public EditApp {
 public:
  using EditApp::EditApp;
  void PumpEvents() override {
    EditApp::PumpEvents();
    ++pumps;
    if (on_pump) on_pump();
  }
  std::function<void()> on_pump;
  int pumps = 0;
};

// zubw started on the current backend, in the tests' own directory with
// an empty initialisation file, up to its main loop; no flash pauses.
inline std::unique_ptr<ProbeApp> input_start_app() {
  if (::chdir(test_directory().c_str()) != 0) ADD_FAILURE() << "no test directory";
  std::ofstream(test_directory() + "/init.zub", std::ios::binary) << "";
  interp_reset();
  uint32_t module = res_module_current();
  zubw_resources_register(module);
  auto app = std::make_unique<ProbeApp>("EditApp", module, 0, "", SW_SHOWNORMAL);
  app_object = app.get();
  app->InitInstance();
  if (InputWindow* w = app->inputWindow()) w->flashDelay = 0;
  return app;
}

class InputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_init(1024, 768);
    app_ = input_start_app();
    headless_pump();
    ASSERT_TRUE(w());
    clear_output();
  }
  void TearDown() override {
    headless_set_modal_responder(nullptr);
    app_.reset();
    app_object = nullptr;
  }

  InputWindow* w() const { return app_->inputWindow(); }
  Hwnd input() const { return w() ? static_cast<Hwnd>(w()->HWindow) : 0; }
  Hwnd editor() const { return w() ? static_cast<Hwnd>(w()->Editor->HWindow) : 0; }
  uint32_t menu() const { return window_get_menu(input()); }

  // The Input text (lines end with CR LF) with the selection given.
  void set_text(const std::string& text, uint32_t start, uint32_t end) {
    ASSERT_TRUE(edit_set_text(editor(), text));
    edit_set_sel(editor(), start, end);
  }
  void set_text(const std::string& text) { set_text(text, 0, 0); }
  std::string text() const { return std::string(edit_text(editor())); }
  std::pair<uint32_t, uint32_t> selection() const {
    uint32_t s = 0, e = 0;
    edit_get_sel(editor(), &s, &e);
    return {s, e};
  }

  // A menu or accelerator command, as the main loop hands it: under the
  // top-level catch point. Answers false when it aborted.
  bool command(uint16_t id) {
    return toplevel_catch([&] { msg_send(input(), WM_COMMAND, id, 0); });
  }
  bool editor_command(uint16_t id) {
    return toplevel_catch([&] { msg_send(input(), MSG_EDITOR_COMMAND, id, 0); });
  }

  void put_clipboard(const std::string& s) {
    ASSERT_TRUE(clipboard_open(0));
    clipboard_empty();
    if (!s.empty()) clipboard_set_text(s);
    clipboard_close();
  }

  void clear_output() { termwin_clear(app_->outputWindow); }
  // What the Output window shows since the last clear, a line per row.
  std::string output() const {
    OutputWindow* o = app_->outputWindow;
    std::string all;
    for (int y = 0; y <= o->cursorY; ++y) {
      std::string r(reinterpret_cast<const char*>(&o->cell(0, y)), static_cast<size_t>(o->columns));
      r.erase(r.find_last_not_of(' ') + 1);
      all += r;
      if (y < o->cursorY) all += '\n';
    }
    return all;
  }

  bool greyed(uint32_t m, unsigned item, unsigned by) const {
    return (menu_get_state(m, item, by) & MF_GRAYED) != 0;
  }

  std::unique_ptr<ProbeApp> app_;
};

}  // namespace zubwtest
