// The message box icons (private to platform/dialogs).
#pragma once

#include <cstdint>

#include "platform/gdi.h"
#include "platform/window.h"

namespace plat::dlg {

// The icon of a message box style (MB_ICONHAND ... MB_ICONASTERISK), 32x32
// pixels with its top-left corner at `at`; nothing for no icon.
void draw_message_icon(uint32_t dc, unsigned style, Point at);
bool has_message_icon(unsigned style);

}  // namespace plat::dlg
