// The port function table: slots 10 to 17 of every port class hold handles
// to the native functions that read and write its ports. The core reads
// and writes through them; the ports module fills them at start-up.
#pragma once

#include <string>
#include <string_view>

#include "core/native.h"
#include "core/value.h"

enum PortSlot : int {
  kPortGetc = 10,
  kPortUngetc = 11,
  kPortPuts = 12,
  kPortPutc = 13,
  kPortGets = 14,
  kPortOpen = 15,
  kPortGetStringAll = 16,
  kPortGetStringSelection = 17,
  kPortClassSlots = 18,
};

using PortGetc = int (*)(Value port);               // a byte, 0xFF at the end
using PortUngetc = void (*)(Value port, Value c);   // c sign-extended
using PortPuts = void (*)(Value port, std::string_view text);
using PortPutc = void (*)(Value port, Value c);
using PortGets = Value (*)(Value port);
using PortGetString = std::string (*)(Value port);

// Stores a handle to fn in the slot of the port class: an External of the
// handle table (handles.h), checked on use, valid for that slot only.
void port_table_set(Value cls, PortSlot slot, NativeFn fn);

// The function of that slot for the port's class (or the nearest class
// above it that fills the slot); nullptr when there is no valid handle.
NativeFn port_function(Value port, PortSlot slot);

// Reads through the port that is the value of InputPort.
int input_getc();
void input_ungetc(int c);  // the end (0xFF) is never put back

// Reads one line, its line end (LF or CR) kept, into buffer (limit + 1
// bytes). False at the end of the input or when the line reaches limit.
bool input_read_line(char* buffer, int limit);

// The value of InputPort (nil before the ports exist).
Value input_current_port();
void input_set_port(Value port);

// The text reported when InputPort or OutputPort holds something else.
inline constexpr const char* kPortNotAPort = "ce n'est pas un port";
