// The host of the windowed interpreter: the terminal is the Output window,
// the console input the Input window's, the pump the shell's.
#pragma once

#include "core/host.h"

class GuiHost : public Host {
 public:
  void terminal_write(std::string_view text) override;
  void pump_event() override;
  void menus_restore() override;
  bool close_main_window() override;
  void boot_failure(std::string_view text) override;
  void beep() override;
  void help(std::string_view file, HelpCommand command, std::string_view keyword) override;
  ConsoleInput& console_input() override;

 private:
  ConsoleInput gone_;  // read once the Input window is gone: the end at once
};

// Headless runs also write the Output window's text to standard output, in
// UTF-8, so that zubw can run scripts.
void gui_set_echo(bool on);
bool gui_echo();
