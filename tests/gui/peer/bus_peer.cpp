// A second program on the bus for the tests, driven by its arguments:
//   post MSG WPARAM ...   joins the bus and posts each pair to HWND_BROADCAST
//   lock NAME             takes the instance lock, says "held" or "busy",
//                         and holds it until killed
//   vanish                joins the bus and dies without leaving it
//   copy TEXT             joins the bus and puts TEXT on the clipboard
//   paste                 joins the bus and prints the clipboard's text
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bus.h"
#include "platform/clipboard.h"
#include "platform/window.h"

using namespace plat;

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  window_system_init();
  if (std::strcmp(argv[1], "post") == 0) {
    if (!bus_open("peer")) return 1;
    for (int i = 2; i + 1 < argc; i += 2)
      msg_post(HWND_BROADCAST, static_cast<uint32_t>(std::strtoul(argv[i], nullptr, 0)),
               static_cast<WParam>(std::strtoul(argv[i + 1], nullptr, 0)), 0);
    return 0;
  }
  if (std::strcmp(argv[1], "lock") == 0 && argc == 3) {
    bool held = bus_lock_instance(argv[2]);
    std::printf("%s\n", held ? "held" : "busy");
    std::fflush(stdout);
    if (held)
      for (;;) pause();
    return 0;
  }
  if (std::strcmp(argv[1], "copy") == 0 && argc == 3) {
    if (!bus_open("peer") || !clipboard_open(0)) return 1;
    clipboard_empty();
    clipboard_set_text(argv[2]);
    clipboard_close();
    return 0;
  }
  if (std::strcmp(argv[1], "paste") == 0) {
    if (!bus_open("peer") || !clipboard_open(0)) return 1;
    std::optional<std::string> text = clipboard_get_text();
    clipboard_close();
    std::printf("%s", text ? text->c_str() : "<none>");
    return 0;
  }
  if (std::strcmp(argv[1], "vanish") == 0) {
    if (!bus_open("ghost")) return 1;
    _exit(0);  // no clean-up: the socket stays behind
  }
  return 2;
}
