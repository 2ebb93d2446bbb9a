// The component classes, registered in a fixed order: a class's superclass
// always comes before it.
#pragma once

#include <initializer_list>
#include <span>

#include "core/value.h"

struct ComponentRow {
  const char* name;  // the routine's name
  void (*registrar)();  // nullptr: not built yet, skipped
};

// Every row with a routine, in order.
void components_register();

// The rows components_register runs; tests put a table of their own in
// (an empty span: the real one again).
std::span<const ComponentRow> components_table();
void components_set_table_for_test(std::span<const ComponentRow> rows);

// A component class under super, of metaclass Class, with its own slots
// (no initial values); it becomes the global value of its name and of
// *where, a collector root from then on.
Value component_class(Value* where, const char* name, Value super, std::initializer_list<const char*> slots);

// The routines, one per class family.
void image_register();
void pane_register();
void composite_register();
void combinator_register();
void row_register();
void column_register();
