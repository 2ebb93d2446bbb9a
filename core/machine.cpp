#include "core/machine.h"

#include "core/gc.h"

void vm_reset() {
  interp.data_top = 0;
  interp.return_top = 0;
  if (interp.data_stack) interp.data_stack[0] = nil;
  interp.vm_env = nil;
  interp.vm_proc = nil;
  interp.vm_ip = 0;
  interp.vm_frame = 0;
}

void vm_roots_init() {
  gc_root_add(&interp.vm_env);
  gc_root_add(&interp.vm_proc);
}
