// The installation dialog: the directory typed in field 104, the two
// archives unpacked, the program group and init.zub made, then QUITTER.
// The steps themselves are the engine's (InstallFlow); this dialog hands
// them its buttons and its timer and shows what they report.
#pragma once

#include <string>
#include <string_view>

#include "platform/resources.h"
#include "setup/engine/install_flow.h"
#include "setup/windows/dde_client.h"

constexpr int kSetupDialog = 100;
constexpr int kPathLimit = 98;  // characters field 104 takes

// Dialog 100 as the resource script gives it.
plat::DialogTemplate setup_dialog_template();

class SetupDialog : public DDEClient {
 public:
  SetupDialog(plat::TWindowsObject* parent, InstallConfig config = install_default_config());

  // The engine's state and steps.
  const std::string& installPath() const { return flow_.installPath; }
  const std::string& scratch() const { return flow_.scratch; }
  bool Unpack() { return flow_.Unpack(); }
  bool ReadInstallPath() { return flow_.ReadInstallPath(); }
  bool WriteInitFile() { return flow_.WriteInitFile(); }
  void CreateProgramGroup() { flow_.CreateProgramGroup(); }
  const std::string& InstallPath(std::string_view text) { return flow_.InstallPath(text); }
  const std::string& InstallPathNoSlash(std::string_view text) { return flow_.InstallPathNoSlash(text); }
  bool Installing() const { return flow_.Installing(); }

  void SetupWindow() override;
  void WMTimer(plat::TMessage& msg);
  void InstallButton(plat::TMessage& msg);
  // Children stopped, the conversation ended: 0, back to the title.
  void CancelButton(plat::TMessage& msg);
  // The conversation ended: 1, the installer ends.
  void QuitButton(plat::TMessage& msg);
  // Escape and the frame's close are Annuler.
  void Cancel(plat::TMessage& msg) override { CancelButton(msg); }
  void WMClose(plat::TMessage& msg) override { CancelButton(msg); }

  std::string field_text() override;
  void set_status_text(const std::string& text) override;
  void enable_button(int id, bool enable) override;
  void show_button(int id, bool show) override;

  static const plat::ResponseTable kResponses;
  const plat::ResponseTable& Responses() const override { return kResponses; }

 private:
  InstallFlow flow_;
};

// $HOME/velmora, empty without an absolute HOME.
std::string setup_default_directory();
