// The one seam between the interpreter and its surroundings. The windowed
// shell and the in-memory test host implement it; the core never reaches the
// windows, the screen or the process any other way.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "core/console.h"

class Host {
 public:
  virtual ~Host() = default;

  // Writes bytes (Windows ANSI) to the terminal: the Output window.
  virtual void terminal_write(std::string_view text) = 0;

  // Lets the shell take one pending user event (mouse, menu, command). The
  // evaluator calls it every 31 evaluations, and the safe point of a long
  // native loop or of the machine at most every few milliseconds; an abort
  // asked for by the user (Ctrl+G) sets abort_requested, seen right after.
  virtual void pump_event() {}

  // Puts the Input window's menus and commands back after an abort.
  virtual void menus_restore() {}

  // Asks the application whether it may close; when it may, the main window
  // is shut down and true is answered.
  virtual bool close_main_window() = 0;

  // Shows the boot failure text (a system-modal box on the desktop).
  virtual void boot_failure(std::string_view text) = 0;

  virtual void beep() {}

  // The help viewer's two requests: the file's index, or its search list on
  // a partial keyword. The file is the program's own (DOS-style) name; its
  // answer is not examined, and a host without a viewer shows nothing.
  enum class HelpCommand : uint16_t { kIndex = 3, kPartialKey = 0x0105 };
  virtual void help(std::string_view /*file*/, HelpCommand /*command*/, std::string_view /*keyword*/) {}

  // Sends a command string to the media system. A reply of at most
  // reply.size() - 1 bytes goes into reply, NUL-terminated; a failed command
  // may leave reply as it was. Answers the media system's error code (0 for
  // success); a host without media answers that no device is there.
  static constexpr uint32_t kMediaNoDevice = 263;  // the media system's "invalid device name"
  virtual uint32_t media_command(std::string_view /*command*/, std::span<char> /*reply*/) { return kMediaNoDevice; }

  // The text the input console reads: the Input window's, during an
  // evaluation command.
  virtual ConsoleInput& console_input() { return console_input_; }

 private:
  ConsoleInput console_input_;  // for hosts without an Input window
};
