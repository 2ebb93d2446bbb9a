// What the Zub windows and components keep per interpreter: the selectors
// they send natively, the application that makes their native windows and
// the table of their native objects.
#pragma once

#include <cstdint>

#include "core/native.h"
#include "core/value.h"

namespace plat {
class TModule;
}

// The selectors, interned as collector roots in this order.
struct GuiSelectors {
  Value activate = nil, update = nil, find = nil, doClick = nil, dispatchClick = nil, draw = nil,
        addImage = nil, getOffset = nil, getCenter = nil, getWindow = nil, resize = nil, translate = nil,
        getComponent = nil, getMode = nil, dispose = nil, keyUp = nil, keyDown = nil, autoKey = nil,
        doCommand = nil, doIdle = nil, moveTo = nil, proportionalize = nil, doDrag = nil, doClickUp = nil;
  Value windows = nil;  // the symbol *windows*
};

// The selectors of this interpreter (nil until gui_selectors_intern).
GuiSelectors& gui_sel();
void gui_selectors_intern();

// The module that makes the Zub windows and runs their dialogs: the one set,
// else zubw's application, else none.
plat::TModule* gui_application();
void gui_application_set(plat::TModule* module);

// The empty method of the receiver-only messages that do nothing: nil.
Value method_noop(Value self);

// A geometry slot as the 16-bit integer it stands for: the signed low 16
// bits of a small integer, 0 for anything else.
int16_t geom_s16(Value v);
