// Asking the help system for a topic of a help file. No viewer is wired in
// yet: the request is recorded for whoever watches and answers false.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

namespace plat {

enum : unsigned {
  HELP_CONTEXT = 0x0001,
  HELP_INDEX = 0x0003,
  HELP_HELPONHELP = 0x0004,
  HELP_PARTIALKEY = 0x0105,
};

// data: the key of HELP_PARTIALKEY, the number of HELP_CONTEXT.
bool help_request(const std::string& file, unsigned command, const std::string& data);

struct HelpCall {
  std::string file;
  unsigned command;
  std::string data;
};
// For tests: sees every request.
void help_set_hook(std::function<void(const HelpCall&)> hook);

}  // namespace plat
