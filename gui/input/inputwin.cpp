// The Input window itself: its class, menus and the handlers that are not
// evaluation commands (activation, the editor's creation, the menus' states
// and the parenthesis flash).
#include "gui/input/inputwin.h"

#include <chrono>
#include <thread>

#include "gui/output/outputwin.h"
#include "gui/shell/shell.h"
#include "platform/clipboard.h"
#include "platform/edit.h"
#include "platform/gdi.h"

using namespace plat;

namespace {

// Menu commands and the editor's posted message end in the same ide_ functions: the CM handlers
// call them directly, WMEditorCommand through ide_editor_command.
constexpr ResponseRow kInputRows[] = {
    OnMessage<&InputWindow::WMInitMenuPopup>(WM_INITMENUPOPUP),
    OnMessage<&InputWindow::WMParentNotify>(WM_PARENTNOTIFY),
    OnMessage<&InputWindow::WMEditorCommand>(MSG_EDITOR_COMMAND),
    OnCommand<&InputWindow::CMOpen>(CM_FILEOPEN),
    OnCommand<&InputWindow::CMEvalBuffer>(CM_IDE_EVALBUFFER),
    OnCommand<&InputWindow::CMEvalSelection>(CM_IDE_EVALSELECTION),
    OnCommand<&InputWindow::CMAbort>(CM_IDE_ABORT),
    OnCommand<&InputWindow::CMLoadFile>(CM_IDE_LOADFILE),
    OnCommand<&InputWindow::CMEvalExpression>(CM_IDE_EVALEXPRESSION),
    OnCommand<&InputWindow::CMGc>(CM_IDE_GC),
    OnCommand<&InputWindow::CMRoom>(CM_IDE_ROOM),
    OnCommand<&InputWindow::CMInspect>(CM_IDE_INSPECT),
};

// The menu bar's popups by position.
enum : int { kFilePopup = 0, kEditPopup = 1, kSearchPopup = 2, kControlPopup = 3 };

// What an evaluation greys in the Controler popup; the Fichier, Editer and
// Chercher popups are greyed whole.
constexpr uint16_t kEvalCommands[] = {CM_IDE_EVALBUFFER, CM_IDE_EVALSELECTION, CM_IDE_EVALEXPRESSION};

// The flash's length by processor class: the older loop counted half as far.
struct FlashRow {
  uint32_t flag;
  int32_t ms;
};
// Searched in order, first match wins. A flag of 0 matches any processor, so that row must stay
// last: a 486 gets 100 ms, the rest 50.
constexpr FlashRow kFlashDelays[] = {{WF_CPU486, kFlashDelayMs}, {0, kFlashDelayMs / 2}};

// The editor's window handle, or 0 when there is no editor object.
Hwnd editor_of(const InputWindow* w) { return w->Editor ? static_cast<Hwnd>(w->Editor->HWindow) : 0; }

// The by argument says how item is read: as a position in the menu or as a command id.
void enable(uint32_t menu, unsigned item, unsigned by, bool on) {
  menu_enable_item(menu, item, by | (on ? MF_ENABLED : MF_GRAYED));
}

// Greys or enables what an evaluation takes away.
void menus_set(InputWindow* w, bool on) {
  Hwnd h = w->HWindow;
  uint32_t bar = window_get_menu(h);
  for (int pos : {kFilePopup, kEditPopup, kSearchPopup}) enable(bar, pos, MF_BYPOSITION, on);
  uint32_t control = menu_get_sub_menu(bar, kControlPopup);
  for (uint16_t id : kEvalCommands) enable(control, id, MF_BYCOMMAND, on);
  // Close in the system menu goes grey with the rest, so the window cannot be closed from there in
  // the middle of an evaluation.
  enable(window_get_system_menu(h, false), SC_CLOSE, MF_BYCOMMAND, on);
  // Painted now: the evaluation keeps the main loop from painting.
  window_draw_menu_bar(h);
  window_update(h);
}

// A selection that cannot be read counts as empty, which keeps the commands that need one greyed.
bool selection_empty(const InputWindow* w) {
  uint32_t start = 0, end = 0;
  return !edit_get_sel(editor_of(w), &start, &end) || start == end;
}

}  // namespace

// The base class's table is chained behind this one, so messages without a row here can still find
// TFileWindow's handlers.
const ResponseTable InputWindow::kResponses{&TFileWindow::kResponses, kInputRows};

InputWindow::InputWindow(TWindowsObject* parent, const std::string& title) : TFileWindow(parent, title, "") {
  AssignMenu(kFileCommands);
  flashDelay = inputwin_flash_delay(inputwin_win_flags());
}

void InputWindow::GetWindowClass(WndClass& wc) {
  TFileWindow::GetWindowClass(wc);
  wc.icon = res_load_icon(wc.module, kZubwIcon);
}

// The focus still follows the activation, as for any window.
void InputWindow::WMActivate(TMessage& msg) {
  inputwin_on_activate(this);
  TFileWindow::WMActivate(msg);
}

// The editor's notifications come here once its own object passed them on.
void InputWindow::DefChildProc(TMessage& msg) {
  Hwnd ed = editor_of(this);
  // LParam carries the editor's handle in its low word and the notification in its high word,
  // hence the comparison on 16 bits. The flash is over before the base class sees the change.
  if (ed && msg.LP_Lo() == static_cast<uint16_t>(ed) && msg.LP_Hi() == EN_CHANGE) inputwin_paren_flash(this);
  TFileWindow::DefChildProc(msg);
}

void InputWindow::WMInitMenuPopup(TMessage& msg) {
  // The items are set before the default handling, so the popup opens with their current states.
  inputwin_init_menu_popup(this, static_cast<uint32_t>(msg.WParam), msg.LP_Lo(), msg.LP_Hi() != 0);
  DefWndProc(msg);
}

void InputWindow::WMParentNotify(TMessage& msg) {
  inputwin_on_parent_notify(this, msg.WParam, msg.LParam);
  DefWndProc(msg);
}

void InputWindow::WMEditorCommand(TMessage& msg) { ide_editor_command(this, static_cast<uint16_t>(msg.WParam)); }
void InputWindow::CMOpen(TMessage&) { ide_open_command(this); }
void InputWindow::CMEvalBuffer(TMessage&) { ide_eval_buffer(this); }
void InputWindow::CMEvalSelection(TMessage&) { ide_eval_selection(this); }
void InputWindow::CMAbort(TMessage&) { ide_abort(this); }
void InputWindow::CMLoadFile(TMessage&) { ide_load_file(this); }
void InputWindow::CMEvalExpression(TMessage&) { ide_eval_expression(this); }
void InputWindow::CMGc(TMessage&) { ide_gc(this); }
void InputWindow::CMRoom(TMessage&) { ide_room(this); }
void InputWindow::CMInspect(TMessage&) { ide_inspect(this); }

InputWindow* inputwin_create(TWindowsObject* parent, const std::string& title) {
  return new InputWindow(parent, title);
}

// Every processor we run on counts as a 486 or later.
uint32_t inputwin_win_flags() { return WF_CPU486; }

int32_t inputwin_flash_delay(uint32_t win_flags) {
  for (const FlashRow& r : kFlashDelays)
    if ((win_flags & r.flag) == r.flag) return r.ms;
  return kFlashDelayMs;
}

void inputwin_on_activate(InputWindow* w) {
  // SW_SHOWNA shows the Output window without activating it, so the activation stays with the
  // Input window.
  if (w->outputWindow && w->outputWindow->HWindow) window_show(w->outputWindow->HWindow, SW_SHOWNA);
}

// Works on the caret alone: a real selection, a caret at the very start or a character other than
// ')' before it ends the call. For "(a b)" with the caret at 5, the ')' is at 4 and its '(' at 0,
// so 0 to 1 is selected, then the caret returns to 5.
void inputwin_paren_flash(InputWindow* w) {
  Hwnd ed = editor_of(w);
  uint32_t start = 0, caret = 0;
  if (!edit_get_sel(ed, &start, &caret) || start != caret || caret == 0) return;
  std::string_view text = edit_text(ed);
  if (caret > text.size() || text[caret - 1] != ')') return;
  int32_t open = ide_find_open_paren(text, static_cast<int32_t>(caret - 1));
  if (open < 0) {
    message_beep(MB_ICONASTERISK);
    return;
  }
  edit_set_sel(ed, static_cast<uint32_t>(open), static_cast<uint32_t>(open) + 1);
  window_update(ed);  // drawn and on the screen before the pause
  // This blocks the thread, so typing waits until the flash is over; a delay of 0 skips the pause.
  if (w->flashDelay > 0) std::this_thread::sleep_for(std::chrono::milliseconds(w->flashDelay));
  // The caret is put back only if the editor still has the same window as before the pause.
  if (editor_of(w) == ed) edit_set_sel(ed, caret, caret);
}

void inputwin_init_menu_popup(InputWindow* w, uint32_t popup, int position, bool system_menu) {
  // Positions in the system menu do not count along the menu bar, so they must not be compared
  // with the popup constants.
  if (system_menu) return;
  bool has_selection = !selection_empty(w);
  if (position == kEditPopup) {
    enable(popup, CM_EDITUNDO, MF_BYCOMMAND, w->Editor->HWindow && w->Editor->CanUndo());
    enable(popup, CM_EDITPASTE, MF_BYCOMMAND, clipboard_has_text());
    for (uint16_t id : {CM_EDITCUT, CM_EDITCOPY, CM_EDITDELETE}) enable(popup, id, MF_BYCOMMAND, has_selection);
  } else if (position == kControlPopup && !w->evaluating) {
    // Left alone while evaluating is set, or opening the popup would enable again what menus_set
    // has greyed.
    enable(popup, CM_IDE_EVALSELECTION, MF_BYCOMMAND, has_selection);
  }
}

// The editor's object is not bound to its window yet: it is known by its id.
void inputwin_on_parent_notify(InputWindow* w, WParam wp, LParam lp) {
  // The low word of wp is the event and the high word of lp the child's id; other children and
  // other events are ignored. The low word of lp is then the new editor's handle.
  if ((wp & 0xFFFF) != WM_CREATE || !w->Editor || lparam_hi(lp) != w->Editor->Attr.Id) return;
  Hwnd ed = lparam_lo(lp);
  w->textHandle = static_cast<uint32_t>(msg_send(ed, EM_GETHANDLE));
  msg_send(ed, WM_SETFONT, gdi_stock_object(SYSTEM_FIXED_FONT), make_lparam(1, 0));
}

// The flag is raised before the greying and, in ide_menus_enable, dropped after the menus are
// back. Without a window neither the flag nor the menus change.
void ide_menus_disable(InputWindow* w) {
  if (!w || !w->HWindow) return;
  w->evaluating = 1;
  menus_set(w, false);
}

// ide_abort calls this too, so evaluating can be 0 while evalDepth is still above 0; test
// evalDepth to know whether a command is running.
void ide_menus_enable(InputWindow* w) {
  if (!w || !w->HWindow) return;
  menus_set(w, true);
  w->evaluating = 0;
}

// Scans backwards from just before pos, with depth starting at 1 for the ')' at pos itself. In "(a
// (b))" from 6, the ')' at 5 raises depth to 2, the '(' at 3 lowers it to 1 and the one at 0 to 0,
// so 0 is returned. A pos past the end is cut to the text's size.
int32_t ide_find_open_paren(std::string_view text, int32_t pos) {
  int depth = 1;
  for (int32_t i = std::min<int32_t>(pos, static_cast<int32_t>(text.size())) - 1; i >= 0; --i) {
    if (text[static_cast<size_t>(i)] == ')') ++depth;
    if (text[static_cast<size_t>(i)] == '(' && --depth == 0) return i;
  }
  return -1;
}

int32_t ide_find_open_paren(InputWindow* w, int32_t pos) { return ide_find_open_paren(edit_text(editor_of(w)), pos); }

// textPtr points into the copy held by input, so it is taken after set_text and must be taken
// again whenever input is replaced, as the end of a nested evaluation does.
void inputwin_hold_text(InputWindow* w) {
  w->input.set_text(edit_text(editor_of(w)));
  w->textLength = static_cast<uint32_t>(w->input.text().size());
  w->textPtr = w->input.text().data();
}
