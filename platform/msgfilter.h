// A program's look at the messages the layer's own modal loops take (menus,
// dialogs and message boxes), which never reach its message loop: the way
// F1 on a highlighted menu item reaches the program.
#pragma once

#include <functional>

#include "platform/window.h"

namespace plat {

// Which loop took the message.
enum : int { MSGF_DIALOGBOX = 0, MSGF_MESSAGEBOX = 1, MSGF_MENU = 2 };

// The filter sees each message with its loop's code; answering true
// swallows it. nullptr removes it.
using MsgFilter = std::function<bool(const Msg& msg, int code)>;
void msg_set_filter(MsgFilter filter);

// For the modal loops: true when the filter swallowed the message.
bool msg_call_filter(const Msg& msg, int code);

}  // namespace plat
