/*
 * Finds the class Window, reads and writes an object's slots by symbol, and goes from a Zub window
 * to its native object. That last path tests the class first, then looks up windowRef, and leaves
 * it to the native object table to match the reference with the window. The class and the
 * windowRef symbol are kept in the shared GUI state, in fields registered as GC roots.
 */
#include "gui/window_ref.h"

#include "core/classes.h"
#include "core/gc.h"
#include "core/memory.h"
#include "core/zone.h"
#include "core/state.h"
#include "core/symbols.h"
#include "gui/gui_state_internal.h"
#include "gui/native_objects.h"
#include "platform/framework.h"

namespace {

Value gui_window_ref_symbol() {
  GuiState& g = gui_state();
  if (is_nil(g.sym_windowRef)) {
    gc_root_add(&g.sym_windowRef);
    g.sym_windowRef = symbol_intern("windowRef");
  }
  return g.sym_windowRef;
}

}  // namespace

Value gui_class_named(const char* name) {
  Value sym = symbol_find(name);
  if (is_nil(sym)) return nil;
  Value v = symbol_value(sym);
  return is_cell(v) && cell_type(v) == kObject && isa(v, interp.class_Class) ? v : nil;
}

Value gui_window_class() {
  GuiState& g = gui_state();
  return is_nil(g.class_Window) ? gui_class_named("Window") : g.class_Window;
}

void gui_window_class_set(Value cls) {
  GuiState& g = gui_state();
  // Keeps the field from being rooted twice, however often the class is set.
  if (!g.class_Window_rooted) {
    g.class_Window_rooted = true;
    gc_root_add(&g.class_Window);
  }
  g.class_Window = cls;
}

bool gui_is_window(Value v) {
  Value cls = gui_window_class();
  return !is_nil(cls) && isa(v, cls);
}

Value gui_named_slot(Value w, Value name) {
  if (!is_cell(w) || cell_type(w) != kObject) return nil;
  int k = class_slot_index(class_of(w), name);
  // The index comes from the class but the bound from the object itself, so an instance with fewer
  // slots than its class names reads as nil, not past its body.
  return k >= 0 && k < body_slot_count(w) ? slot(w, k) : nil;
}

void gui_named_slot_set(Value w, Value name, Value v) {
  if (!is_cell(w) || cell_type(w) != kObject) return;
  int k = class_slot_index(class_of(w), name);
  if (k >= 0 && k < body_slot_count(w)) slot_set(w, k, v);
}

plat::TWindowsObject* gui_window_native(Value w) {
  if (!gui_is_window(w)) return nullptr;
  Value ref = gui_named_slot(w, gui_window_ref_symbol());
  return native_object_as<plat::TWindowsObject>(ref, kNativeWindow, w);
}
