// setup: the installer. It needs a screen: with no X display to show the
// title on (or the headless backend asked for) it says so and ends, since
// an unseen title screen would never end.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "platform/ansi.h"
#include "platform/resources.h"
#include "platform/window.h"
#include "platform/x11/x11.h"
#include "setup/engine/texts.h"
#include "setup/engine/xdg_menu.h"
#include "setup/windows/setup_app.h"

using namespace plat;

namespace {

std::unique_ptr<Backend> setup_backend(std::string* why) {
  BackendKind kind;
  if (!platform_backend_choose(std::getenv("ZUB_PLATFORM"), std::getenv("DISPLAY"), &kind)) {
    *why = "ZUB_PLATFORM";
    return nullptr;
  }
  if (kind != BackendKind::x11) return nullptr;
  return x11_backend_create("", why);
}

}  // namespace

int main() {
  std::string why;
  std::unique_ptr<Backend> backend = setup_backend(&why);
  if (!backend) {
    std::string line = ansi_to_utf8(setup_text(TXT_NO_DISPLAY));
    if (!why.empty()) line += " (" + why + ")";
    std::fprintf(stderr, "%s\n", line.c_str());
    return 1;
  }
  window_system_init(std::move(backend));
  uint32_t module = res_module_current();
  setup_resources_register(module);
  std::unique_ptr<XdgMenuServer> progman = xdg_menu_server_open();
  int status;
  {
    SetupApp app(module);
    app.Run();
    status = app.Status;
  }
  progman.reset();
  return status;
}
