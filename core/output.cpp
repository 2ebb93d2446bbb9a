#include "core/output.h"

#include "core/host.h"
#include "core/symbols.h"

// Until the ports exist every output port is the console, which shows its
// text in the Output window.
void output_puts(std::string_view text) { terminal_puts(text); }

void terminal_puts(std::string_view text) {
  if (interp.host) interp.host->terminal_write(text);
}

static Value output_global(const char* name) { return interp.cells ? symbol_find(name) : nil; }

Value output_current_port() {
  Value sym = output_global("OutputPort");
  return is_nil(sym) ? nil : symbol_value(sym);
}

void output_set_port(Value port) {
  Value sym = output_global("OutputPort");
  if (!is_nil(sym)) symbol_set_value(sym, port);
}

void output_select_error_port() {
  Value err = output_global("ErrorPort");
  if (!is_nil(err)) output_set_port(symbol_value(err));
}
