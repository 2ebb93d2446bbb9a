// What the installation engine asks of its dialog. SetupDialog implements
// it over its controls; the engine's tests implement it with a recorder, so
// they need no dialog.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

// The dialog's controls and timer.
enum : int {
  SETUP_INSTALL_BUTTON = 101,  // "Installer le logiciel"
  SETUP_CANCEL_BUTTON = 102,   // "Annuler"
  SETUP_QUIT_BUTTON = 103,     // "QUITTER", hidden until the end
  SETUP_PATH_FIELD = 104,
  SETUP_STATUS_TEXT = 300,
};
constexpr uint16_t SETUP_TIMER = 61;
constexpr uint32_t SETUP_TIMER_MS = 1000;

class InstallUi {
 public:
  virtual ~InstallUi() = default;
  // The dialog's window: it owns the boxes, it is the DDE client and the
  // timer's target.
  virtual plat::Hwnd window() const = 0;
  virtual std::string field_text() = 0;  // field 104, as typed
  virtual void set_status_text(const std::string& text) = 0;  // text 300
  virtual void enable_button(int id, bool enable) = 0;
  virtual void show_button(int id, bool show) = 0;
  // A box owned by the dialog; answers the button chosen (IDOK, IDYES, ...).
  virtual int message_box(const std::string& text, const std::string& caption, unsigned style) = 0;
  virtual void focus() = 0;  // the focus back to the dialog
  virtual void timer_start(uint16_t id, uint32_t ms) = 0;
  virtual void timer_stop(uint16_t id) = 0;
};
