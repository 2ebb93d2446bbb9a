// Symbol kinds and assignment of global values.
#pragma once

#include "core/value.h"

// The global assignment by kind: answers v.
Value symbol_assign(Value sym, Value v);

// Whether v is a procedure (an instance of Procedure).
bool is_procedure(Value v);

// The kind classes and their assign and assign-selector methods.
void symbols_init();

// assign and assign-selector made generic; the Symbol methods.
void symbols_init_methods();

// asString, symbol->string and boolean? on Symbol.
void symbols_init_conversions();

// The handler of every generic function that found no method.
Value generic_fallback(Value self);
