// Characters: small integers 0..255, answering methods registered on
// Integer. Case and classes are ASCII only.
#pragma once

#include "core/value.h"

// Registers the character methods and copy on Integer (a bootstrap step).
void chars_init();

bool is_char(Value v);
int char_upcase_code(int c);
int char_downcase_code(int c);
