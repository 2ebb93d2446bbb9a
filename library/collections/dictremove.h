// Removing a key from a Dictionary, for the native modules that keep one.
#pragma once

#include "core/value.h"

// The content becomes a copy without key's association (a copy even when
// the key is absent); answers the Dictionary.
Value dictionary_remove_at(Value dict, Value key);
