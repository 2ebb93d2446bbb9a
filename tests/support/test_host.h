// The in-memory host of the tests: it keeps what the interpreter writes to
// the terminal, answers the close-down question as the test says, and
// records beeps, help requests, media commands and boot failures.
#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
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
  std::function<void()> on_pump;  // what a user does while the pump runs (Ctrl+G, say)
  ConsoleInput input;  // what the input console reads
  std::string init_text;  // what init.zub holds when the interpreter starts

  // The help requests and media commands, in call order; the media system
  // answers the commands of media_replies and knows no other.
  struct HelpCall {
    std::string file;
    HelpCommand command;
    std::string keyword;
  };
  std::vector<HelpCall> help_calls;
  std::vector<std::string> media_commands;
  std::map<std::string, std::string> media_replies;


  void terminal_write(std::string_view text) override;
  void pump_event() override {
    ++pumps;
    if (on_pump) on_pump();
  }
  void menus_restore() override { ++menus_restored; }
  bool close_main_window() override {
    ++close_asked;
    return allow_close;
  }
  void boot_failure(std::string_view text) override { boot_text.assign(text); }
  void beep() override { ++beeps; }
  void help(std::string_view file, HelpCommand command, std::string_view keyword) override {
    help_calls.push_back({std::string(file), command, std::string(keyword)});
  }
  uint32_t media_command(std::string_view command, std::span<char> reply) override {
    media_commands.emplace_back(command);
    auto it = media_replies.find(media_commands.back());
    if (it == media_replies.end() || reply.empty()) return kMediaNoDevice;
    size_t n = std::min(it->second.size(), reply.size() - 1);
    std::memcpy(reply.data(), it->second.data(), n);
    reply[n] = '\0';
    return 0;
  }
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
// the program, or -1 when it returns normally. It starts in the process's
// own temporary directory (test_directory), whose init.zub holds the host's
// init_text, so that no file of the directory the tests run in is loaded.
// register_more, when given, registers more modules (the windows) with the
// fresh interpreter before it starts.
int test_start(TestHost& host, std::vector<std::string> options = {}, void (*register_more)() = nullptr);

// The temporary working directory of the tests of this process, made on
// first use and removed when the process ends.
const std::string& test_directory();
