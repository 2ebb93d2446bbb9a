// The engine's tests without a dialog: a recorder in place of the dialog's
// controls and boxes, and a hidden window as the DDE client, whose
// procedure hands the conversation its messages as the dialog's would.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <set>

#include "platform/dde.h"
#include "platform/dialogs.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "setup/engine/dde_conversation.h"
#include "setup/engine/dde_server.h"
#include "setup/engine/install_ui.h"
#include "tests/setup/setup_fixture.h"

struct RecordingUi : InstallUi {
  struct Box {
    std::string text, caption;
    unsigned style;
  };
  plat::Hwnd hwnd = 0;
  std::string field, status;
  std::map<int, bool> enabled, shown;
  std::vector<Box> boxes;
  std::deque<int> answers;  // what the boxes are answered, IDOK past the end
  int focus_count = 0;
  std::set<uint16_t> timers;

  plat::Hwnd window() const override { return hwnd; }
  std::string field_text() override { return field; }
  void set_status_text(const std::string& t) override { status = t; }
  void enable_button(int id, bool e) override { enabled[id] = e; }
  void show_button(int id, bool s) override { shown[id] = s; }
  int message_box(const std::string& text, const std::string& caption, unsigned style) override {
    boxes.push_back({text, caption, style});
    if (answers.empty()) return plat::IDOK;
    int a = answers.front();
    answers.pop_front();
    return a;
  }
  void focus() override { ++focus_count; }
  void timer_start(uint16_t id, uint32_t) override { timers.insert(id); }
  void timer_stop(uint16_t id) override { timers.erase(id); }
};

// A server of this program that records what it is asked to do.
struct FakeServer : DdeServer {
  FakeServer(std::string app = "PROGMAN", std::string topic = "PROGMAN", bool accept = true)
      : DdeServer(std::move(app), std::move(topic)), accept(accept) {}
  bool Execute(std::string_view command) override {
    commands.emplace_back(command);
    return accept;
  }
  bool accept;
  std::vector<std::string> commands;
};

class EngineTest : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    plat::headless_init();
    plat::WndClass wc;
    wc.proc = client_proc;
    wc.class_name = "TestClient";
    plat::wclass_register(wc);
    ui.hwnd = plat::window_create("TestClient", "", plat::WS_POPUP, 0, 0, 10, 10);
    dde = std::make_unique<DdeConversation>(ui);
    plat::window_set_user_data(ui.hwnd, dde.get());
  }
  void TearDown() override {
    dde.reset();
    plat::window_system_reset();
    SetupTest::TearDown();
  }

  static plat::LResult client_proc(plat::Hwnd h, uint32_t msg, plat::WParam wp, plat::LParam lp) {
    auto* c = static_cast<DdeConversation*>(plat::window_user_data(h));
    if (c && msg == plat::WM_DDE_ACK) c->WMDDEAck(wp, lp);
    if (c && msg == plat::WM_DDE_TERMINATE) c->WMDDETerminate(wp, lp);
    return plat::window_def_proc(h, msg, wp, lp);
  }

  RecordingUi ui;
  std::unique_ptr<DdeConversation> dde;
};
