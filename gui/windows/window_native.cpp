// From a Window to its native object. windowRef holds an id of the native
// table, which Zub code can rewrite: the id must name a live window entry
// whose Zub object is this very window.
#include "core/errors.h"
#include "core/zone.h"
#include "gui/native_objects.h"
#include "gui/windows/velmorawin.h"
#include "gui/windows/window.h"

VelmoraWindow* window_native(Value w) {
  return native_object_as<VelmoraWindow>(slot(w, kWindowRef), kNativeWindow, w);
}

uint32_t window_hwnd(Value w) {
  VelmoraWindow* n = window_native(w);
  return n ? static_cast<uint32_t>(n->HWindow) : 0;
}

VelmoraWindow* window_native_checked(Value w) {
  VelmoraWindow* n = window_native(w);
  if (!n) error_signal(w, ErrorMessage[kErrDeadWindow], nil);
  return n;
}
