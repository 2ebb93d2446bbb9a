// The system object: the single VelmoraSystem instance, bound to Velmora,
// whose properties Dictionary holds the interpreter-wide settings.
#pragma once

#include "core/value.h"

// (system-property key) and (system-property! key value): at and atput sent
// to the properties Dictionary.
Value system_property(Value key);
Value system_property_set(Value key, Value value);

// Makes the class and its instance, registers the two builtins, sets the
// first properties and then registers the search paths.
void system_init();
