// The two standard consoles: the input console reads the Input window's
// text, the output console writes into the Output window.
#include "core/classes.h"
#include "core/console.h"
#include "core/errors.h"
#include "core/host.h"
#include "core/output.h"
#include "core/portfns.h"
#include "core/register.h"
#include "core/strings.h"
#include "library/ports/ports.h"

namespace {

// There may be no host; the callers below then read the end and put nothing back.
ConsoleInput* console_text() { return interp.host ? &interp.host->console_input() : nullptr; }

int console_next() {
  // The mask brings an end reported as -1 to 0xFF, the same value that stands for a missing
  // console. A character with code 0xFF therefore cannot be told from the end.
  ConsoleInput* in = console_text();
  return in ? in->getc() & 0xFF : 0xFF;
}

// Steps the Input window back; the end is never put back.
void console_back(int c) {
  ConsoleInput* in = console_text();
  // The window only moves its position back and is not given the character, so c serves just to
  // recognise the end.
  if (in && (c & 0xFF) != 0xFF) in->ungetc();
}

// The table: what the reader and the printer call.
int console_fn_getc(Value port) {
  // The selector passed to the check names the operation to report if the port cannot be read.
  port_check_read(port, interp.sel_getc);
  return console_next();
}

// The port is not checked here, unlike in the other table functions.
void console_fn_ungetc(Value, Value c) { console_back(port_char_arg(c)); }

void console_fn_puts(Value port, std::string_view text) {
  port_check_write(port, interp.sel_puts);
  terminal_puts(text);
}

void console_fn_putc(Value port, Value c) {
  port_check_write(port, interp.sel_putc);
  // The character is passed as a view of length one, since ch has no terminating zero.
  char ch = static_cast<char>(port_char_arg(c));
  terminal_puts(std::string_view(&ch, 1));
}

// Reading a line is refused on a console: a readable port passes the check and then gets the
// not-implemented error. port_fail does not return, so no value is needed.
Value console_fn_gets(Value port) {
  port_check_read(port, interp.sel_gets);
  port_fail(port, msg::kNotImplemented, interp.sel_gets);
}

// The methods, as Zub code sends them.
Value console_getc(Value port) {
  port_check_read(port, interp.sel_getc);
  // Zub code gets the byte through port_signed_char, whereas the table function hands the reader
  // the plain value from 0 to 255.
  return port_signed_char(console_next());
}

// Like the other methods that write or put back, answers the port itself.
Value console_ungetc(Value port, Value c) {
  console_back(port_char_arg(c));
  return port;
}

Value console_puts(Value port, Value s) {
  port_check_write(port, interp.sel_puts);
  // The port is checked before the argument, so a port that cannot be written is reported first.
  if (!is_string(s)) error_signal("puts", kErrNotString, s);
  terminal_puts(std::string_view(string_chars(s), string_length(s)));
  return port;
}

Value console_putc(Value port, Value c) {
  console_fn_putc(port, c);
  return port;
}

// Registered with two arguments, but the second is ignored.
Value console_gets(Value port, Value) { return console_fn_gets(port); }

// No third console can be made.
Value console_make_instance(NativeSelf) {
  error_signal(interp.class_Console, ErrorMessage[kErrNoInstances], nil);
}

}  // namespace

// native_erase drops the function types, so each place must receive a function with exactly the
// signature its callers use. These take C++ types such as string_view, which is why the methods
// for Zub code are separate functions.
void console_fill_table(Value cls) {
  port_table_set(cls, kPortGetc, native_erase(console_fn_getc));
  port_table_set(cls, kPortUngetc, native_erase(console_fn_ungetc));
  port_table_set(cls, kPortPuts, native_erase(console_fn_puts));
  port_table_set(cls, kPortGets, native_erase(console_fn_gets));
  port_table_set(cls, kPortPutc, native_erase(console_fn_putc));
}

void console_register_methods() {
  // Registered on the class of Console, because make-instance is sent to the class; the rows below
  // go on Console for its instances.
  register_method(interp.class_ConsoleClass, NATIVE_ROW("make-instance", kSubrN, console_make_instance));
  const NativeRow methods[] = {
      NATIVE_ROW("getc", kSubr1, console_getc),
      NATIVE_ROW("ungetc", kSubr2, console_ungetc),
      NATIVE_ROW("putc", kSubr2, console_putc),
      NATIVE_ROW("puts", kSubr2, console_puts),
      NATIVE_ROW("gets", kSubr2, console_gets),
  };
  register_methods(interp.class_Console, methods);
}
