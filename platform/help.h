// Asking the help system for a topic of a help file: each request starts
// the viewer ($ZUB_HELP_VIEWER when absolute, else zubhelp beside the
// running program) in the background; it is reaped at the next request or
// by process_reap at idle.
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

// data: the key of HELP_PARTIALKEY, the number of HELP_CONTEXT (decimal or
// 0x...). False, with one line on standard error, when no viewer starts.
bool help_request(const std::string& file, unsigned command, const std::string& data);

struct HelpCall {
  std::string file;
  unsigned command;
  std::string data;
};
// For tests: sees every request.
void help_set_hook(std::function<void(const HelpCall&)> hook);

}  // namespace plat
