// Search paths: logical names bound to directories in the path Dictionary
// (the system property path), and the conversion of a name through them.
#pragma once

#include "core/value.h"

inline constexpr int kPathBufferSize = 512;
inline constexpr int kPathComponentSize = 256;

// The name (a String) with its logical name replaced by its directory, UP
// steps applied and every separator written as a backslash. The text lives
// in one buffer of the interpreter, overwritten by the next conversion. A name or a
// result too long for the buffers is "chaine trop longue" under who.
const char* path_convert(Value name, Value who);
const char* path_convert(Value name);

// The path Dictionary, fetched through the system property each time.
Value path_dictionary();

// The builtins.
Value path_set(Value name, Value dir);
Value path_get(Value name);
Value path_remove(Value name);
Value path_get_dict();
Value path_convert_builtin(Value name);
Value path_file_name(Value name);
Value path_compare(Value a, Value b);

// Makes the path Dictionary, stores it as the property path and registers
// the builtins.
void paths_init();
