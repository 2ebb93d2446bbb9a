// Dialogs and message boxes on top of the window manager: dialogs made from
// the templates of a module, the dialog manager's keyboard interface, the
// modal loop that disables the owner while a dialog runs, and message boxes.
//
// Every loop here is exception-neutral: an exception thrown by a window
// procedure inside it destroys the loop's own windows, re-enables what the
// loop disabled, restores focus and activation and releases the capture on
// its way out.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/window.h"

namespace plat {

// A dialog procedure sees every message of its dialog before the dialog
// manager does. It answers nonzero when it handled the message, and that
// answer is the message's result (the brush of WM_CTLCOLOR, for one); for
// WM_INITDIALOG, 0 means it placed the focus itself.
using DlgProc = LResult (*)(Hwnd dlg, uint32_t msg, WParam, LParam);

// The class every dialog and message box belongs to.
extern const char* const DIALOG_CLASS;

// ---- Dialog units: horizontal units are a quarter of the font's mean
// letter width, vertical ones an eighth of its height.
struct DialogBaseUnits {
  int x = 0, y = 0;  // mean width of a-z and A-Z, cell height
};
DialogBaseUnits dialog_base_units(uint32_t font);  // 0: the system font
Rect dialog_units_to_pixels(Rect dlu, DialogBaseUnits units);
// A rectangle of the dialog's units in pixels of its font.
Rect dialog_map_rect(Hwnd dlg, Rect dlu);

// ---- Creating and ending dialogs.

// A modeless dialog from the module's template `key`, owned by `owner` (0:
// none). Items are created by class name with their ids and styles and get
// WM_SETFONT of the dialog's font; then WM_INITDIALOG (`param` in the long
// parameter) and, unless it answers 0, the focus goes to the first tab stop;
// the dialog is shown when its template says WS_VISIBLE. Answers 0, leaving
// nothing behind, when the template is missing, an item's class is unknown
// or a window refuses to be created.
Hwnd dialog_create(uint32_t module, const ResKey& key, Hwnd owner, DlgProc proc, LParam param = 0);
// The same dialog run modally (modal_run with the owner disabled); answers
// what dialog_end was given, or -1 when the dialog could not be created.
int dialog_box(uint32_t module, const ResKey& key, Hwnd owner, DlgProc proc, LParam param = 0);
// Ends the dialog's modal loop with `result`; a modeless dialog is hidden.
bool dialog_end(Hwnd dlg, int result);

// What the dialog class does with a message: the dialog's DlgProc first,
// then the dialog manager's defaults. A procedure that replaces a dialog's
// own (window_set_proc) passes on to it what it leaves alone.
LResult dialog_def_proc(Hwnd dlg, uint32_t msg, WParam wp, LParam lp);

// ---- Modal loops.

// Runs a modal loop on `dialog`: disables `owner` (with task_modal, every
// enabled top-level window but the dialog), starts the loop through
// window_modal_begin, then takes, hands to the dialog manager, translates
// and dispatches every message until the dialog ends, is destroyed, or its
// owner is; a WM_QUIT ends it too and stays queued. Then the disabled
// windows are enabled again, the owner is reactivated with the focus it had,
// and the dialog is destroyed. Answers the dialog's result (0 when it never
// got one).
int modal_run(Hwnd dialog, Hwnd owner, bool task_modal);

// The loop's state as a scope: what the constructor disables, the
// destructor (or finish) puts back, also when an exception leaves the loop.
class ModalScope {
 public:
  // `restore_focus`: the window to give the focus back to at the end (0:
  // the focus when the scope starts, unless it is in the dialog).
  ModalScope(Hwnd dialog, Hwnd owner, bool task_modal, Hwnd restore_focus = 0);
  ~ModalScope();
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;

  // The loop itself; answers the dialog's result.
  int run();
  // How the dialog ended (dialog_end writes it).
  struct Outcome {
    int result = 0;
    bool ended = false;
  };
  // Puts everything back now (the destructor does it when this was not done).
  void finish();

 private:
  void disable_others(bool task_modal);
  bool done() const;
  std::exception_ptr restore();
  Hwnd dialog_, owner_, focus_, active_;
  bool task_modal_;
  Outcome outcome_;
  std::vector<Hwnd> disabled_;
  int exceptions_;
  bool finished_ = false;
};

// ---- The dialog manager.

// Handles the keyboard interface of a dialog when `m` is for it or one of
// its controls: Tab and Shift+Tab through the WS_TABSTOP controls, arrows
// inside a WS_GROUP, Enter (the default push button, or IDOK), Escape
// (IDCANCEL) and the '&' mnemonics of buttons and statics, as each control's
// WM_GETDLGCODE allows. A press on the dialog is dispatched here, so the
// default button look can follow the focus it moves. Answers whether it
// took the message (which is then neither translated nor dispatched by the
// caller).
bool dialog_is_message(Hwnd dlg, const Msg& m);

// ---- Items.

Hwnd dialog_item(Hwnd dlg, int id);
bool dialog_set_item_text(Hwnd dlg, int id, const std::string& text);
std::string dialog_get_item_text(Hwnd dlg, int id);
bool dialog_set_item_int(Hwnd dlg, int id, int value, bool is_signed = true);
// The item's text as a 16-bit number; *ok (when given) says whether it was
// one (blanks around it are allowed).
int dialog_get_item_int(Hwnd dlg, int id, bool* ok = nullptr, bool is_signed = true);
bool dialog_check_button(Hwnd dlg, int id, unsigned check);
unsigned dialog_is_button_checked(Hwnd dlg, int id);
// Checks `check` and clears the other buttons of first..last.
bool dialog_check_radio(Hwnd dlg, int first, int last, int check);
LResult dialog_send_item_message(Hwnd dlg, int id, uint32_t msg, WParam wp = 0, LParam lp = 0);

// ---- The program's dialog colours: from then on every dialog and message
// box answers WM_CTLCOLOR for its face, statics and buttons with them,
// unless its procedure answers first.
void dialog_set_default_colors(ColorRef background, ColorRef text);

// ---- Message boxes.

// A message box with the buttons, icon, default button and modality of
// `style` (MB_*), owned by `owner` (0: none); `caption` nullptr shows
// "Error". Text of any length is word-wrapped and the box kept on the
// screen. Beeps with its icon's type. Answers the id of the button chosen
// (IDOK ... IDNO), or 0 when the box could not be shown.
int message_box(Hwnd owner, const std::string& text, const char* caption, unsigned style);

struct MessageBoxInfo {
  std::string caption, text;
  unsigned style = 0;
};
// What a message box shows, for whoever answers it (nothing for another
// window). Answering is msg_post(box, WM_COMMAND, IDxx, 0) or keys.
std::optional<MessageBoxInfo> message_box_info(Hwnd box);

}  // namespace plat
