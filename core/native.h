// Native functions seen from Zub: a procedure's code slot holds a small
// integer, the index of its function in this registry, never an address.
#pragma once

#include <cstdint>

#include "core/value.h"

using NativeFn = void (*)();  // erased; called back through its kind's type

using Native0 = Value (*)();
using Native1 = Value (*)(Value);
using Native2 = Value (*)(Value, Value);
using Native3 = Value (*)(Value, Value, Value);
using NativeN = Value (*)(Value self);               // kind 8: pops its own count and arguments
using NativeForm = Value (*)(Value args, Value env);  // kind 9
using NativeTail = Value (*)(Value* x, Value* env);   // kind 10: non-nil answer means "evaluate *x in *env"

template <typename F>
NativeFn native_erase(F f) {
  return reinterpret_cast<NativeFn>(f);
}

// The registry index of a function (registering it the first time).
int32_t native_register(NativeFn fn);

// The function of a code slot; nullptr when the slot holds no valid index.
NativeFn native_at(Value code);

inline Value native_code_value(int32_t index) { return make_small(index); }
