// Making a Zub window live: into *windows*, its native object filed in the
// native table, then its system window, whose creation messages already
// reach the Zub window. A failure on the way undoes all of it.
#include <string>

#include "core/errors.h"
#include "core/procs.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "core/zone.h"
#include "gui/gui_state.h"
#include "gui/native_objects.h"
#include "gui/windows/velmorawin.h"
#include "gui/windows/window.h"

using namespace plat;

namespace {

// "Untitled" for nil, a String's text, a symbol's name; at most 255 characters.
std::string window_caption(Value name) {
  std::string text = "Untitled";
  if (is_string(name)) {
    text.assign(string_chars(name), string_length(name));
  } else if (is_symbol(name)) {
    Value s = symbol_name(name);
    text.assign(string_chars(s), string_length(s));
  }
  if (text.size() > kCaptionLimit) text.resize(kCaptionLimit);
  return text;
}

// The window is not live after all.
void window_init_undo(Value w) {
  image_slot_set(w, kWindowRef, nil);
  windows_remove(w);
}

[[noreturn]] void window_init_fail(Value w, ErrorIndex why) {
  window_init_undo(w);
  error_signal("window_init", why, w);
}

}  // namespace

Value window_init(Value w, uint32_t style) {
  windows_push(w);
  std::string caption = window_caption(image_slot(w, kImageName));
  VelmoraWindow* n = velmorawin_create(nullptr, caption, style, image_geom(w, kImageLeft),
                                       image_geom(w, kImageTop), image_geom(w, kImageWidth),
                                       image_geom(w, kImageHeight));
  if (!n) window_init_fail(w, kErrNoComponentMemory);
  uint32_t id = native_object_add(kNativeWindow, static_cast<TWindowsObject*>(n), w);
  if (!id) {
    delete n;
    window_init_fail(w, kErrNoComponentMemory);
  }
  n->zubObject = id;
  Value ref = nil;
  try {
    ref = native_object_external(id);
  } catch (...) {
    delete n;
    window_init_undo(w);
    throw;
  }
  image_slot_set(w, kWindowRef, ref);
  // MakeWindow deletes the object when it fails, and when an abort cuts the
  // creation short; its entry goes with it.
  TWindowsObject* made = nullptr;
  try {
    made = gui_application()->MakeWindow(n);
  } catch (...) {
    window_init_undo(w);
    throw;
  }
  if (!made) window_init_fail(w, kErrCannotShowComponent);
  return w;
}
