// A fresh editor per test on the headless backend, in a temporary home with
// its own profile and bus directories; boxes and dialogs are answered by a
// queue of replies.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/zubedit.h"
#include "platform/dialogs.h"
#include "platform/edit.h"
#include "platform/ansi.h"
#include "platform/headless.h"

namespace edtest {

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class EditorTest : public ::testing::Test {
 protected:
  // A reply gets the dialog (or box) and ends it.
  using Reply = std::function<void(plat::Hwnd)>;

  void SetUp() override {
    char tmpl[] = "/tmp/zubedit-test-XXXXXX";
    dir_ = mkdtemp(tmpl);
    setenv("HOME", dir_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir_ + "/config").c_str(), 1);
    setenv("ZUB_BUS_DIR", (dir_ + "/bus").c_str(), 1);
    // The desktop registration is the shell tests' own.
    setenv("XDG_DATA_HOME", (dir_ + "/data").c_str(), 1);
    setenv("ZUB_NO_DESKTOP_FILES", "1", 1);
    plat::headless_init();
    plat::headless_set_modal_responder([this](plat::Hwnd dlg) { Respond(dlg); });
    app_ = std::make_unique<ed::CZubEditApp>();
    ed::zubedit_add_resources();
  }

  void TearDown() override {
    app_.reset();
    plat::headless_set_modal_responder(nullptr);
    plat::window_system_reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  bool Start(const std::string& cmd_line = "") {
    app_->m_lpCmdLine = cmd_line;
    app_->m_exeDir = dir_;
    bool ok = app_->InitInstance();
    Pump();
    return ok;
  }

  // Runs the loop until the queue is dry, the idle work, then what it
  // painted.
  void Pump() {
    for (int i = 0; i < 10000 && app_->PumpMessage();) ++i;
    app_->OnIdle();
    for (int i = 0; i < 10000 && app_->PumpMessage();) ++i;
  }

  void Respond(plat::Hwnd dlg) {
    if (auto info = plat::message_box_info(dlg)) boxes_.push_back(info->text);
    else dialogs_.push_back(plat::window_get_text(dlg));
    if (replies_.empty()) {
      plat::dialog_end(dlg, plat::IDCANCEL);
      return;
    }
    Reply r = replies_.front();
    replies_.pop_front();
    r(dlg);
  }

  // A reply that presses a button (IDOK, IDYES, ...).
  static Reply Answer(int id) {
    return [id](plat::Hwnd dlg) { plat::msg_post(dlg, plat::WM_COMMAND, static_cast<plat::WParam>(id), 0); };
  }
  // The file dialog: a name typed, then OK.
  static Reply TypeName(const std::string& name) {
    return [name](plat::Hwnd dlg) {
      plat::dialog_set_item_text(dlg, 100, name);
      plat::msg_post(dlg, plat::WM_COMMAND, plat::IDOK, 0);
    };
  }

  ed::CMainFrame* Frame() const { return app_->MainFrame(); }
  plat::Hwnd FrameWnd() const { return Frame()->m_hWnd; }
  ed::CZubEditView* View() const { return static_cast<ed::CZubEditView*>(Frame()->GetActiveView()); }
  ed::CDocument* Doc() const { return View() ? View()->GetDocument() : nullptr; }
  plat::Hwnd Edit() const { return View()->m_hWnd; }
  std::string Text() const { return std::string(plat::edit_text(Edit())); }
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  void Key(uint16_t vk, unsigned mods = 0) {
    plat::headless_key_press(vk, mods);
    Pump();
  }

  std::string dir_;
  std::unique_ptr<ed::CZubEditApp> app_;
  std::deque<Reply> replies_;
  std::vector<std::string> boxes_, dialogs_;
};

}  // namespace edtest

namespace edtest {
inline std::string string_of(uint16_t id) { return ed::CMDIFrameWnd::Prompt(id); }
}  // namespace edtest
