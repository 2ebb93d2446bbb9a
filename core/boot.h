// The bootstrap: the first classes, the markers and the core symbols, then
// every module's registration, in a fixed order.
#pragma once

#include "core/hooks.h"  // the steps modules outside the core register at

// Runs the bootstrap, with every registrant of each step at its place.
void boot_init();
