// The in-memory host of the tests: it keeps what the interpreter writes to
// the terminal, answers the close-down question as the test says, and
// records beeps and boot failures.
#pragma once

#include <string>
#include <vector>

#include "core/host.h"

class TestHost : public Host {
 public:
  std::string terminal;   // everything but the collector's lines
  std::string collector;  // the lines a collection writes
  std::string boot_text;
  bool allow_close = true;
  int close_asked = 0;
  int menus_restored = 0;
  int beeps = 0;
  int pumps = 0;
  ConsoleInput input;  // what the input console reads


  void terminal_write(std::string_view text) override;
  void pump_event() override { ++pumps; }
  void menus_restore() override { ++menus_restored; }
  bool close_main_window() override {
    ++close_asked;
    return allow_close;
  }
  void boot_failure(std::string_view text) override { boot_text.assign(text); }
  void beep() override { ++beeps; }
  ConsoleInput& console_input() override { return input; }

  // Hands the text to the input console as an evaluation command does:
  // lines end with CR LF, as in the edit control.
  void set_input(std::string_view text);

  // The terminal text written since the last call, and the collector's.
  std::string take() {
    std::string t;
    t.swap(terminal);
    return t;
  }
  std::string take_collector() {
    std::string t;
    t.swap(collector);
    return t;
  }
};

// A fresh interpreter on a test host, started with the given options
// (without the program name). Answers the exit status when start-up ends
// the program, or -1 when it returns normally.
int test_start(TestHost& host, std::vector<std::string> options = {});
