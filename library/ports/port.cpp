// The generic methods of Port, the checks every port makes, and the block
// readers readBloc and readAsString.
#include <cstring>
#include <string>

#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/portfns.h"
#include "core/register.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "library/ports/ports.h"

void port_fail(Value port, const char* message, Value value) { error_signal(port, message, value); }

Value port_op(const char* name) { return symbol_intern(name); }

void port_check_status(Value port, Value op) {
  if (slot(port, kPortStatus) != interp.sym_open) port_fail(port, ErrorMessage[kErrPortClosed], op);
}

void port_check_read(Value port, Value op) {
  port_check_status(port, op);
  if (slot(port, kPortMode) == interp.mode_write_string) port_fail(port, ErrorMessage[kErrBadMode], op);
}

void port_check_write(Value port, Value op) {
  port_check_status(port, op);
  if (slot(port, kPortMode) == interp.mode_read_string) port_fail(port, ErrorMessage[kErrBadMode], op);
}

int port_char_arg(Value c) { return static_cast<int>(c.bits & 0xFFu); }

Value port_signed_char(int byte) { return make_small(static_cast<int8_t>(byte)); }

namespace {

Value port_abstract(Value port, const char* op) { port_fail(port, ErrorMessage[kErrAbstractMethod], port_op(op)); }

Value port_getc(Value port) { return port_abstract(port, "getc"); }
Value port_ungetc(Value port, Value) { return port_abstract(port, "ungetc"); }
Value port_putc(Value port, Value) { return port_abstract(port, "putc"); }
Value port_puts(Value port, Value) { return port_abstract(port, "puts"); }

// An open port may be opened again; nothing is checked.
Value port_open(Value port, Value mode) {
  slot_set(port, kPortMode, mode);
  slot_set(port, kPortStatus, interp.sym_open);
  return port;
}

Value port_close(Value port) {
  slot_set(port, kPortStatus, nil);
  return port;
}

Value port_read_char(Value port) { return object_send0(port, interp.sel_getc); }

Value port_prin_char(Value port, Value c) {
  object_send1(port, interp.sel_putc, c);
  return c;
}

Value port_prin_string(Value port, Value s) {
  if (!is_string(s)) error_signal("prinString", kErrNotString, s);
  object_send1(port, interp.sel_puts, s);
  return s;
}

// A block is built apart from the format buffer, which the collector's lines
// use, and becomes one String at the end.
class BlockText {
 public:
  explicit BlockText(const char* who) : who_(who) {}
  // False when the text would no longer fit in a String.
  bool append(const char* s, size_t n) {
    if (text_.size() + n > static_cast<size_t>(kMaxStringLength)) return false;
    text_.append(s, n);
    return true;
  }
  bool append(char c) { return append(&c, 1); }
  Value string() const { return string_from_bytes(text_); }
  const char* who() const { return who_; }

 private:
  const char* who_;
  std::string text_;
};

// The reading port is the current input port while a block is read; it is
// put back on every way out that the reader itself takes.
class BlockInput {
 public:
  explicit BlockInput(Value port) : saved_(input_current_port()) { input_set_port(port); }
  void restore() { input_set_port(saved_); }
  [[noreturn]] void fail(const char* who, ErrorIndex index) {
    restore();
    error_signal(who, index, nil);
  }

 private:
  Value saved_;
};

Value port_read_bloc(Value port, Value marker) {
  if (!is_string(marker)) error_signal("readBloc", kErrNotString, marker);
  std::string mark(string_chars(marker), string_length(marker));
  BlockInput input(port);
  BlockText text("readBloc");
  char line[512];
  for (;;) {
    if (!input_read_line(line, 511)) input.fail("readBloc", kErrEofInRead);
    size_t n = std::strlen(line);
    if (!mark.empty() && n >= mark.size() && std::memcmp(line, mark.data(), mark.size()) == 0) break;
    if (!text.append(line, n)) input.fail("readBloc", kErrStringTooLong);
  }
  input.restore();
  return text.string();
}

// Copies through the closing character of a string or the end of a comment;
// false when the input ends first. A comment also ends at CR, since the
// console never delivers LF.
bool port_copy_until(BlockText& text, BlockInput& input, bool comment) {
  for (;;) {
    int c = input_getc();
    if (c == 0xFF) return false;
    if (!text.append(static_cast<char>(c))) input.fail(text.who(), kErrStringTooLong);
    if (comment ? (c == '\n' || c == '\r') : c == '"') return true;
  }
}

Value port_read_as_string(Value port) {
  BlockInput input(port);
  for (;;) {
    int c = input_getc();
    if (c == 0xFF) {
      input.restore();
      return interp.eof_marker;
    }
    if (c == '(') break;
  }
  BlockText text("readAsString");
  text.append('(');
  int open = 1;
  int closed = 0;
  while (open > closed) {
    int c = input_getc();
    if (c == 0xFF) break;
    if (!text.append(static_cast<char>(c))) input.fail("readAsString", kErrStringTooLong);
    if (c == '(') {
      ++open;
    } else if (c == ')') {
      ++closed;
    } else if ((c == '"' || c == ';') && !port_copy_until(text, input, c == ';')) {
      input.fail("readAsString", kErrEofInRead);
    }
  }
  input.restore();
  if (open != closed) error_signal("readAsString", kErrEofInRead, nil);
  return text.string();
}

const NativeRow kPortMethods[] = {
    NATIVE_ROW("getc", kSubr1, port_getc),
    NATIVE_ROW("ungetc", kSubr2, port_ungetc),
    NATIVE_ROW("putc", kSubr2, port_putc),
    NATIVE_ROW("puts", kSubr2, port_puts),
    NATIVE_ROW("open", kSubr2, port_open),
    NATIVE_ROW("close", kSubr1, port_close),
    NATIVE_ROW("readChar", kSubr1, port_read_char),
    NATIVE_ROW("prinChar", kSubr2, port_prin_char),
    NATIVE_ROW("prinString", kSubr2, port_prin_string),
};

const NativeRow kPortBlockReaders[] = {
    NATIVE_ROW("readBloc", kSubr2, port_read_bloc),
    NATIVE_ROW("readAsString", kSubr1, port_read_as_string),
};

}  // namespace

void port_register_methods() { register_methods(interp.class_Port, kPortMethods); }

void port_register_block_readers() { register_methods(interp.class_Port, kPortBlockReaders); }
