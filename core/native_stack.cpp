/*
 * Asks the threads library for the current thread's stack area and stores its top and limit in
 * interp, where native_stack_low reads the limit.
 */
#include "core/native_stack.h"

#include <pthread.h>

#include "core/state.h"

void native_stack_init() {
  pthread_attr_t attr;
  void* addr = nullptr;
  size_t size = 0;
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstack(&attr, &addr, &size);
    pthread_attr_destroy(&attr);
  }
  uintptr_t here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  if (addr == nullptr || size == 0) {
    // Unknown bounds: assume a small stack around the current frame.
    interp.cstack_base = here + 64 * 1024;
    interp.cstack_limit = here - 1024 * 1024 + kNativeStackMargin;
    return;
  }
  uintptr_t lo = reinterpret_cast<uintptr_t>(addr);
  interp.cstack_base = lo + size;
  // The stack grows downward, so the reserve for the error path sits at its low end.
  interp.cstack_limit = lo + kNativeStackMargin;
}
