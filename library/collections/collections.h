// The collections module's registration: the methods of Dictionary, Bag and
// Set, then the system object (which registers the search paths).
#pragma once

void collections_init();
