// Stepping: the evaluator's trace of every expression and value.
#pragma once

#include "core/value.h"

// Builtins step and unstep (kind 4), step-eval (kind 9).
Value step_builtin_step();
Value step_builtin_unstep();
Value step_builtin_eval(Value args, Value env);
