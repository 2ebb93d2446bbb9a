/*
 * Writes values as text, to the current output port or, in mode 1, to interp.print_buffer.
 * printer_prin chooses by cell type and calls itself for the parts of a value; every piece of text
 * ends in printer_output, which alone decides where it goes. Closures and objects are sent prin
 * with the mode, so their methods write to the same place. printer_native stands apart: it writes
 * a short form into the caller's buffer and sends no messages. The print buffer and the output
 * column are shared state in interp.
 */
#include "core/printer.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/classes.h"
#include "core/eval.h"
#include "core/format.h"
#include "core/output.h"
#include "core/strings.h"
#include "core/symbols.h"

// The printer's own state lives with the rest of the interpreter's.
static size_t printer_buffer_length() { return std::strlen(interp.print_buffer); }

// Appends the whole text or none of it. One byte must remain for the closing zero: with 10 bytes
// used, a text of kPrintBufferSize - 10 leaves room 0 and is refused, while one byte less fits.
int printer_buffer_append(std::string_view text) {
  interp.print_overflow = 0;
  if (!interp.print_buffer) return 0;
  size_t used = printer_buffer_length();
  long room = static_cast<long>(kPrintBufferSize) - static_cast<long>(used) - static_cast<long>(text.size());
  if (room <= 0) {
    interp.print_overflow = 1;
    return 0;
  }
  std::memcpy(interp.print_buffer + used, text.data(), text.size());
  interp.print_buffer[used + text.size()] = '\0';
  return 1;
}

void printer_buffer_clear() {
  if (interp.print_buffer) interp.print_buffer[0] = '\0';
}

void printer_output(std::string_view text, int mode) {
  if (mode == 1) {
    printer_buffer_append(text);
    return;
  }
  // Line ends are not looked for in the text; printer_print_line and printer_terpri set the column
  // back to 0 after writing theirs.
  interp.output_column = static_cast<int16_t>(interp.output_column + static_cast<int16_t>(text.size()));
  output_puts(text);
}

static void printer_symbol(Value v, int mode) {
  Value name = symbol_name(v);
  if (is_string(name)) printer_output(std::string(string_chars(name), string_length(name)), mode);
}

static void printer_list(Value v, int mode) {
  Value sym_quote = interp.sym.quote;
  // (quote x) prints as 'x, while a bare (quote) takes the general path. Until the quote symbol
  // exists sym_quote is nil, and without the first test a list starting with nil would pass for a
  // quoted one.
  if (!is_nil(sym_quote) && car(v) == sym_quote && is_pair(cdr(v))) {
    printer_output("'", mode);
    printer_prin(car(cdr(v)), mode);
    return;
  }
  printer_output("(", mode);
  printer_prin(car(v), mode);
  Value rest = cdr(v);
  // At most 101 elements are written, the first one above and 100 here, then " ...". This also
  // ends a list whose tail leads back into itself.
  for (int n = 0; is_pair(rest) && n < 100; ++n, rest = cdr(rest)) {
    printer_output(" ", mode);
    printer_prin(car(rest), mode);
  }
  if (is_pair(rest)) {
    printer_output(" ...", mode);
  } else if (!is_nil(rest)) {
    // A tail that is neither a pair nor nil is written after a dot, as in (1 2 . 3).
    printer_output(" . ", mode);
    printer_prin(rest, mode);
  }
  printer_output(")", mode);
}

// Closures and objects print themselves by answering prin in the mode.
// Before the classes have their methods (early in the bootstrap), and for
// a String while only Object's prin exists, the printer writes them itself.
static void printer_object(Value v, int mode) {
  Value m = is_nil(interp.sel_prin) ? nil : lookup(class_of(v), interp.sel_prin);
  // Finding the same method as Object's means that no class nearer to the string has its own prin.
  bool raw_string = is_string(v) && (is_nil(m) || m == lookup(interp.class_Object, interp.sel_prin));
  if (raw_string) {
    printer_output(std::string(string_chars(v), string_length(v)), mode);
  } else if (is_nil(m)) {
    char buf[128];
    printer_output(printer_native(v, buf, sizeof buf), mode);
  } else {
    // The mode goes along as an argument, and a method such as object_prin hands it back to
    // printer_output, so text meant for the buffer does not reach the port.
    object_send1(v, interp.sel_prin, make_small(mode));
  }
}

Value printer_prin(Value v, int mode) {
  // Deep or cyclic data ends in the stack error, not in a crash.
  eval_stack_check(nil);
  char buf[64];
  if (is_nil(v)) {
    printer_output("()", mode);
  } else if (is_small(v)) {
    std::snprintf(buf, sizeof buf, "%d", small(v));
    printer_output(buf, mode);
  } else {
    switch (cell_type(v)) {
      case kPair: printer_list(v, mode); break;
      case kFloat: format_g(float_value(v), buf, sizeof buf); printer_output(buf, mode); break;
      case kSymbol: printer_symbol(v, mode); break;
      case kSubr0: case kSubr1: case kSubr2: case kSubr3: case kSubrN: case kSpecial: case kSpecialTail:
        std::snprintf(buf, sizeof buf, "#<SUBR(%d) ", cell_type(v));
        printer_output(buf, mode);
        printer_prin(slot(v, 0), mode);
        printer_output(">", mode);
        break;
      case kClosure: case kMacro: case kCompiled: case kObject: printer_object(v, mode); break;
      case kExternal:
        std::snprintf(buf, sizeof buf, "#<EXTERN %ld>", static_cast<long>(static_cast<int32_t>(cell(v).w1)));
        printer_output(buf, mode);
        break;
      case kCClosure:
        std::snprintf(buf, sizeof buf, "#<CCLOSURE(%d)> ", cell_type(v));
        printer_output(buf, mode);
        break;
      default:
        std::snprintf(buf, sizeof buf, "#<UNKNOWN %d %lX>", cell_type(v), static_cast<unsigned long>(v.bits));
        printer_output(buf, mode);
        break;
    }
  }
  return v;
}

Value printer_print(Value v) { return printer_prin(v, 0); }

Value printer_print_line(Value v) {
  printer_prin(v, 0);
  printer_output("\n", 0);
  interp.output_column = 0;
  return v;
}

// Prints the arguments with nothing between them and answers the last one: 1, 2 and 3 come out as
// 123.
Value printer_prin1(NativeSelf) {
  Value args = data_pop_args();
  if (is_nil(args)) printer_output("()", 0);
  Value last = nil;
  for (Value l = args; is_pair(l); l = cdr(l)) last = printer_prin(car(l), 0);
  return last;
}

Value printer_print_builtin(NativeSelf) {
  Value args = data_pop_args();
  if (is_nil(args)) {
    printer_print_line(nil);
    return nil;
  }
  Value l = args;
  // Stops at the last argument, which is left for printer_print_line so that the line end follows
  // it. The list is not empty here, so l is a pair.
  for (; is_pair(cdr(l)); l = cdr(l)) printer_prin(car(l), 0);
  return printer_print_line(car(l));
}

Value printer_terpri() {
  printer_output("\n", 0);
  interp.output_column = 0;
  return nil;
}

Value printer_outpos() { return make_small(interp.output_column); }

// Uses the same buffer as object_plength and clears it first, so text left there by an earlier
// call is gone.
Value printer_to_string(Value x) {
  printer_buffer_clear();
  printer_prin(x, 1);
  return string_from_cstr(interp.print_buffer);
}

// The answer is either out or the constant "?", in which case out is untouched; callers must use
// the returned pointer.
static const char* printer_native_name(Value sym, char* out, size_t size) {
  if (!is_symbol(sym) || body_slot_count(sym) < kSymbolSlots || !is_string(symbol_name(sym))) return "?";
  std::snprintf(out, size, "%.*s", static_cast<int>(string_length(symbol_name(sym))), string_chars(symbol_name(sym)));
  return out;
}

const char* printer_native(Value v, char* out, size_t size) {
  char name[64];
  if (is_nil(v)) {
    std::snprintf(out, size, "()");
  } else if (is_small(v)) {
    std::snprintf(out, size, "%d", small(v));
  } else if (!cell_in_use(v.bits)) {
    // The cell's type is read only when the number lies within the cell table; beyond it 0 is
    // shown.
    std::snprintf(out, size, "#<UNKNOWN %d %lX>", v.bits < interp.cell_count ? cell_type(v) : 0,
                  static_cast<unsigned long>(v.bits));
  } else {
    switch (cell_type(v)) {
      // Only the head of a list is shown, in the same short form: ((1 2) 3) gives ((1 ...) ...).
      case kPair: std::snprintf(out, size, "(%s ...)", printer_native(car(v), name, sizeof name)); break;
      case kFloat: format_g(float_value(v), out, size); break;
      case kSymbol: std::snprintf(out, size, "%s", printer_native_name(v, name, sizeof name)); break;
      case kObject:
        if (is_string(v)) {
          std::snprintf(out, size, "%.*s", static_cast<int>(string_length(v)), string_chars(v));
          break;
        }
        [[fallthrough]];
      default: {
        Value cls{cell(v).w0};
        const char* cname = "?";
        // The class is checked as well before its name slot is read, so an object whose class cell
        // is not in use still prints, with "?" as its class.
        if (cell_in_use(cls.bits) && cell_type(cls) == kObject && body_slot_count(cls) > 0)
          cname = printer_native_name(slot(cls, 0), name, sizeof name);
        std::snprintf(out, size, "#<a %s : %lu>", cname, static_cast<unsigned long>(v.bits));
      }
    }
  }
  return out;
}
