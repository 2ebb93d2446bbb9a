// A dialog that holds one DDE client conversation: it finds a server,
// keeps the first that answers, and ends the conversation (waiting a
// little for the server's answer) when it closes or is cancelled. Its
// windows are of the dialog manager's class: a framework dialog takes the
// class its template gives. Derived dialogs supply SetupWindow.
#pragma once

#include <string_view>

#include "platform/framework.h"
#include "setup/engine/dde_conversation.h"
#include "setup/engine/install_ui.h"

class DDEClient : public plat::TDialog, public InstallUi {
 public:
  DDEClient(plat::TWindowsObject* parent, const plat::ResKey& resource);

  plat::Hwnd server() const { return conversation_.server; }
  uint16_t pending() const { return conversation_.pending; }

  void InitiateDDE(std::string_view application, std::string_view topic) {
    conversation_.InitiateDDE(application, topic);
  }
  void TerminateDDE() { conversation_.TerminateDDE(); }

  void SetupWindow() override = 0;
  void WMDDEAck(plat::TMessage& msg);
  void WMDDETerminate(plat::TMessage& msg);
  // Both end the conversation, wait for the server, then close.
  void WMClose(plat::TMessage& msg) override;
  void Cancel(plat::TMessage& msg) override;

  // What the conversation (and the derived dialog's engine) asks of us.
  plat::Hwnd window() const override { return HWindow; }
  int message_box(const std::string& text, const std::string& caption, unsigned style) override;
  void focus() override;
  void timer_start(uint16_t id, uint32_t ms) override;
  void timer_stop(uint16_t id) override;

  static const plat::ResponseTable kResponses;
  const plat::ResponseTable& Responses() const override { return kResponses; }

 protected:
  DdeConversation conversation_{*this};
};
