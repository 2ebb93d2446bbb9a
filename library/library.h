// The library's registration routines, handed to the bootstrap.
#pragma once

// Tells the bootstrap which routine of the library runs at each of its steps.
// Called once by every program and test host before the start-up.
void library_boot_register();
