// The clipboard's open state lives here; the text lives in the backend.
#include "platform/clipboard.h"

namespace plat {
namespace {

// While open, an owner of 0 means it was opened without a window.
struct Holder {
  bool open = false;
  Hwnd owner = 0;
};

Holder& holder() {
  static Holder h;
  return h;
}

// A window destroyed while holding the clipboard open does not keep it.
bool held_by_other(Hwnd owner) {
  const Holder& h = holder();
  if (!h.open || h.owner == owner) return false;
  // A holder without a window cannot be found dead, so it blocks other owners until a close or a
  // reset.
  return h.owner == 0 || window_is(h.owner);
}

}  // namespace

bool clipboard_open(Hwnd owner) {
  if (owner && !window_is(owner)) return false;
  if (held_by_other(owner)) return false;
  // Also takes over from a destroyed holder. Opens are not counted: after two opens by one window,
  // a single close ends the hold.
  holder() = Holder{true, owner};
  return true;
}

bool clipboard_close() {
  if (!holder().open) return false;
  holder() = Holder{};
  return true;
}

bool clipboard_empty() {
  if (!holder().open) return false;
  // No value means no text at all, which differs from an empty text.
  window_backend().clipboard_set(std::nullopt);
  return true;
}

bool clipboard_set_text(std::string_view bytes) {
  if (!holder().open) return false;
  // "ab\0cd" is stored as "ab" and one NUL; without a NUL, find gives npos and the whole text is
  // taken.
  std::string cf(bytes.substr(0, bytes.find('\0')));
  cf.push_back('\0');
  window_backend().clipboard_set(std::move(cf));
  return true;
}

std::optional<std::string> clipboard_get_text() {
  if (!holder().open) return std::nullopt;
  std::optional<std::string> cf = window_backend().clipboard_get();
  if (!cf) return std::nullopt;
  size_t nul = cf->find('\0');
  if (nul != std::string::npos) cf->resize(nul);
  return cf;
}

bool clipboard_has_text() { return window_backend().clipboard_has_text(); }

void clipboard_reset() { holder() = Holder{}; }

}  // namespace plat
