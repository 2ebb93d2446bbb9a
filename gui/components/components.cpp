/*
 * Creates the GUI component classes by running a table of registration routines from top to
 * bottom. components_register takes its rows from components_table, which gives the built-in ones
 * unless a test has put in its own. Routines such as pane_register call component_class, which
 * stores the new class through the caller's pointer. Later routines read that stored class as
 * their superclass, so the row order carries the dependency.
 */
#include "gui/components/components.h"

#include <iterator>

#include "core/classes.h"
#include "core/gc.h"
#include "core/memory.h"
#include "core/state.h"
#include "core/symbols.h"
#include "gui/components/dragable.h"
#include "gui/components/gauge.h"
#include "gui/components/popup.h"
#include "gui/components/textfield.h"
#include "gui/controls/controls.h"
#include "gui/draw/bitmap.h"
#include "gui/draw/draw.h"
#include "gui/draw/picture.h"
#include "gui/textpanes/textpane.h"

namespace {

// A row must stay below the one that fills in its superclass: pane_register reads class_Image,
// composite_register reads class_Pane and dragable_register reads class_Composite.
const ComponentRow kComponentRows[] = {
    {"image_register", image_register},
    {"pane_register", pane_register},
    {"composite_register", composite_register},
    {"combinator_register", combinator_register},
    {"row_register", row_register},
    {"column_register", column_register},
    {"dragable_register", dragable_register},
    {"centerer_register", centerer_register},
    {"wrapper_register", wrapper_register},
    {"draw_register", draw_register},
    {"node_register", node_register},
    {"bitmap_register", bitmap_register},
    {"picture_register", picture_register},
    {"control_register", control_register},
    {"button_register", button_register},
    {"scrollbar_register", scrollbar_register},
    {"checkbox_register", checkbox_register},
    {"radiobuttonlist_register", radiobuttonlist_register},
    {"listselector_register", listselector_register},
    {"textpane_register", textpane_register},
    {"popup_register", popup_register},
    {"drawpane_register", drawpane_register},
    {"gauge_register", gauge_register},
    {"textfield_register", textfield_register},
};

// Returned by reference so that the setter can replace it. The span is only a view, so a test's
// array must outlive its use here.
std::span<const ComponentRow>& components_override() {
  static std::span<const ComponentRow> rows;
  return rows;
}

}  // namespace

Value component_class(Value* where, const char* name, Value super, std::initializer_list<const char*> slots) {
  gc_root_add(where);
  Value list = nil;
  // Walked backwards because cons adds at the front: {"images", "drawingRef"} becomes ((images)
  // (drawingRef)). Slot enums such as CompositeSlot count on the order written by the caller.
  for (auto it = std::rbegin(slots); it != std::rend(slots); ++it) {
    Value entry = cons(symbol_intern(*it), nil);
    list = cons(entry, list);
  }
  *where = class_create(symbol_intern(name), super, interp.class_Class, list, nil);
  return *where;
}

std::span<const ComponentRow> components_table() {
  std::span<const ComponentRow> rows = components_override();
  return rows.empty() ? std::span<const ComponentRow>(kComponentRows) : rows;
}

void components_set_table_for_test(std::span<const ComponentRow> rows) { components_override() = rows; }

void components_register() {
  for (const ComponentRow& r : components_table())
    if (r.registrar) r.registrar();
}
