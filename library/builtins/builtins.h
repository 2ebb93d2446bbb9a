// The global builtin table: every global builtin of the interpreter, in the
// order of its registration.
#pragma once

#include "core/value.h"

void builtins_init();

// make-external, extcontent, extcontent!
Value builtin_make_external(Value x);
Value builtin_extcontent(Value e);
Value builtin_extcontent_set(Value e, Value v);
