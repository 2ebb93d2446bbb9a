// Ports on text panes: the table and methods of TextPort. The pane's own
// operations arrive with the text panes; until then a text port has none.
#include "library/ports/textport.h"

#include "core/classes.h"
#include "core/errors.h"
#include "core/portfns.h"
#include "core/printer.h"
#include "core/register.h"
#include "core/strings.h"
#include "library/ports/ports.h"

namespace {


// The ref slot of a text port holds its pane.
Value textport_pane(Value port) { return slot(port, kPortRef); }

// Answers the hook itself for the caller to call, or reports the operation's name under the port
// when no hook is set. The hooks are read anew at each call, so operations handed over later work
// for ports that already exist.
template <typename F>
F pane_op(Value port, F op, const char* name) {
  if (!op) port_fail(port, msg::kNotImplemented, port_op(name));
  return op;
}

// The table: no checks, the raw pane operations.
int textport_fn_getc(Value port) { return pane_op(port, interp.hooks.pane_ops.getc, "getc")(textport_pane(port)) & 0xFF; }

void textport_fn_ungetc(Value port, Value c) {
  // Tested before pane_op, so putting back the end does nothing even when the pane has no ungetc
  // operation.
  if (port_char_arg(c) == 0xFF) return;  // the end is never put back
  pane_op(port, interp.hooks.pane_ops.ungetc, "ungetc")(textport_pane(port), port_char_arg(c));
}

void textport_fn_puts(Value port, std::string_view text) {
  pane_op(port, interp.hooks.pane_ops.puts, "puts")(textport_pane(port), text);
}

void textport_fn_putc(Value port, Value c) {
  pane_op(port, interp.hooks.pane_ops.putc, "putc")(textport_pane(port), port_char_arg(c));
}

std::string textport_fn_all(Value port) {
  return pane_op(port, interp.hooks.pane_ops.get_string_all, "getStringAll")(textport_pane(port));
}

std::string textport_fn_selection(Value port) {
  return pane_op(port, interp.hooks.pane_ops.get_string_selection, "getStringSelection")(textport_pane(port));
}

// The methods.
Value textport_getc(Value port) {
  port_check_read(port, interp.sel_getc);
  // The table function answers 0 to 255; here 233 becomes -23, and 255, which a pane's -1 was
  // masked to, becomes -1 again.
  return port_signed_char(textport_fn_getc(port));
}

Value textport_ungetc(Value port, Value c) {
  textport_fn_ungetc(port, c);
  return port;
}

// The temporary text is refused whole when no String could hold it.
Value textport_text(Value port, std::string (*get)(Value), const char* name) {
  port_check_read(port, port_op(name));
  std::string text = get(port);
  // A text of 32767 bytes still passes; 32768 is refused.
  if (text.size() >= 32768) error_signal(name, kErrStringTooLong, nil);
  return string_from_cstr(text.c_str());
}

Value textport_get_string_all(Value port) { return textport_text(port, textport_fn_all, "getStringAll"); }

Value textport_get_string_selection(Value port) {
  return textport_text(port, textport_fn_selection, "getStringSelection");
}

// The printed form of any value goes into the pane.
Value textport_puts(Value port, Value x) {
  port_check_write(port, interp.sel_puts);
  printer_buffer_clear();
  printer_prin(x, 1);
  // The print buffer is shared, so the text is copied out before the pane's code runs and could
  // print something itself.
  std::string text(interp.print_buffer);
  textport_fn_puts(port, text);
  return port;
}

Value textport_putc(Value port, Value c) {
  port_check_status(port, interp.sel_putc);
  textport_fn_putc(port, c);
  return port;
}

// The strings go to the pane unexamined. This operation is a method only and has no entry in the
// function table.
Value textport_set_content(Value port, Value strings) {
  port_check_status(port, port_op("setContent"));
  pane_op(port, interp.hooks.pane_ops.set_content, "setContent")(textport_pane(port), strings);
  return port;
}

// Unlike Port's open, this refuses a port that is already open; it must be closed first. Both
// checks come before the slots are written, so a refused open leaves the port as it was.
Value textport_open(Value port, Value mode) {
  if (is_nil(textport_pane(port))) port_fail(port, msg::kNoPane, nil);
  if (slot(port, kPortStatus) == interp.sym_open) port_fail(port, ErrorMessage[kErrPortOpen], nil);
  slot_set(port, kPortStatus, interp.sym_open);
  slot_set(port, kPortMode, mode);
  return port;
}

}  // namespace

Value textport_new(Value pane) {
  Value port = instance_make(interp.class_TextPort, nil);
  // The pane must be in its slot before open is sent, because textport_open refuses a port whose
  // pane is nil. The nil mode then lets the port be both read and written.
  slot_set(port, kPortRef, pane);
  object_send1(port, interp.sym_open, nil);
  return port;
}

// native_erase drops the function's type, so a signature changed here must also change where that
// table entry is called.
void textport_fill_table(Value cls) {
  port_table_set(cls, kPortGetc, native_erase(textport_fn_getc));
  port_table_set(cls, kPortUngetc, native_erase(textport_fn_ungetc));
  port_table_set(cls, kPortGetStringAll, native_erase(textport_fn_all));
  port_table_set(cls, kPortGetStringSelection, native_erase(textport_fn_selection));
  port_table_set(cls, kPortPuts, native_erase(textport_fn_puts));
  port_table_set(cls, kPortPutc, native_erase(textport_fn_putc));
}

// kSubr1 methods take the port alone, kSubr2 ones the port and one argument. Methods not listed,
// such as close and readChar, come from Port; its readChar sends getc and so reaches
// textport_getc.
void textport_register_methods() {
  const NativeRow methods[] = {
      NATIVE_ROW("getc", kSubr1, textport_getc),
      NATIVE_ROW("ungetc", kSubr2, textport_ungetc),
      NATIVE_ROW("getStringAll", kSubr1, textport_get_string_all),
      NATIVE_ROW("getStringSelection", kSubr1, textport_get_string_selection),
      NATIVE_ROW("putc", kSubr2, textport_putc),
      NATIVE_ROW("puts", kSubr2, textport_puts),
      NATIVE_ROW("setContent", kSubr2, textport_set_content),
      NATIVE_ROW("open", kSubr2, textport_open),
  };
  register_methods(interp.class_TextPort, methods);
}
