// *windows*: the windows initialised and not disposed, newest first. Its
// symbol is a root of the gui state.
#include "core/memory.h"
#include "core/symbols.h"
#include "gui/gui_state.h"
#include "gui/windows/window.h"
#include "library/lists/lists.h"

Value windows_list() { return symbol_value(gui_sel().windows); }

void windows_push(Value w) {
  Value list = cons(w, windows_list());
  symbol_set_value(gui_sel().windows, list);
}

void windows_remove(Value w) { symbol_set_value(gui_sel().windows, list_delq(w, windows_list())); }
