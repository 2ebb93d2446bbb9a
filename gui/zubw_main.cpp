// zubw: the windowed interpreter. Picks the backend, registers its
// resources, admits one instance per user and display, and runs the shell.
#include <cstdio>
#include <memory>
#include <string>

#include "core/errors.h"
#include "gui/shell/headless_mode.h"
#include "gui/shell/resources.h"
#include "gui/shell/shell.h"
#include "platform/bus.h"
#include "platform/headless.h"
#include "platform/window.h"
#ifdef ZUB_HAVE_X11
#include "platform/x11/x11.h"
#endif

using namespace plat;

namespace {

// False (with the reason on standard error) when no backend can run.
bool zubw_start_platform() {
#ifdef ZUB_HAVE_X11
  std::string why;
  std::unique_ptr<Backend> backend = platform_backend_from_environment(&why);
  if (!why.empty()) std::fprintf(stderr, "zubw: %s\n", why.c_str());
  if (!backend) return false;
  window_system_init(std::move(backend));
#else
  window_system_init();
#endif
  if (headless_active()) headless_mode_start();
  return true;
}

std::string zubw_command_line(int argc, char** argv) {
  std::string line;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) line += ' ';
    line += argv[i];
  }
  return line;
}

}  // namespace

int main(int argc, char** argv) {
  if (!zubw_start_platform()) return 1;
  uint32_t module = res_module_current();
  zubw_resources_register(module);
  // A refused lock stands for the previous instance's handle.
  uint32_t previous = bus_lock_instance("zubw") ? 0 : 1;
  if (!previous) bus_open("zubw");
  int status;
  try {
    status = shell_win_main(module, previous, zubw_command_line(argc, argv), SW_SHOWNORMAL);
  } catch (const ProgramExit& e) {
    status = e.status;
  }
  std::fflush(stdout);
  return status;
}
