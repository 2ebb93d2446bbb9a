// The native stack of the interpreter's thread.
#pragma once

#include <cstdint>

#include "core/state.h"

// Records the thread's stack: its base (highest address) for the collector's
// scan and its usable limit for the overflow checks.
void native_stack_init();

// Room kept below the limit for the error path.
inline constexpr uintptr_t kNativeStackMargin = 256 * 1024;

// Whether the native stack is nearly exhausted.
inline bool native_stack_low() {
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  return here < interp.cstack_limit && interp.cstack_limit != 0;
}
