// The demo's windows, one file each.
#pragma once

#include "platform/window.h"

// A window with every control and both scroll bars (0 on failure).
plat::Hwnd demo_controls_window();
