// The reader: Zub text to values, from the current input port (the port
// reader) or from a String (the string reader), with one table of character
// classes that Zub code can change.
#pragma once

#include "core/value.h"

// Interns the reader's symbols and makes the bytes 128 to 255 constituents.
void reader_init();

// The next expression of the current input port, or eof_marker.
Value reader_read();

// The first expression written in the String: nil for an empty String,
// eof_marker when a byte 255 is all that follows the blanks.
Value reader_read_from_string(Value s);

// The limits of the texts the readers accept.
inline constexpr int kReaderMaxToken = 2047;
inline constexpr int kReaderPortString = 1022;
inline constexpr int kReaderStringString = 4094;
inline constexpr int kReaderLineLength = 1023;

// Builtins: read, read-char, read-line, string->expr, set-char!,
// current-directory.
Value reader_builtin_read();
Value reader_builtin_read_char();
Value reader_builtin_read_line();
Value reader_builtin_string_to_expr(Value s);
Value reader_builtin_set_char(Value c, Value k, Value unused);
Value reader_builtin_current_directory();
