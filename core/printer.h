// The printed form of values, to the current output port (mode 0) or into
// the print buffer (mode 1).
#pragma once

#include <cstddef>
#include <string_view>

#include "core/native.h"
#include "core/value.h"

// Prints v in the mode; answers v.
Value printer_prin(Value v, int mode);
// printer_prin to the port, then without or with a newline that starts the
// column again.
Value printer_print(Value v);
Value printer_print_line(Value v);
// Text to the port, counted in the output column, or into the buffer.
void printer_output(std::string_view text, int mode);
// Appends to the print buffer: 1, or 0 with print_overflow set when the
// text does not fit.
int printer_buffer_append(std::string_view text);
void printer_buffer_clear();

// Builtins: prin1 and print (kind 8), terpri, outpos, prinToString.
Value printer_prin1(NativeSelf self);
Value printer_print_builtin(NativeSelf self);
Value printer_terpri();
Value printer_outpos();
Value printer_to_string(Value x);

// A short printed form made without allocating or running Zub code, for the
// collector's traces and for errors met while an error is being reported.
// Objects appear as #<a Class : index>. Answers out.
const char* printer_native(Value v, char* out, size_t size);
