// The pane's side of a TextPort: reads from the pane's charpos through the
// control's raw text (a line break is CR then LF), writes at the caret with
// every lone LF made CR LF. The text is read in place and never kept across
// a call that can reach the control. A pane whose control is gone reads as
// empty and refuses writes.
#include <string>
#include <string_view>

#include "core/errors.h"
#include "core/hooks.h"
#include "core/state.h"
#include "core/strings.h"
#include "gui/gui_state.h"
#include "gui/textpanes/editctl.h"
#include "gui/textpanes/textpane.h"
#include "platform/edit.h"

using namespace plat;

namespace {

constexpr int kEnd = 0xFF;

// Every LF not right after a CR (in the text so far, `before` the last
// byte ahead of it) becomes CR LF.
void append_lf_as_crlf(std::string& out, std::string_view text, char before) {
  for (char ch : text) {
    if (ch == '\n' && before != '\r') out += '\r';
    out += ch;
    before = ch;
  }
}

std::string crlf_as_lf(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i)
    if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
  return out;
}

int textport_pane_getc(Value pane) {
  EditCtl* c = textpane_control(pane);
  if (!c) return kEnd;
  int p = geom_s16(image_slot(pane, kTextPaneCharpos)), e = geom_s16(image_slot(pane, kTextPaneCharend));
  std::string_view text = edit_text(c->HWindow);
  if (p >= static_cast<int>(text.size()) || (e != 0 && p > e)) return kEnd;
  if (p < 0) p = 0;
  if (p >= static_cast<int>(text.size())) return kEnd;
  int byte = static_cast<uint8_t>(text[static_cast<size_t>(p)]);
  if (byte != kEnd) image_slot_set(pane, kTextPaneCharpos, make_small(static_cast<int16_t>(p + 1)));
  return byte;
}

void textport_pane_ungetc(Value pane, int) {
  EditCtl* c = textpane_control(pane);
  if (!c) return;
  int p = geom_s16(image_slot(pane, kTextPaneCharpos));
  if (p > 0 && p <= static_cast<int>(edit_text_length(c->HWindow)))
    image_slot_set(pane, kTextPaneCharpos, make_small(static_cast<int16_t>(p - 1)));
}

std::string textport_pane_get_string_all(Value pane) {
  EditCtl* c = textpane_control(pane);
  return c ? crlf_as_lf(edit_text(c->HWindow)) : std::string();
}

std::string textport_pane_get_string_selection(Value pane) {
  EditCtl* c = textpane_control(pane);
  uint32_t start = 0, end = 0;
  if (!c || !edit_get_sel(c->HWindow, &start, &end)) return {};
  return crlf_as_lf(edit_text(c->HWindow).substr(start, end - start));
}

// The chunk replaces the selection, the caret after it; a text that would
// not fit the control goes in not at all.
void textport_pane_insert(Value pane, const std::string& chunk, const char* who) {
  EditCtl* c = textpane_control_checked(pane);
  uint32_t start = 0, end = 0;
  edit_get_sel(c->HWindow, &start, &end);
  if (edit_text_length(c->HWindow) - (end - start) + chunk.size() > kEditCtlLimit)
    error_signal(who, kErrStringTooLong, nil);
  c->Insert(chunk);
  uint32_t caret = start + static_cast<uint32_t>(chunk.size());
  edit_set_sel(c->HWindow, caret, caret);
}

void textport_pane_puts(Value pane, std::string_view text) {
  std::string chunk;
  append_lf_as_crlf(chunk, text, '\0');
  textport_pane_insert(pane, chunk, "puts");
}

void textport_pane_putc(Value pane, int ch) {
  textport_pane_insert(pane, ch == '\n' ? std::string("\r\n") : std::string(1, static_cast<char>(ch)), "putc");
}

void textport_pane_set_content(Value pane, Value strings) {
  if (!is_pair(strings)) error_signal("setContent", kErrNotList, pane);
  std::string text;
  for (Value l = strings; is_pair(l); l = cdr(l)) {
    Value s = car(l);
    if (!is_string(s)) error_signal("setContent", kErrNotString, s);
    append_lf_as_crlf(text, std::string_view(string_chars(s), string_length(s)), text.empty() ? '\0' : text.back());
    if (text.size() > kEditCtlLimit) error_signal("setContent", kErrStringTooLong, nil);
  }
  EditCtl* c = textpane_control_checked(pane);
  editctl_clear(c);
  editctl_set_text(c, text);
}

}  // namespace

void textport_pane_register() {
  TextPaneOps ops;
  ops.getc = textport_pane_getc;
  ops.ungetc = textport_pane_ungetc;
  ops.puts = textport_pane_puts;
  ops.putc = textport_pane_putc;
  ops.get_string_all = textport_pane_get_string_all;
  ops.get_string_selection = textport_pane_get_string_selection;
  ops.set_content = textport_pane_set_content;
  hook_set(interp.hooks.pane_ops, ops, "pane_ops");
}
