/*
 * Defines the interpreter's single object and rebuilds it in place, keeping only its host.
 */
#include "core/state.h"

#include <cstdlib>

Interp interp;

void interp_reset() {
  for (void* b : interp.blocks) std::free(b);
  Host* host = interp.host;
  interp.~Interp();
  new (&interp) Interp();
  interp.host = host;
}
