// The native stack of the interpreter's thread.
#pragma once

#include <cstdint>

// Records the thread's stack: its base (highest address) for the collector's
// scan and its usable limit for the overflow checks.
void stack_bounds_init();

// Room kept below the limit for the error path.
inline constexpr uintptr_t kStackMargin = 256 * 1024;

// Whether the native stack is nearly exhausted.
bool stack_low();
