// One client conversation: it finds a server for an application and a
// topic, keeps the first that answers, tracks the one command that may be
// pending and ends the conversation when the dialog closes. The dialog's
// window procedure hands it WM_DDE_ACK and WM_DDE_TERMINATE.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/window.h"
#include "setup/engine/install_ui.h"

// Why a command could not be sent (the number in the failure box's caption).
enum DdeFailure : int {
  DDE_SENT = 0,
  DDE_NO_CONVERSATION = 1,
  DDE_COMMAND_PENDING = 2,
  DDE_NO_MEMORY = 3,
  DDE_POST_FAILED = 4,
  DDE_REFUSED = 5,  // the server acknowledged without carrying it out
};

// The closing wait: at most this long, in sleeps of at most kDdeWaitStepMs.
constexpr uint32_t kDdeCloseWaitMs = 3000;
constexpr uint32_t kDdeWaitStepMs = 50;

class DdeConversation {
 public:
  explicit DdeConversation(InstallUi& ui) : ui_(ui) {}
  // A command never acknowledged leaves its block to us.
  ~DdeConversation();
  DdeConversation(const DdeConversation&) = delete;
  DdeConversation& operator=(const DdeConversation&) = delete;

  plat::Hwnd server = 0;  // 0: no conversation
  uint16_t pending = 0;   // 0, WM_DDE_INITIATE or WM_DDE_EXECUTE

  // Broadcasts the initiation; afterwards `server` is the first to answer,
  // or 0 after a box.
  void InitiateDDE(std::string_view application, std::string_view topic);
  void TerminateDDE();
  void WMDDEAck(plat::WParam wp, plat::LParam lp);
  void WMDDETerminate(plat::WParam wp, plat::LParam lp);
  // Sends one command in a shared block; answers DDE_SENT or why not.
  int ExecuteDDE(std::string_view command);
  // Ends the conversation and waits for the server's terminate (the close
  // and Cancel paths, before the dialog goes).
  void CloseWait();

  // The failure box of the program group, its caption carrying the code.
  void ShowFailure(int code);

 private:
  InstallUi& ui_;
  uint16_t block_ = 0;  // the pending command's
};
