// What an abort out of a window's event code leaves behind: a held mouse
// capture (the one a press in a client area takes too) would keep every
// click going to that window.
#include "gui/windows/window_abort.h"

#include "platform/window.h"

void window_abort_step() { plat::window_release_capture(); }
