// The conditional and looping forms: if, ifn, when, unless, cond, case and
// while in tail position; repeat and do.
#pragma once

#include "core/value.h"

// Nothing to register yet beyond the builtin rows; kept for the bootstrap's order.
void control_init();

// Named after their forms; the tail ones answer as those of core/forms.h.
Value control_if(Value* x, Value* env);
Value control_ifn(Value* x, Value* env);
Value control_when(Value* x, Value* env);
Value control_unless(Value* x, Value* env);
Value control_cond(Value* x, Value* env);
Value control_case(Value* x, Value* env);
Value control_while(Value* x, Value* env);
Value control_repeat(Value args, Value env);
Value control_do(Value args, Value env);
