// The pattern matcher: a pattern against a datum, answering the environment
// of the pattern variables' bindings that makes them equal, or fail.
#pragma once

#include "core/value.h"

// (isvar? x): #t for a symbol whose name begins with '?'.
Value match_isvar(Value x);

// (varsubst var datum env): env with var bound to datum in its first frame,
// or fail when var is bound there to something else or a $DISTINCTS$
// variable already holds datum.
Value match_varsubst(Value var, Value datum, Value env);

// (match pattern datum env): env extended with the bindings that make
// pattern equal to datum, or fail.
Value match_match(Value pattern, Value datum, Value env);

// Interns fail and $DISTINCTS$ and registers the three builtins.
void match_init();
