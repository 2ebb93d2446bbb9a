// What a window stores for its program: words and longs (the attribute
// indices and the class's extra bytes), its procedure, a pointer for the
// framework's object, and its text (through messages, so controls answer
// their own).
#include <algorithm>
#include <cstring>

#include "platform/window/internal.h"

namespace plat {
namespace win {

// Maps an index to storage in the window's record: a named index picks a field, and any other
// index is a byte offset into extra, which must pass extra_fits before a byte is touched. Longs
// take 4 bytes and words 2, lowest byte first, so the two kinds of access can overlap. An unknown
// window or a bad offset answers 0, the same as a stored 0. Text takes another path: it is sent as
// messages to the window's procedure.
static bool extra_fits(const WindowRec* w, int index, int size) {
  return index >= 0 && static_cast<size_t>(index) + size <= w->extra.size();
}

// Starts at the highest byte: the bytes 34 12 (hex) give 0x12 and then 0x1234, matching the order
// in which extra_write stores them.
static uint32_t extra_read(const WindowRec* w, int index, int size) {
  uint32_t v = 0;
  for (int i = size - 1; i >= 0; --i) v = (v << 8) | w->extra[index + i];
  return v;
}

static void extra_write(WindowRec* w, int index, int size, uint32_t v) {
  for (int i = 0; i < size; ++i, v >>= 8) w->extra[index + i] = static_cast<uint8_t>(v);
}

}  // namespace win

using namespace win;

LParam window_get_long(Hwnd h, int index) {
  WindowRec* w = get(h);
  if (!w) return 0;
  switch (index) {
    case GWL_WNDPROC:
      return reinterpret_cast<LParam>(w->proc);
    case GWL_STYLE:
      return static_cast<LParam>(w->style);
    case GWL_EXSTYLE:
      return static_cast<LParam>(w->exstyle);
    default:
      // Sign-extended to LParam: four bytes of FF read back as -1.
      return extra_fits(w, index, 4) ? static_cast<int32_t>(extra_read(w, index, 4)) : 0;
  }
}

LParam window_set_long(Hwnd h, int index, LParam value) {
  WindowRec* w = get(h);
  if (!w) return 0;
  LParam old = window_get_long(h, index);
  switch (index) {
    case GWL_WNDPROC:
      // A null procedure is ignored, because deliver calls w->proc without a check; the current
      // one is still returned.
      if (value) w->proc = reinterpret_cast<WndProc>(value);
      break;
    case GWL_STYLE:
      // Whether it is a child (with a parent) or a top-level window (with a
      // framebuffer) is fixed when it is made.
      w->style = (static_cast<uint32_t>(value) & ~uint32_t{WS_CHILD}) | (w->style & WS_CHILD);
      break;
    case GWL_EXSTYLE:
      w->exstyle = static_cast<uint32_t>(value);
      break;
    default:
      if (!extra_fits(w, index, 4)) return 0;
      extra_write(w, index, 4, static_cast<uint32_t>(value));
  }
  return old;
}

uint16_t window_get_word(Hwnd h, int index) {
  WindowRec* w = get(h);
  if (!w) return 0;
  switch (index) {
    case GWW_ID:
      return w->id;
    case GWW_HWNDPARENT:
      return static_cast<uint16_t>(w->parent ? w->parent : w->owner);
    case GWW_HINSTANCE:
      return static_cast<uint16_t>(w->module);
    default:
      return extra_fits(w, index, 2) ? static_cast<uint16_t>(extra_read(w, index, 2)) : 0;
  }
}

uint16_t window_set_word(Hwnd h, int index, uint16_t value) {
  WindowRec* w = get(h);
  if (!w) return 0;
  uint16_t old = window_get_word(h, index);
  if (index == GWW_ID) {
    w->id = value;
  } else if (extra_fits(w, index, 2)) {
    extra_write(w, index, 2, value);
  } else {
    // Parent and module can be read as words but not set: their indices are negative and end here.
    return 0;
  }
  return old;
}

WndProc window_get_proc(Hwnd h) {
  WindowRec* w = get(h);
  return w ? w->proc : nullptr;
}

WndProc window_set_proc(Hwnd h, WndProc proc) {
  WindowRec* w = get(h);
  if (!w || !proc) return nullptr;
  WndProc old = w->proc;
  w->proc = proc;
  return old;
}

void* window_user_data(Hwnd h) {
  WindowRec* w = get(h);
  return w ? w->user : nullptr;
}

bool window_set_user_data(Hwnd h, void* data) {
  WindowRec* w = get(h);
  if (!w) return false;
  w->user = data;
  return true;
}

uint32_t window_get_module(Hwnd h) {
  WindowRec* w = get(h);
  return w ? w->module : 0;
}

bool window_set_text(Hwnd h, const std::string& text) {
  if (!get(h)) return false;
  return msg_send(h, WM_SETTEXT, 0, reinterpret_cast<LParam>(text.c_str())) != 0;
}

int window_get_text_length(Hwnd h) {
  if (!get(h)) return 0;
  return static_cast<int>(msg_send(h, WM_GETTEXTLENGTH, 0, 0));
}

std::string window_get_text(Hwnd h) {
  int n = window_get_text_length(h);
  if (n <= 0) return {};
  // Capped so that the size with its NUL, at most 0xFFFF, fits a 16-bit count.
  n = std::min(n, 0xFFFE);
  std::string buf(static_cast<size_t>(n) + 1, '\0');
  LResult got = msg_send(h, WM_GETTEXT, static_cast<WParam>(n + 1), reinterpret_cast<LParam>(buf.data()));
  // The procedure may copy less than it announced or answer out of range, so its count is held
  // between 0 and n; this also drops the spare NUL.
  buf.resize(static_cast<size_t>(std::clamp<LResult>(got, 0, n)));
  return buf;
}

}  // namespace plat
