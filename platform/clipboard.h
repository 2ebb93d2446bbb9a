// The clipboard: one piece of text (CF_TEXT, code-page bytes with CR LF
// line ends) that windows share. A window opens it, empties it to become
// its owner and puts text on it, or reads what is there, then closes it;
// while one window holds it open, no other can open it. The text itself is
// kept by the backend, so it can reach other programs.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/window.h"

namespace plat {

constexpr unsigned CF_TEXT = 1;

// Fails while another window holds it open; opening it again from the
// window that holds it succeeds.
bool clipboard_open(Hwnd owner);
bool clipboard_close();
// Drops what the clipboard holds; only while open.
bool clipboard_empty();
// Puts text on it (up to its first NUL, which ends CF_TEXT); only while open.
bool clipboard_set_text(std::string_view bytes);
// The text up to its NUL; nothing when there is none or the clipboard is
// not open.
std::optional<std::string> clipboard_get_text();
// Whether text is there; the clipboard need not be open.
bool clipboard_has_text();
// Forgets who holds it open (the window system's reset does this).
void clipboard_reset();

}  // namespace plat
