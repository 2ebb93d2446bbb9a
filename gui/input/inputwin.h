// The Input window: zubw's main window and the user's console. The user
// types, opens or receives text here; the evaluation commands hand its
// whole text, its selection or the expression before the caret to the
// interpreter, which reads a copy taken when the command starts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/console.h"
#include "platform/framework_edit.h"

class OutputWindow;

// The commands of the menu and accelerators that the window answers itself;
// the editor's MSG_EDITOR_COMMAND carries some of them (for 24350 the text
// to evaluate is on the clipboard).
enum : uint16_t {
  CM_IDE_EVALBUFFER = 24350,
  CM_IDE_EVALSELECTION = 24351,
  CM_IDE_ABORT = 24352,
  CM_IDE_LOADFILE = 24353,
  CM_IDE_EVALEXPRESSION = 24354,
  CM_IDE_GC = 24355,
  CM_IDE_ROOM = 24356,
  CM_IDE_INSPECT = 24360,
};

// The flash of a matching '(' lasts this long (tests set 0).
constexpr int32_t kFlashDelayMs = 100;

class InputWindow : public plat::TFileWindow {
 public:
  InputWindow(plat::TWindowsObject* parent, const std::string& title);
  std::string GetClassName() const override { return "InputWindow"; }
  void GetWindowClass(plat::WndClass& wc) override;  // zubw's icon

  // The read position and limit live in `input`.
  int32_t readPos() const { return input.read_pos(); }
  int32_t readEnd() const { return input.read_end(); }
  int32_t flashDelay = kFlashDelayMs;  // milliseconds
  uint16_t evaluating = 0;   // the menus are greyed for an evaluation
  uint32_t textHandle = 0;   // the editor's text token
  const char* textPtr = nullptr;  // the copy being read, during an evaluation
  uint32_t textLength = 0;
  OutputWindow* outputWindow = nullptr;  // given by the shell

  ConsoleInput input;  // what the input console reads
  // Evaluation commands running, nested ones included; editor commands
  // that came meanwhile, posted again when the outermost one ends.
  int evalDepth = 0;
  std::vector<uint16_t> deferredCommands;

  void WMActivate(plat::TMessage& msg) override;
  void DefChildProc(plat::TMessage& msg) override;
  void WMInitMenuPopup(plat::TMessage& msg);
  void WMParentNotify(plat::TMessage& msg);
  void WMEditorCommand(plat::TMessage& msg);
  void CMOpen(plat::TMessage& msg);
  void CMEvalBuffer(plat::TMessage& msg);
  void CMEvalSelection(plat::TMessage& msg);
  void CMAbort(plat::TMessage& msg);
  void CMLoadFile(plat::TMessage& msg);
  void CMEvalExpression(plat::TMessage& msg);
  void CMGc(plat::TMessage& msg);
  void CMRoom(plat::TMessage& msg);
  void CMInspect(plat::TMessage& msg);

  static const plat::ResponseTable kResponses;
  const plat::ResponseTable& Responses() const override { return kResponses; }
};

// The window object, titled, with the "FileCommands" menu and no file; its
// window is made by the framework.
InputWindow* inputwin_create(plat::TWindowsObject* parent, const std::string& title);

// The processor class, as the platform would tell it.
constexpr uint32_t WF_CPU486 = 0x0008;
uint32_t inputwin_win_flags();
int32_t inputwin_flash_delay(uint32_t win_flags);

// ---- Message handlers.
void inputwin_on_activate(InputWindow* w);
// After a change that leaves the caret behind a ')': its '(' is selected
// for a moment, or a beep says there is none.
void inputwin_paren_flash(InputWindow* w);
void inputwin_init_menu_popup(InputWindow* w, uint32_t popup, int position, bool system_menu);
void inputwin_on_parent_notify(InputWindow* w, plat::WParam wp, plat::LParam lp);

// ---- The commands.
void ide_open_command(InputWindow* w);
void ide_open_file(InputWindow* w);
void ide_eval_buffer(InputWindow* w);
void ide_eval_selection(InputWindow* w);
void ide_abort(InputWindow* w);
void ide_load_file(InputWindow* w);
void ide_eval_expression(InputWindow* w);
void ide_gc(InputWindow* w);
void ide_room(InputWindow* w);
void ide_inspect(InputWindow* w);
void ide_editor_command(InputWindow* w, uint16_t command);

// Greys the menus while an evaluation runs; enabling them again does
// nothing before the window exists.
void ide_menus_disable(InputWindow* w);
void ide_menus_enable(InputWindow* w);

// The '(' matching the ')' at `pos`, or -1; strings and comments are not
// looked at.
int32_t ide_find_open_paren(std::string_view text, int32_t pos);
int32_t ide_find_open_paren(InputWindow* w, int32_t pos);

// Copies the editor's text into `input` for reading, as every evaluation
// command does first.
void inputwin_hold_text(InputWindow* w);
