// The loops that read a whole input and evaluate every expression in it:
// loading a file, the standard input buffer, and the current input port.
#pragma once

#include "core/native.h"
#include "core/value.h"

// Loads the file named by the String; with a print flag that is not nil
// every value is printed. Answers nil.
Value load_file(Value name, Value print);

// Evaluates the whole standard input, printing each value.
void eval_buffer();

// Reads, evaluates and prints every expression of the current input port.
void eval_all_input();

// (load file [print]), kind 8.
Value load_builtin(NativeSelf self);
