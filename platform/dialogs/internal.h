// Shared by the files of platform/dialogs: what the dialog class keeps for
// each dialog, and the steps of making one, which message boxes reuse.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/dialogs.h"
#include "platform/gdi.h"

namespace plat::dlg {

struct DialogState {
  uint32_t serial = 0;  // matches the window's first extra long
  DlgProc proc = nullptr;
  uint32_t font = 0;       // the items' font (the system font when the template names none)
  bool own_font = false;   // made for this dialog, deleted with it
  uint16_t def_id = 0;     // DM_SETDEFID; 0: none
  int result = 0;
  bool ended = false;
  Hwnd focus_item = 0;     // the control that gets the focus when the dialog is activated
  bool message_box = false;  // colours asked of the owner as CTLCOLOR_MSGBOX
  ModalScope::Outcome* loop = nullptr;  // the modal loop running the dialog
};

// The state of a live dialog of our class, nullptr for any other window.
DialogState* state_of(Hwnd dlg);

// Making a dialog in pixels: the window (hidden), then its items, then the
// initialisation. A failed step leaves the dialog for the caller to destroy.
Hwnd make_window(const std::string& caption, uint32_t style, Rect client, Hwnd owner,
                 uint32_t module, DlgProc proc, uint32_t font, bool own_font);
Hwnd add_item(Hwnd dlg, const std::string& class_name, const std::string& text, uint16_t id,
              uint32_t style, Rect r);
void initialise(Hwnd dlg, LParam param);

// A dialog window being made is destroyed if anything after it
// fails or throws, so a failed creation leaves nothing behind.
class Unmade {
 public:
  explicit Unmade(Hwnd h) : h_(h) {}
  ~Unmade();
  Unmade(const Unmade&) = delete;
  Unmade& operator=(const Unmade&) = delete;
  Hwnd release() {
    Hwnd h = h_;
    h_ = 0;
    return h;
  }

 private:
  Hwnd h_;
};

// Shows a dialog made hidden; the focus goes to its first control then.
void show_dialog(Hwnd dlg);

// Gives the activation and the focus back as they were when it was made,
// unless disarmed: a dialog that failed or threw while it was being made
// leaves them where they were.
class Regain {
 public:
  Regain() : active_(window_get_active()), focus_(window_get_focus()) {}
  ~Regain();
  Regain(const Regain&) = delete;
  Regain& operator=(const Regain&) = delete;
  void disarm() { armed_ = false; }
  Hwnd focus() const { return focus_; }

 private:
  Hwnd active_, focus_;
  bool armed_ = true;
};

// The frame of a dialog window of that style around a client area.
Rect frame_around(Rect client, uint32_t style);
// Moves a frame inside the screen, as far as it fits.
Rect keep_on_screen(Rect frame);

// The brush a dialog paints its face with, after the DC got its colours
// (asked of the dialog itself, or of a message box's owner).
uint32_t face_brush(Hwnd dlg, uint32_t dc);
// The program's dialog colours for a WM_CTLCOLOR of that type (0: none set).
LResult default_colors_answer(uint32_t dc, uint16_t type);

// Dialog manager pieces the dialog class and message boxes use.
std::vector<Hwnd> items_in_order(Hwnd dlg);  // creation order, the tab order
Hwnd first_tab_stop(Hwnd dlg);
void focus_item(Hwnd dlg, Hwnd ctl);  // the focus, with the default button following it
// The push button that looks default: the focused one, else the dialog's
// default id's.
void update_default_look(Hwnd dlg);
unsigned dlg_code(Hwnd ctl, const Msg* m);

}  // namespace plat::dlg
