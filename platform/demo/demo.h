// The demo's windows, one file each.
#pragma once

#include <string>

#include "platform/window.h"

// A window with every control and both scroll bars (0 on failure).
plat::Hwnd demo_controls_window();

// The dialog with a control of each kind, run modally; its "Message" button
// opens a message box. Answers the dialog's result.
int demo_dialog(plat::Hwnd owner);
// Headless: runs the dialog and its message box, writes base_dialog.png and
// base_msgbox.png (the screen), and answers them by keys.
bool demo_dialog_snapshots(plat::Hwnd owner, const std::string& base);
