// The program manager of a Linux desktop: a DDE server for "PROGMAN" that
// turns the group commands into the freedesktop menu files of the user (a
// menu folder with its launchers), written only under the user's data and
// config directories.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "setup/engine/dde_server.h"

struct XdgCommand {
  std::string name;
  std::vector<std::string> params;
};

// `[Name(p, ...)]` repeated; parameters split on commas outside double
// quotes, which are removed. Answers false for anything else.
bool xdg_parse(std::string_view text, std::vector<XdgCommand>* out);
// A Desktop Entry Exec argument, quoted when it must be, then escaped as a
// string value.
std::string xdg_exec_arg(std::string_view arg);

class XdgMenuServer : public DdeServer {
 public:
  XdgMenuServer(std::string data_home, std::string config_home);
  // CreateGroup(group) and AddItem(absolute path) only; everything is
  // checked before a file is written. Files already as they should be are
  // left untouched.
  bool Execute(std::string_view command) override;

 private:
  std::string data_home_, config_home_;
};

// The server for this user, or nullptr when ZUB_NO_DESKTOP_FILES is set or
// HOME is unset or relative.
std::unique_ptr<XdgMenuServer> xdg_menu_server_open();
