// The body of the gui's per-interpreter state: only gui/ sees it.
#pragma once

#include <array>

#include "gui/gui_state.h"
#include "gui/native_objects.h"


struct GuiState {
  GuiSelectors sel;
  plat::TModule* application = nullptr;
  Value class_Window = nil;  // registered by the window module; rooted when set
  bool class_Window_rooted = false;
  Value class_FixedWindow = nil, class_RoundWindow = nil;  // rooted by their registration
  Value sym_windowRef = nil;  // rooted when interned
  // The component classes, rooted by their registration.
  Value class_Image = nil, class_Pane = nil, class_Composite = nil, class_Combinator = nil;
  Value class_Row = nil, class_Column = nil;
  Value class_Control = nil, class_Button = nil, class_CustomButton = nil, class_CheckBox = nil;
  Value class_RadioButtonList = nil, class_ScrollBar = nil, class_ListSelector = nil;
  Value scroll_action_result = nil;  // what the last scroll step's action answered; rooted

  // The native object table: entry i's Zub object is zub[i].
  struct Entry {
    void* object = nullptr;
    NativeKind kind = kNativeNone;
    uint8_t generation = 1;
  };
  std::array<Entry, kNativeObjectCapacity> entries{};
  std::array<Value, kNativeObjectCapacity> zub{};
  int capacity = kNativeObjectCapacity;
  int live = 0;
  int next = 0;  // where the search for a free entry starts
  bool rooted = false;

  int nested_sends = 0;  // ImageNestedSend

  // The id the next native control takes; shared by every kind, never reset.
  uint16_t control_id_counter = 100;
};

GuiState& gui_state();
