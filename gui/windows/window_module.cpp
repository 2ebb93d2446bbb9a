#include "gui/windows/window_module.h"

#include "core/symbols.h"
#include "gui/components/components.h"
#include "gui/gui_state.h"

void window_module_init() {
  gui_selectors_intern();
  symbol_set_value(gui_sel().windows, nil);
  components_register();

  // The window classes and their methods.

  // The dialog builtins.

}
