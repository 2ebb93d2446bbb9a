/*
 * Turns on the echo and registers a responder that answers modal dialogs when no user is there. A
 * popup menu gets Escape, a message box is printed to standard error and gets its default button,
 * and other dialogs get Cancel.
 */
#include "gui/shell/headless_mode.h"

#include <cstdio>
#include <string>
#include <vector>

#include "gui/shell/gui_host.h"
#include "platform/ansi.h"
#include "platform/dialogs.h"
#include "platform/headless.h"

using namespace plat;

namespace {

// The box's default push button, else its first button.
WParam default_button(Hwnd box) {
  WParam first = 0;
  std::vector<Hwnd> kids = window_children(box);
  for (auto it = kids.rbegin(); it != kids.rend(); ++it) {  // creation order
    if (window_class_name(*it) != "BUTTON") continue;
    // In Windows the low four style bits hold the button's type.
    if ((window_get_long(*it, GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON) return window_get_id(*it);
    if (!first) first = window_get_id(*it);
  }
  return first ? first : WParam{IDOK};
}

}  // namespace

void headless_mode_answer(uint32_t dialog) {
  if (menu_popup_of(dialog)) {
    headless_key_press(VK_ESCAPE);
    return;
  }
  if (std::optional<MessageBoxInfo> box = message_box_info(dialog)) {
    // Earlier output is flushed first, so it comes before the box's text when both streams share a
    // destination.
    std::fflush(stdout);
    std::string line = ansi_to_utf8(box->caption + ": " + box->text);
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
    msg_post(dialog, WM_COMMAND, default_button(dialog), 0);
    return;
  }
  msg_post(dialog, WM_COMMAND, IDCANCEL, 0);
}

void headless_mode_start() {
  gui_set_echo(true);
  headless_set_modal_responder(headless_mode_answer);
}
