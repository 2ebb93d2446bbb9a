// The help seam: requests go to the hook; the viewer comes later.
#include "platform/help.h"

namespace plat {
namespace {

std::function<void(const HelpCall&)>& hook() {
  static std::function<void(const HelpCall&)> h;
  return h;
}

}  // namespace

void help_set_hook(std::function<void(const HelpCall&)> h) { hook() = std::move(h); }

bool help_request(const std::string& file, unsigned command, const std::string& data) {
  if (hook()) hook()(HelpCall{file, command, data});
  return false;
}

}  // namespace plat
