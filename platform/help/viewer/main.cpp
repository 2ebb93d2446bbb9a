// zubhelp: the help viewer the programs start for their help requests.
// The backend is chosen as zubw chooses it; a headless run answers its
// boxes itself so it always ends.
#include <cstdio>
#include <string>
#include <vector>

#include "platform/ansi.h"
#include "platform/dialogs.h"
#include "platform/headless.h"
#include "platform/help/viewer/viewer.h"
#include "platform/x11/x11.h"

int main(int argc, char** argv) {
  std::vector<std::string> words(argv + 1, argv + argc);
  plat::HelpViewerArgs args;
  std::string error;
  if (!plat::helpviewer_parse_args(words, &args, &error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  auto backend = plat::platform_backend_from_environment(&error);
  if (!backend) {
    std::fprintf(stderr, "zubhelp: %s\n", error.c_str());
    return 1;
  }
  plat::window_system_init(std::move(backend));
  if (plat::headless_active())
    plat::headless_set_modal_responder([](plat::Hwnd dialog) {
      if (auto info = plat::message_box_info(dialog))
        std::fprintf(stderr, "zubhelp: %s\n", plat::ansi_to_utf8(info->text).c_str());
      plat::dialog_end(dialog, plat::IDCANCEL);
    });
  uint32_t module = plat::res_module_current();
  plat::helpviewer_add_resources(module);
  plat::HelpViewerApp app(module, args);
  try {
    app.Run();
  } catch (const plat::PlatformStall&) {
  }
  // A file that cannot be shown was told in its box: that run is no failure.
  return app.Status == plat::TApplication::kNoMainWindow ? 1 : 0;
}
