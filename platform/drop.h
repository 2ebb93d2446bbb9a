// Files dragged from other programs and dropped on a window that accepts
// them. The window gets WM_DROPFILES with a drop handle in the word
// parameter; it reads the paths through the handle and then frees it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/window.h"

namespace plat {

// Answers false for a bad handle.
bool window_accept_files(Hwnd h, bool accept);
int drop_file_count(uint32_t drop);  // -1 for a bad handle
// The path of file i (POSIX, in the code page); empty when out of range.
std::string drop_query_file(uint32_t drop, int i);
// Where the files were let go, in the client coordinates of the window
// that got them; true when that is inside its client area.
bool drop_query_point(uint32_t drop, Point* client);
bool drop_finish(uint32_t drop);
int drop_live_count();

}  // namespace plat
