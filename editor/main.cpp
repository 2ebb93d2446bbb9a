// zubedit: the source editor. The backend is chosen as zubw chooses it;
// a headless run ends when no message can ever arrive.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <string>

#include "editor/zubedit.h"
#include "platform/ansi.h"
#include "platform/bus.h"
#include "platform/dialogs.h"
#include "platform/headless.h"
#include "platform/x11/x11.h"

namespace {

std::string exe_dir() {
  char buf[PATH_MAX];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return ".";
  std::string p(buf, static_cast<size_t>(n));
  return p.substr(0, p.rfind('/'));
}

// Nobody answers a headless run's boxes: their text goes to standard error
// and each ends as cancelled, so the run goes on to its end.
void answer_headless(plat::Hwnd dialog) {
  if (auto info = plat::message_box_info(dialog))
    std::fprintf(stderr, "zubedit: %s\n", plat::ansi_to_utf8(info->text).c_str());
  plat::dialog_end(dialog, plat::IDCANCEL);
}

}  // namespace

ed::CZubEditApp theApp;

int main(int argc, char** argv) {
  std::string error;
  auto backend = plat::platform_backend_from_environment(&error);
  if (!error.empty()) std::fprintf(stderr, "zubedit: %s\n", error.c_str());
  if (!backend) return 1;
  plat::window_system_init(std::move(backend));
  plat::bus_open("zubedit");
  if (plat::headless_active()) plat::headless_set_modal_responder(answer_headless);
  theApp.m_exeDir = exe_dir();
  ed::zubedit_add_resources();
  int status = 0;
  try {
    status = theApp.Run(argc, argv);
  } catch (const plat::PlatformStall&) {
    status = 0;
  }
  theApp.Shutdown();
  return status;
}
