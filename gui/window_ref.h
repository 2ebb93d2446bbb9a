// The Zub window a component belongs to, and the native window behind it.
// Window is the class the window module registered, else (before it does,
// and in tests that define their own) the global value of the name Window.
#pragma once

#include "core/value.h"

namespace plat {
class TWindowsObject;
}

// The class Window, or nil when there is none.
Value gui_window_class();
void gui_window_class_set(Value cls);
bool gui_is_window(Value v);

// The global value of the name when it is a class, else nil.
Value gui_class_named(const char* name);

// The slot of w named by the symbol (looked up in w's class), or nil when w
// has no such slot; storing into a missing slot does nothing.
Value gui_named_slot(Value w, Value name);
void gui_named_slot_set(Value w, Value name, Value v);

// The native object of a live Window: its windowRef must hold the External
// of a live kNativeWindow entry whose Zub object is w. nullptr for anything
// else (nil, not an External, stale, forged, another window's).
plat::TWindowsObject* gui_window_native(Value w);
