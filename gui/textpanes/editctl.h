// The edit controls behind text panes. A key or a click reaching the
// control goes to its Zub pane first; the control itself only sees it when
// the pane replays it (the default keyDown and doClick do).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/value.h"
#include "platform/framework_edit.h"

// The most a pane's control holds: its positions are 16-bit on the Zub side.
inline constexpr uint32_t kEditCtlLimit = 32767;

class EditCtl : public plat::TEdit {
 public:
  EditCtl(plat::TWindowsObject* parent, int id, int x, int y, int w, int h, bool multi_line);
  // Lets go of its entry in the native object table, and so of its pane.
  ~EditCtl() override;

  plat::TMessage lastMessage;  // the last key or mouse message
  uint16_t modifiers = 0;      // event_modifiers as of the last WM_CHAR
  uint8_t lastChar = 0;        // its character
  uint32_t textHandle = 0;     // EM_GETHANDLE's token
  uint32_t zubObject = 0;      // its entry in the native object table: the pane

  // The pane it serves, nil once the entry is gone or the pane no longer holds it.
  Value zub() const;

  void WMKeyUp(plat::TMessage& msg);
  void WMChar(plat::TMessage& msg);
  void WMLButtonDown(plat::TMessage& msg) override;

  static const plat::ResponseTable kResponses;
  const plat::ResponseTable& Responses() const override { return kResponses; }
};

class TextPaneCtl : public EditCtl {
 public:
  TextPaneCtl(plat::TWindowsObject* parent, int id, int x, int y, int w, int h);
  plat::TSearchStruct searchRecord;
  uint16_t isReplaceOp = 0;
};

class InputPaneCtl : public EditCtl {
 public:
  InputPaneCtl(plat::TWindowsObject* parent, int id, int x, int y, int w, int h);
};

// New objects (the windows come with MakeWindow), their ids from the shared
// control counter; nullptr when there is no memory.
EditCtl* editctl_create(plat::TWindowsObject* parent, int x, int y, int w, int h, bool multi_line);
TextPaneCtl* textpanectl_create(plat::TWindowsObject* parent, int x, int y, int w, int h);
InputPaneCtl* inputpanectl_create(plat::TWindowsObject* parent, int x, int y, int w, int h);

// The saved press again at (x, y) of the parent's client area: a double
// click when one was saved, else a press.
void editctl_replay_click(EditCtl* c, int x, int y);
// The key typed: WM_CHAR with the saved character message's count and
// flags, or a count of 1 when the last message saved was no character.
void editctl_replay_key(EditCtl* c, uint16_t key);

// Positions with one character per line break.
int16_t textpane_char_pos(EditCtl* c);
int16_t textpane_char_end(EditCtl* c);
// Puts the caret at such a position; false (caret kept) when it is
// negative or past the text.
bool textpane_set_char_pos(EditCtl* c, int p);

std::string editctl_get_text(EditCtl* c);
void editctl_clear(EditCtl* c);
bool editctl_set_text(EditCtl* c, std::string_view text);

// The search commands, dialogs and boxes owned by the control's window.
void textpane_find_dialog(TextPaneCtl* c);
void textpane_find_next(TextPaneCtl* c);
void textpane_replace_dialog(TextPaneCtl* c);
void textpane_do_search(TextPaneCtl* c);

// Shows the '(' matching the ')' before the caret for a moment, or beeps.
void textpane_match_paren(EditCtl* c);
