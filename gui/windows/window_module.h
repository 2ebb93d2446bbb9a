// The window module's start, at the bootstrap's windows step: the selectors,
// *windows*, the component classes, the window classes and the dialog
// builtins.
#pragma once

void window_module_init();
