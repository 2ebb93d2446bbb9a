// Reaching a dialog's controls by id: their text, their text as a number,
// and the check state of buttons.
#include <charconv>

#include "platform/dialogs/internal.h"

namespace plat {

Hwnd dialog_item(Hwnd dlg, int id) {
  // Refused before the cast, which would otherwise wrap: 0x10001 would become 1 and reach another
  // control.
  if (id < 0 || id > 0xFFFF) return 0;
  return window_child_by_id(dlg, static_cast<uint16_t>(id));
}

bool dialog_set_item_text(Hwnd dlg, int id, const std::string& text) {
  Hwnd c = dialog_item(dlg, id);
  return c && window_set_text(c, text);
}

std::string dialog_get_item_text(Hwnd dlg, int id) {
  Hwnd c = dialog_item(dlg, id);
  return c ? window_get_text(c) : std::string();
}

bool dialog_set_item_int(Hwnd dlg, int id, int value, bool is_signed) {
  // Numbers are 16-bit words, shown signed or not.
  int v = is_signed ? static_cast<int16_t>(value) : static_cast<uint16_t>(value);
  // The same word reads two ways: 65535 signed is written as "-1", and -1 unsigned as "65535".
  return dialog_set_item_text(dlg, id, std::to_string(v));
}

// Every failure answers 0, so only `ok` tells it from a field that holds 0.
int dialog_get_item_int(Hwnd dlg, int id, bool* ok, bool is_signed) {
  if (ok) *ok = false;
  std::string text = dialog_get_item_text(dlg, id);
  size_t a = text.find_first_not_of(' ');
  size_t b = text.find_last_not_of(' ');
  // A missing control ends here too, since its text comes back empty.
  if (a == std::string::npos) return 0;
  const char* first = text.data() + a;
  const char* last = text.data() + b + 1;
  if (*first == '+') ++first;  // from_chars takes a minus sign only
  long v = 0;
  auto [end, err] = std::from_chars(first, last, v);
  // The whole trimmed text must be a number: "12a" stops early and fails.
  if (err != std::errc() || end != last) return 0;
  long lo = is_signed ? -32768 : 0, hi = is_signed ? 32767 : 65535;
  // Out-of-range values fail instead of wrapping as they do when set: "40000" passes unsigned but
  // not signed.
  if (v < lo || v > hi) return 0;
  if (ok) *ok = true;
  return static_cast<int>(v);
}

bool dialog_check_button(Hwnd dlg, int id, unsigned check) {
  Hwnd c = dialog_item(dlg, id);
  if (!c) return false;
  msg_send(c, BM_SETCHECK, check);
  return true;
}

unsigned dialog_is_button_checked(Hwnd dlg, int id) {
  Hwnd c = dialog_item(dlg, id);
  return c ? static_cast<unsigned>(msg_send(c, BM_GETCHECK)) : 0;
}

bool dialog_check_radio(Hwnd dlg, int first, int last, int check) {
  if (!window_is(dlg)) return false;
  // Ids without a control are skipped; a `check` outside the range clears the whole group.
  for (int id = first; id <= last; ++id) dialog_check_button(dlg, id, id == check ? 1 : 0);
  return true;
}

LResult dialog_send_item_message(Hwnd dlg, int id, uint32_t msg, WParam wp, LParam lp) {
  Hwnd c = dialog_item(dlg, id);
  // 0 may be the control's own answer or mean there is none.
  return c ? msg_send(c, msg, wp, lp) : 0;
}

}  // namespace plat
