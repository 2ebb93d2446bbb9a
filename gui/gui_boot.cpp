/*
 * Adds window_module_init to the boot steps instead of running it here.
 */
#include "gui/gui_boot.h"

#include "core/hooks.h"
#include "gui/windows/window_module.h"

void gui_boot_register() { boot_step_add(kBootWindows, window_module_init); }
