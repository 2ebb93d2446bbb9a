// The machine's data and return stacks and registers.
#pragma once

#include "core/state.h"

// Empties both stacks and clears the frame, environment, current procedure
// and instruction registers.
void vm_reset();

// Registers the environment and current-procedure registers as roots.
void vm_roots_init();
