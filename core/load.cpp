/*
 * Runs one read and evaluate loop over three sources: a named file, the standard input and
 * whatever port is current. The loop takes no port, so a caller that wants another source makes it
 * the current input port first. Loading a file also closes its port and puts the former one back.
 */
#include "core/load.h"

#include <string>

#include "core/classes.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/format.h"
#include "core/output.h"
#include "core/portfns.h"
#include "core/printer.h"
#include "core/reader.h"
#include "core/strings.h"
#include "core/symbols.h"

namespace {

// The characters of a file name given as a String (or a symbol).
std::string load_name_text(Value name) {
  if (is_symbol(name)) name = symbol_name(name);
  return is_string(name) ? std::string(string_chars(name), string_length(name)) : std::string();
}

Value load_open(Value name) {
  if (!interp.hooks.file_open_read) error_signal("read", kErrCannotOpenFile, name);
  return interp.hooks.file_open_read(name);
}

// Reads and evaluates up to the end of the current input port.
void load_loop(Value (*read)(), bool print) {
  for (;;) {
    Value x = read();
    // Only the marker itself ends the loop; an expression whose value is nil does not.
    if (x == interp.eof_marker) return;
    Value v = eval(x, nil);
    if (print) printer_print_line(v);
  }
}

}  // namespace

Value load_file(Value name, Value print) {
  output_puts(msg::kLoading);
  printer_print_line(name);
  Value port = load_open(name);
  Value saved = input_current_port();
  // From here reader_read takes its text from the file, so the former port had to be fetched
  // before this line.
  set_symbol_value(interp.sym_InputPort, port, nil);
  load_loop(reader_read, !is_nil(print));
  object_send0(port, interp.sym_close);
  set_symbol_value(interp.sym_InputPort, saved, nil);
  std::string text = load_name_text(name);
  output_puts(format_message(msg::kLoaded, text.c_str()));
  return nil;
}

void eval_buffer() {
  input_set_port(symbol_value(interp.sym_StandardInput));
  output_puts(msg::kEvalBuffer);
  load_loop(reader_read, true);
}

void eval_all_input() { load_loop(reader_builtin_read, true); }

// The count is on top of the stack, with the arguments below it, the last one first. For a file
// and a print flag the pops give 2, the flag, then the name.
Value load_builtin(NativeSelf) {
  Value count = data_pop();
  // A count that is no small integer becomes -1 and so ends in the argument count error.
  int n = is_small(count) ? small(count) : -1;
  Value print = nil;
  if (n == 2) {
    print = data_pop();
  } else if (n != 1) {
    error_signal("load", kErrWrongArgCount, count);
  }
  Value name = data_pop();
  return load_file(name, print);
}
