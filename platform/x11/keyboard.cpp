// Keys from X: the input method (dead keys and compose give their
// character), characters into the code page, virtual keys, and the
// modifiers and lock toggles as the server has them.
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "platform/ansi.h"
#include "platform/window.h"
#include "platform/x11/x11_backend.h"

namespace plat {

using Kind = BackendEvent::Kind;

static const struct {
  unsigned mask;
  uint16_t vk;
} kModifierKeys[] = {{ShiftMask, VK_SHIFT}, {ControlMask, VK_CONTROL}, {Mod1Mask, VK_MENU}};

// Caps Lock, Num Lock, Scroll Lock: bit i of locks_ and lock_index_.
static const uint16_t kLockVk[3] = {VK_CAPITAL, VK_NUMLOCK, VK_SCROLL};

// The program's own locale is left alone (numbers must not follow it); the
// input method of that locale still composes the code page's letters. An
// input method the user's settings name may refuse it: then our own.
void X11Backend::open_input_method() {
  for (const char* modifiers : {"", "@im=none"}) {
    XSetLocaleModifiers(modifiers);
    if ((im_ = XOpenIM(dpy_, nullptr, nullptr, nullptr))) return;
  }
}

// The modifiers the program knows of follow the ones X says are held, so a
// Shift pressed before our window had the focus still counts.
void X11Backend::sync_modifiers(unsigned state, unsigned long xtime) {
  for (unsigned i = 0; i < 3; ++i) {
    bool want = (state & kModifierKeys[i].mask) != 0, have = (held_ >> i) & 1;
    if (want == have) continue;
    BackendEvent e;
    e.kind = want ? Kind::key_down : Kind::key_up;
    e.vk = kModifierKeys[i].vk;
    held_ ^= 1u << i;
    emit(e, xtime);
  }
  // Without the keyboard extension the event's own Lock bit is all we have.
  if (xkb_event_ < 0 && ((state & LockMask) != 0) != (locks_ & 1)) sync_locks(locks_ ^ 1);
}

void X11Backend::note_modifier(uint16_t vk, bool press) {
  for (unsigned i = 0; i < 3; ++i)
    if (kModifierKeys[i].vk == vk) held_ = press ? (held_ | (1u << i)) : (held_ & ~(1u << i));
}

void X11Backend::note_lock(uint16_t vk) {
  for (unsigned i = 0; i < 3; ++i)
    if (kLockVk[i] == vk) locks_ ^= 1u << i;
}

// The toggles follow the server's indicators: a lock turned on or off
// while we were not looking reaches the program as a press of its key.
// Without the extension, `indicators` holds our own bits.
void X11Backend::sync_locks(unsigned indicators) {
  for (unsigned i = 0; i < 3; ++i) {
    unsigned bit = xkb_event_ < 0 ? 1u << i : lock_index_[i];
    if (!bit || ((indicators & bit) != 0) == ((locks_ >> i) & 1)) continue;
    BackendEvent e;
    e.kind = Kind::key_down;
    e.vk = kLockVk[i];
    emit(e, 0);
    e.kind = Kind::key_up;
    emit(e, 0);
    locks_ ^= 1u << i;
  }
}

// What a key typed, in the code page. A character the code page lacks is
// refused with a beep.
static std::string x11_typed(const char* utf8, int n, bool* refused) {
  std::string out;
  for (int i = 0; i < n;) {
    int j = i + 1;
    while (j < n && (static_cast<unsigned char>(utf8[j]) & 0xC0) == 0x80) ++j;
    std::string_view one(utf8 + i, static_cast<size_t>(j - i));
    std::string b = ansi_from_utf8(one);
    if (b.size() == 1 && ansi_to_utf8(b) == one)
      out += b;
    else
      *refused = true;
    i = j;
  }
  return out;
}

// Keys that type what our keyboard layout says they type are keys; any
// other character arrives as a character of its own, so the program sees
// what the user's layout typed.
void X11Backend::on_key(XKeyEvent& ev, bool press) {
  unsigned code = ev.keycode & 0xFF;
  BackendEvent e;
  if (!press) {
    if (!keys_down_[code]) return;
    e.kind = Kind::key_up;
    e.vk = keys_down_[code];
    keys_down_[code] = 0;
    note_modifier(e.vk, false);
    return emit(e, ev.time);
  }
  char buf[64];
  KeySym sym = NoSymbol;
  std::string typed;
  bool refused = false;
  Shown* s = find(ev.window);
  if (s && s->ic) {
    Status st = 0;
    int n = Xutf8LookupString(s->ic, &ev, buf, sizeof buf, &sym, &st);
    if (st == XLookupNone || st == XBufferOverflow) return;
    if (st == XLookupChars) sym = NoSymbol;
    if (st != XLookupKeySym) typed = x11_typed(buf, n, &refused);
  } else {
    int n = XLookupString(&ev, buf, sizeof buf, &sym, nullptr);
    uint8_t ch = x11_keysym_to_ansi(sym);
    if ((ev.state & ControlMask) && n == 1) ch = static_cast<uint8_t>(buf[0]);
    if (ch) typed.assign(1, static_cast<char>(ch));
  }
  e.kind = Kind::key_down;
  uint16_t special = x11_special_vk(sym);
  if (special == VK_SHIFT || special == VK_CONTROL || special == VK_MENU)
    note_modifier(special, true);
  else
    sync_modifiers(ev.state, ev.time);
  if (uint16_t vk = special) {
    e.vk = vk;
    keys_down_[code] = vk;
    emit(e, ev.time);
    note_lock(vk);
    unsigned state = 0;  // the server's word on it, should it differ
    if (xkb_event_ >= 0 && (vk == VK_CAPITAL || vk == VK_NUMLOCK || vk == VK_SCROLL) &&
        XkbGetIndicatorState(dpy_, XkbUseCoreKbd, &state) == Success)
      sync_locks(state);
    return;
  }
  if (refused) XBell(dpy_, 0);
  auto ch = typed.empty() ? uint8_t{0} : static_cast<uint8_t>(typed[0]);
  bool ctrl = (ev.state & ControlMask) != 0;
  unsigned long levels[4];
  for (int i = 0; i < 4; ++i) levels[i] = XLookupKeysym(&ev, i);
  uint16_t vk = sym == NoSymbol ? 0 : x11_levels_vk(levels, 4);
  size_t rest = 0;
  if (vk) {
    bool shift = (ev.state & ShiftMask) != 0;
    if ((ev.state & LockMask) && vk >= 'A' && vk <= 'Z') shift = !shift;
    bool same = ch && key_scan(ch) == static_cast<int16_t>(vk | (shift ? 0x100 : 0));
    if (same || ctrl || !ch || (ev.state & Mod1Mask)) {
      e.vk = vk;
      keys_down_[code] = vk;
      emit(e, ev.time);
      rest = 1;  // the layer makes the key's own character
    }
  }
  for (size_t i = rest; i < typed.size(); ++i) {
    BackendEvent c;
    c.kind = Kind::key_char;
    c.ch = static_cast<uint8_t>(typed[i]);
    emit(c, ev.time);
  }
}

}  // namespace plat
