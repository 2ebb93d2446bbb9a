// zubw: the interpreter. Until its windows exist it runs the start-up and
// shows the Output window's text on standard output.
#include <cstdio>
#include <string>

#include "core/host.h"
#include "library/library.h"
#include "platform/ansi.h"

namespace {

class StdoutHost : public Host {
 public:
  void terminal_write(std::string_view text) override {
    std::string u = plat::ansi_to_utf8(text);
    std::fwrite(u.data(), 1, u.size(), stdout);
  }
  bool close_main_window() override { return true; }
  void boot_failure(std::string_view text) override {
    std::fflush(stdout);
    std::string u = plat::ansi_to_utf8(text);
    std::fprintf(stderr, "%s\n", u.c_str());
  }
  void beep() override { std::fputc('\a', stderr); }
};

}  // namespace

int main(int argc, char** argv) {
  StdoutHost host;
  int status = zub_start(host, argc, argv);
  std::fflush(stdout);
  return status < 0 ? 0 : status;
}
