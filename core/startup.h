// The interpreter's start-up, its options and quit.
#pragma once

#include "core/value.h"

// Start-up, given the command line split into words; words[0] is never read.
void main_init(int count, const char* const* words);

void main_parse_options(int count, const char* const* words);

// Installs the interrupt handler and opens the interpreter for collections.
void signals_init();

// (quit): ends the program when the application agrees, else answers nil.
Value quit_builtin();

// atol: leading blanks, a sign, digits; anything else ends the number.
// Beyond the 64-bit range the result sticks at the bound.
long long main_read_long(const char* text);
