// Text panes: TextBasePane with its multi-line TextPane and one-line
// InputPane, each backed by an edit control of its window, and the pane's
// side of a TextPort.
#pragma once

#include "core/value.h"
#include "gui/components/image.h"

class EditCtl;

enum TextPaneSlot : int {
  kTextPaneWindowRef = kImageSlotCount,
  kTextPanePort = kImageSlotCount + 1,
  kTextPaneCharpos = kImageSlotCount + 2,
  kTextPaneCharend = kImageSlotCount + 3,
  kTextBasePaneSlotCount = kImageSlotCount + 4,
  kTextPaneHscroll = kTextBasePaneSlotCount,
  kTextPaneVscroll = kTextBasePaneSlotCount + 1,
};

// Registers TextBasePane, TextPane, InputPane, the scroll procedures and
// the pane operations of TextPort.
void textpane_register();

// The control of a pane whose control still lives, else nullptr.
EditCtl* textpane_control(Value pane);
// The same, or "fenetre morte" under the pane.
EditCtl* textpane_control_checked(Value pane);

// The pane's side of its TextPort, handed to the ports.
void textport_pane_register();
