// Ports: the classes Port, Console, File and TextPort, the checks every port
// operation makes, and the standard consoles.
#pragma once

#include "core/value.h"

// Slots of a port, after the three of Object.
enum PortObjectSlot : int { kPortName = 0, kPortMode = 3, kPortStatus = 4, kPortRef = 5 };

// Makes the port classes, fills their function tables, registers their
// methods, makes the two standard consoles and sets the port globals.
void ports_init();

// The checks: "port ferme" unless the port is open; "erreur de mode" when a
// reading operation meets a write-only port or a writing one a read-only
// port. Reported under the port with the operation's name as the value.
void port_check_status(Value port, Value op);
void port_check_read(Value port, Value op);
void port_check_write(Value port, Value op);

// Reports a failure of an operation under the port.
[[noreturn]] void port_fail(Value port, const char* message, Value value);

// The symbol of an operation's name, for the reports.
Value port_op(const char* name);

// The character of a method's argument: its low 8 bits.
int port_char_arg(Value c);

// A byte as the getc methods answer it: signed, -1 at the end.
Value port_signed_char(int byte);

// The standard ports back after an abort: InputPort and OutputPort are the
// standard ones again and both consoles are open.
void ports_restore();

// Methods of Port (port.cpp) and of Console (console.cpp), registered by ports_init.
void port_register_methods();
void port_register_block_readers();
void console_fill_table(Value cls);
void console_register_methods();
