// File ports: ports of class File on disk files, the open-port list
// **PortList** and its closing by the abort.
#pragma once

#include "core/value.h"

// A new File port on the name, opened for reading (the loader's).
Value file_open_read(Value name);

// **PortList**: the open file ports, newest first, each once.
Value port_list_add(Value port);
Value port_list_remove(Value port);

// Sends close to every listed port, then empties the list (the abort's).
void port_close_all();

// Fills the File function table, registers the File methods and the
// abort's step, and hands file_open_read to the loader.
void file_init();
