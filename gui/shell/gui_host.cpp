/*
 * Carries the interpreter's host calls over to the shell, its windows and the platform layer.
 * Printing, pumping and restoring menus test app_object first and leave the windows alone while it
 * is null. Terminal text goes to standard output when echo is on, whether or not there is a
 * window, and then to the Output window. Console input comes from the Input window, or from an
 * empty stand-by.
 */
#include "gui/shell/gui_host.h"

#include <cstdio>
#include <string>

#include "core/ospath.h"
#include "gui/input/inputwin.h"
#include "gui/output/outputwin.h"
#include "gui/shell/shell.h"
#include "platform/ansi.h"
#include "platform/dialogs.h"
#include "platform/headless.h"
#include "platform/help.h"

using namespace plat;

namespace {
bool g_echo = false;
}  // namespace

void gui_set_echo(bool on) { g_echo = on; }
bool gui_echo() { return g_echo; }

void GuiHost::terminal_write(std::string_view text) {
  if (g_echo) {
    std::string u = ansi_to_utf8(text);
    std::fwrite(u.data(), 1, u.size(), stdout);
    std::fflush(stdout);  // a script's reader sees each line as it comes
  }
  if (app_object) ide_output_write(app_object->outputWindow, text.data(), text.size());
}

void GuiHost::pump_event() {
  if (app_object) app_object->PumpEvents();
}

void GuiHost::menus_restore() {
  if (app_object) ide_menus_enable(app_object->inputWindow());
}

bool GuiHost::close_main_window() { return shell_close_main_window() != 0; }

// No owner and no caption: the system's own.
void GuiHost::boot_failure(std::string_view text) {
  // Echoed text goes out first, as the box waits for the user.
  std::fflush(stdout);
  message_box(0, std::string(text), nullptr, MB_SYSTEMMODAL | MB_ICONHAND);
}

void GuiHost::beep() { message_beep(0); }

// The command numbers are the help system's own.
void GuiHost::help(std::string_view file, HelpCommand command, std::string_view keyword) {
  help_request(os_path(std::string(file)), static_cast<unsigned>(command), std::string(keyword));
}

ConsoleInput& GuiHost::console_input() {
  InputWindow* w = app_object ? app_object->inputWindow() : nullptr;
  // The object can outlive its window, so the handle is tested too.
  if (w && w->HWindow) return w->input;
  gone_.set_text("");
  return gone_;
}
