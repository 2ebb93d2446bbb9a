#include "tests/support/test_host.h"

#include "core/errors.h"
#include "core/startup.h"
#include "core/state.h"
#include "library/library.h"

void TestHost::terminal_write(std::string_view text) { (interp.collecting ? collector : terminal).append(text); }

int test_start(TestHost& host, std::vector<std::string> options) {
  interp_reset();
  interp.host = &host;
  library_boot_register();
  std::vector<const char*> words{"zubw"};
  for (const std::string& o : options) words.push_back(o.c_str());
  try {
    toplevel_catch([&] { main_init(static_cast<int>(words.size()), words.data()); });
  } catch (const ProgramExit& e) {
    return e.status;
  }
  return -1;
}

void TestHost::set_input(std::string_view text) {
  std::string crlf;
  for (char c : text) {
    if (c == '\n' && (crlf.empty() || crlf.back() != '\r')) crlf += '\r';
    crlf += c;
  }
  input.set_text(crlf);
}
