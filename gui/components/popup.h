// PopUp: a control painted as a rounded button with a drop-down arrow that
// opens a pop-up menu of its items on a click, records the choice and calls
// its action with it. It has no native control of its own.
#pragma once

#include "gui/controls/control.h"

// Slots after Control's.
enum PopUpSlot : int {
  kPopUpItems = kControlSlotCount,  // Strings, in menu order
  kPopUpSelection,                  // the index of the last choice
  kPopUpTitle,                      // nil ("No title") or a String
  kPopUpItemChecked,                // the index shown checked; negative: none
};

// The corner ellipse of the button, its shadow's offset, and how far the
// shadow and the menu lie from the body.
inline constexpr int kPopUpCorner = 15;
inline constexpr int kPopUpShadow = 5;
inline constexpr int kPopUpShadowWidth = 3;

void popup_register();
