/*
 * Runs window transcripts without a screen: start-up prepares the headless backend, starts the
 * interpreter with the window module, then makes the application and registers the test builtins.
 * Modal loops reach one fixed hook, which looks up the current responder at each call, so a
 * registrar can install it later. Builtins that inject input run it through
 * windows_mode_pump_input, which turns a stall into an interpreter error.
 */
#include "tests/transcripts/windows_mode.h"

#include <memory>

#include "core/classes.h"
#include "core/errors.h"
#include "core/procs.h"
#include "core/register.h"
#include "core/state.h"
#include "gui/gui_boot.h"
#include "gui/gui_state.h"
#include "platform/dialogs.h"
#include "platform/framework.h"
#include "platform/headless.h"
#include "platform/window/styles.h"
#include "tests/transcripts/transcript.h"

namespace {

// One row per family of test builtins, in registration order.
void (*const kRegistrars[])() = {
    windows_mode_system_register,
    windows_mode_window_register,
    windows_answer_register,
    windows_mode_textpane_register,
};

std::function<void(plat::Hwnd)>& windows_mode_responder() {
  static std::function<void(plat::Hwnd)> responder;
  return responder;
}

void windows_mode_answer(plat::Hwnd dialog) {
  // A responder that was not set, or was set to nullptr, tests false, and the dialog then ends
  // with Cancel.
  if (windows_mode_responder()) {
    windows_mode_responder()(dialog);
  } else {
    plat::dialog_end(dialog, plat::IDCANCEL);
  }
}

std::unique_ptr<plat::TApplication>& windows_mode_application() {
  static std::unique_ptr<plat::TApplication> app;
  return app;
}

Value windows_mode_pump() {
  windows_mode_pump_input("test-pump");
  return nil;
}

// (capture-held in_event_callback)
Value windows_mode_system() {
  Value in_callback = make_small(interp.in_event_callback);
  Value held = plat::window_get_capture() ? interp.sym_true : nil;
  return cons(held, cons(in_callback, nil));
}

constexpr NativeRow kSystemRows[] = {
    NATIVE_ROW("test-pump", kSubr0, windows_mode_pump),
    NATIVE_ROW("test-system", kSubr0, windows_mode_system),
};

}  // namespace

bool windows_mode_wanted(std::string_view first_line) {
  // The runner opens the file in binary, so a CR LF line still ends with CR here. Any other extra
  // character, even a trailing space, fails the match.
  if (!first_line.empty() && first_line.back() == '\r') first_line.remove_suffix(1);
  return first_line == "%% windows";
}

void windows_mode_set_responder(std::function<void(plat::Hwnd)> responder) {
  windows_mode_responder() = std::move(responder);
}

void windows_mode_pump_input(const char* who) {
  bool stalled = false;
  try {
    plat::headless_pump();
  } catch (const plat::PlatformStall&) {
    stalled = true;
  }
  // Signalled once the stall is handled: the abort runs with no exception under way.
  if (stalled) error_signal(who, msg::kBadParameter, nil);
}

void windows_mode_system_register() { register_builtins(kSystemRows); }

int windows_mode_start(TestHost& host) {
  plat::headless_init();
  plat::headless_set_modal_responder(windows_mode_answer);
  int status = transcript_start(host, gui_boot_register);
  if (status != -1) return status;
  // Reached only when the interpreter started. The static owner keeps the application alive after
  // this function returns, since gui_application_set gets a bare pointer.
  windows_mode_application() = std::make_unique<plat::TApplication>("Zub", 1, 0, "", plat::SW_SHOWNORMAL);
  gui_application_set(windows_mode_application().get());
  for (void (*r)() : kRegistrars) r();
  return status;
}
