// Cursor shapes and beeps: the things a program asks of the machine rather
// than of its windows, passed to the backend (which a headless run records).
#include "platform/window/internal.h"

namespace plat {
namespace win {

static const int kSystemCursors[] = {IDC_ARROW,    IDC_IBEAM,    IDC_WAIT,     IDC_CROSS,
                                     IDC_UPARROW,  IDC_SIZE,     IDC_ICON,     IDC_SIZENWSE,
                                     IDC_SIZENESW, IDC_SIZEWE,   IDC_SIZENS,   IDC_HELP};

}  // namespace win

using namespace win;

// A system cursor's handle is its id: there is one of each.
uint32_t cursor_load(uint32_t module, int id) {
  if (module != 0) return 0;
  for (int c : kSystemCursors)
    if (c == id) return static_cast<uint32_t>(id);
  return 0;
}

uint32_t cursor_set(uint32_t cursor) {
  State& s = state();
  uint32_t old = s.cursor_handle;
  s.cursor_handle = cursor;
  input_show_cursor(static_cast<int>(cursor));
  return old;
}

uint32_t cursor_get() { return state().cursor_handle; }

void message_beep(unsigned type) { backend().beep(type); }

}  // namespace plat
