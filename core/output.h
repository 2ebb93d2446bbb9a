// Writing text: to the current output port, or straight to the terminal.
#pragma once

#include <string_view>

#include "core/value.h"

// Writes to the current output port (the value of OutputPort).
void output_puts(std::string_view text);

// Writes straight to the Output window, whatever the ports say.
void terminal_puts(std::string_view text);

// The value of OutputPort, and its assignment (nil when the ports are not made).
Value output_current_port();
void output_set_port(Value port);

// OutputPort := the value of ErrorPort, as every message line does first.
void output_select_error_port();
