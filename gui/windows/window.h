// Zub windows: the classes Window, FixedWindow and RoundWindow, the native
// operations the component and control modules call on them, and *windows*.
#pragma once

#include <cstdint>

#include "core/value.h"
#include "gui/components/composite.h"
#include "gui/native_objects.h"

class VelmoraWindow;

// Window's own slots, after Composite's.
enum WindowSlot : int {
  kWindowRef = kCompositeSlotCount,
  kWindowControls = kCompositeSlotCount + 1,
  kWindowTarget = kCompositeSlotCount + 2,
  kWindowMinimumWidth = kCompositeSlotCount + 3,
  kWindowMinimumHeight = kCompositeSlotCount + 4,
  kWindowSlotCount = kCompositeSlotCount + 5,
};

inline constexpr uint32_t kWindowStyle = 0x10CF0000;       // visible, caption, system menu, sizing, both boxes
inline constexpr uint32_t kFixedWindowStyle = 0x10CA0000;  // no sizing border, no maximise box
inline constexpr int kCaptionLimit = 255;

// Registers Window, FixedWindow and RoundWindow with their methods.
void window_register();

// Creates and shows the native window of w; answers w. A failure (no room
// in the native table, no window made, or an abort during the creation)
// leaves no native window, windowRef nil and w out of *windows*.
Value window_init(Value w, uint32_t style);

// The native object of a live window, nullptr when windowRef is nil, not an
// External, stale, forged or another window's.
VelmoraWindow* window_native(Value w);
// The system window of a live window, 0 otherwise.
uint32_t window_hwnd(Value w);
// The same, or "fenetre morte" under the window.
VelmoraWindow* window_native_checked(Value w);

// The Zub object of the native entry id while it still holds the entry's
// External in its slot k; nil once they are parted (become, a store into the
// slot, the entry gone): a native object sends only to the component it serves.
Value window_link_zub(uint32_t id, NativeKind kind, int k);

// Deletes the native objects of every Zub window still open: the program's
// end.
void windows_release_all();

// Files a native control's component under its name in controls; answers it.
Value window_add_control(Value w, Value name, Value control);

// A click at client (x, y): to the first top-level component containing
// it, else doClick on the window.
Value window_dispatch_click(Value w, Value x, Value y);

// *windows*: the live windows, the most recently made first.
Value windows_list();
void windows_push(Value w);
void windows_remove(Value w);
