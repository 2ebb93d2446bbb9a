// prin on String: raw, or in reader form while the system property
// print-for-read is set.
#include <string>

#include "core/eval.h"
#include "core/printer.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "core/symkinds.h"
#include "library/strings/strings.h"

namespace {

// Read through the builtin system-property, the one way in to the system
// object's properties; while it does not exist strings print raw.
bool print_for_read() {
  Value getter = symbol_find("system-property");
  Value key = symbol_find("print-for-read");
  if (is_nil(getter) || is_nil(key)) return false;
  Value f = symbol_value(getter);
  if (!is_procedure(f)) return false;
  return !is_nil(funcall1(f, key));
}

}  // namespace

Value string_prin(Value s, Value mode) {
  int m = is_small(mode) ? small(mode) : 0;
  std::string text(string_chars(s), string_length(s));
  if (print_for_read()) {
    std::string quoted = "\"";
    for (char c : text) {
      if (c == '\\' || c == '"') quoted += '\\';
      quoted += c;
    }
    quoted += '"';
    text = quoted;
  }
  printer_output(text, m);
  return s;
}

Value string_true(Value) { return interp.sym_true; }
