#include "core/output.h"

#include "core/errors.h"
#include "core/host.h"
#include "core/portfns.h"
#include "core/symbols.h"

// A current output port that is no port is set back to the standard output
// and reported; the text itself still reaches the console.
static void output_bad_port(Value port, std::string_view text) {
  Value standard = is_nil(interp.sym_StandardOutput) ? nil : symbol_value(interp.sym_StandardOutput);
  symbol_set_value(interp.sym_OutputPort, standard);
  auto fn = reinterpret_cast<PortPuts>(port_function(standard, kPortPuts));
  if (fn) {
    fn(standard, text);
  } else {
    terminal_puts(text);
  }
  // While an error is being written the line goes on to the terminal.
  if (interp.error_depth > 0 || interp.abort_stage != 0 || !fn) return;
  error_signal(interp.sym_OutputPort, kPortNotAPort, port);
}

// Until the bootstrap has made the ports every text goes to the Output window.
void output_puts(std::string_view text) {
  if (!interp.boot_done || is_nil(interp.sym_OutputPort)) {
    terminal_puts(text);
    return;
  }
  Value port = symbol_value(interp.sym_OutputPort);
  auto fn = reinterpret_cast<PortPuts>(port_function(port, kPortPuts));
  if (!fn) {
    output_bad_port(port, text);
    return;
  }
  fn(port, text);
}

void terminal_puts(std::string_view text) {
  if (interp.host) interp.host->terminal_write(text);
}

static Value output_global(Value known, const char* name) {
  if (!is_nil(known)) return known;
  return interp.cells ? symbol_find(name) : nil;
}

Value output_current_port() {
  Value sym = output_global(interp.sym_OutputPort, "OutputPort");
  return is_nil(sym) ? nil : symbol_value(sym);
}

void output_set_port(Value port) {
  Value sym = output_global(interp.sym_OutputPort, "OutputPort");
  if (!is_nil(sym)) symbol_set_value(sym, port);
}

void output_select_error_port() {
  Value err = output_global(interp.sym_ErrorPort, "ErrorPort");
  if (!is_nil(err)) output_set_port(symbol_value(err));
}
