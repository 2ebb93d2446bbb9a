/*
 * Starts the window layer by running its registrations in a fixed order; the selectors come first
 * because the next step already uses one to set *windows* to nil.
 */
#include "gui/windows/window_module.h"

#include "core/hooks.h"
#include "core/symbols.h"
#include "gui/components/components.h"
#include "gui/dialog_builtins.h"
#include "gui/gui_state.h"
#include "gui/windows/window.h"
#include "gui/windows/window_abort.h"

void window_module_init() {
  gui_selectors_intern();
  symbol_set_value(gui_sel().windows, nil);
  components_register();

  // The window classes and their methods.
  window_register();
  abort_step_add(kAbortStepWindows, window_abort_step);

  // The dialog builtins.
  dialog_builtins_register();
}
