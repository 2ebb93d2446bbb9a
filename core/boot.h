// The bootstrap: the first classes, the markers and the core symbols, then
// every module's registration, in a fixed order.
#pragma once

void boot_init();
