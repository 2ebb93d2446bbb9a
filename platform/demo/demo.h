// The demo's windows and dialog, on the window framework, one file each.
#pragma once

#include <string>

#include "platform/framework.h"

// A window with every control and both scroll bars, owned by `owner`.
plat::TWindow* demo_controls_window(plat::TWindowsObject* owner);

// The dialog with a control of each kind, run modally; its "Message" button
// opens a message box, its "File Open" button the file dialog. Answers the
// dialog's result.
int demo_dialog(plat::TWindowsObject* owner);
// Headless: a responder for the dialog, its file dialog and its message box
// that writes base_dialog.png, base_fileopen.png and base_msgbox.png and
// answers them by keys; `ok`
// turns false when a snapshot cannot be written.
void demo_dialog_responder(const std::string& base, bool* ok);
