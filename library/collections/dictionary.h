// Dictionaries: an association list in slot content, keys compared by identity.
#pragma once

#include "core/value.h"

Value dictionary_at(Value dict, Value key);
Value dictionary_atput(Value dict, Value key, Value value);

// Registers at and atput on Dictionary (the bootstrap's first registration).
void dictionary_init_at();

// The other Dictionary methods (the collections registration).
void dictionary_register_methods();
