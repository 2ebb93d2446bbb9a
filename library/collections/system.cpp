/*
 * Builds the system object at start-up and turns property reads and writes into messages to the
 * Dictionary in one of its slots. The accessors take the object and both selectors from
 * interp.system, so they work only once system_init has filled these in. The two builtins are the
 * same functions that native code calls, so both sides see the same settings.
 */
#include "library/collections/system.h"

#include "core/services.h"

#include "core/become.h"
#include "core/classes.h"
#include "core/eval.h"
#include "core/gc.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/symbols.h"
#include "core/zone.h"
#include "library/paths/paths.h"

struct SystemState {
  // Kept natively as well, so that rebinding Velmora loses nothing.
  Value object = nil;
  Value sym_at = nil, sym_atput = nil;
};

namespace {

enum : int { kSystemProperties = 3 };

Value system_properties() { return slot(interp.system->object, kSystemProperties); }

}  // namespace

Value system_property(Value key) { return object_send1(system_properties(), interp.system->sym_at, key); }

Value system_property_set(Value key, Value value) {
  object_send2(system_properties(), interp.system->sym_atput, key, value);
  // The caller gets the value back whatever atput answers.
  return value;
}

void system_init() {
  SystemState& st = *interp.system;
  st.sym_at = symbol_intern("at");
  st.sym_atput = symbol_intern("atput");
  Value properties = symbol_intern("properties");
  Value velmora = symbol_intern("Velmora");
  Value print_for_read = symbol_intern("print-for-read");
  Value slots = cons(cons(properties, nil), nil);
  Value cls = class_create(symbol_intern("VelmoraSystem"), interp.class_Object, interp.class_Class, slots, nil);
  st.object = nil;
  // The root is registered while the field still holds nil, so the instance is reachable for the
  // collector before the Dictionary is allocated.
  gc_root_add(&st.object);
  st.object = instance_new(cls, nil);
  become_protect(st.object);
  slot_set(st.object, 0, velmora);
  Value dict = instance_new(interp.class_Dictionary, nil);
  slot_set(st.object, kSystemProperties, dict);
  set_symbol_value(velmora, st.object, nil);
  register_builtin(NATIVE_ROW("system-property", kSubr1, system_property));
  register_builtin(NATIVE_ROW("system-property!", kSubr2, system_property_set));
  system_property_set(symbol_intern("optimize-level"), make_small(0));
  system_property_set(print_for_read, nil);
  system_property_set(symbol_intern("system-type"), symbol_intern("Windows"));
  paths_init();
  help_init();
}
