// From a Window to its native object. windowRef holds an id of the native
// table, which Zub code can rewrite: the id must name a live window entry
// whose Zub object is this very window.
#include <utility>

#include "core/errors.h"
#include "core/zone.h"
#include "gui/gui_state_internal.h"
#include "gui/native_objects.h"
#include "gui/window_ref.h"
#include "gui/windows/velmorawin.h"
#include "gui/windows/window.h"

// Only VelmoraWindows are filed as windows.
VelmoraWindow* window_native(Value w) { return static_cast<VelmoraWindow*>(gui_window_native(w)); }

uint32_t window_hwnd(Value w) {
  VelmoraWindow* n = window_native(w);
  return n ? static_cast<uint32_t>(n->HWindow) : 0;
}

VelmoraWindow* window_native_checked(Value w) {
  VelmoraWindow* n = window_native(w);
  if (!n) error_signal(w, ErrorMessage[kErrDeadWindow], nil);
  return n;
}

Value window_link_zub(uint32_t id, NativeKind kind, int k) {
  Value z = native_object_zub(id);
  if (is_nil(z)) return nil;
  void* mine = native_object_get(id, kind);
  return mine && native_object_of(image_slot(z, k), kind, z) == mine ? z : nil;
}

// Each lets go of its Window first, so that no Zub code runs as the windows
// go (the deactivations their destruction tells of).
void windows_release_all() {
  for (GuiState::Entry& e : gui_state().entries) {
    if (e.kind != kNativeWindow || !e.object) continue;
    VelmoraWindow* n = static_cast<VelmoraWindow*>(static_cast<plat::TWindowsObject*>(e.object));
    native_object_remove(std::exchange(n->zubObject, 0));
    delete n;
  }
}
