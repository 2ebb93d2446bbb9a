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
// A kind 8 handler pops its own count and arguments; its one argument is the
// procedure it was called as, of a type of its own so that a kind 8 handler
// and a one-argument handler cannot stand for each other.
struct NativeSelf {
  Value proc;
  constexpr NativeSelf(Value p) : proc(p) {}  // implicit: callers pass the procedure
};
using NativeN = Value (*)(NativeSelf self);
using NativeForm = Value (*)(Value args, Value env);  // kind 9
using NativeTail = Value (*)(Value* x, Value* env);   // kind 10: non-nil answer means "evaluate *x in *env"

template <typename F>
NativeFn native_erase(F f) {
  return reinterpret_cast<NativeFn>(f);
}

// The registry index of a function (registering it the first time).
int32_t native_register(NativeFn fn);

// The registry as the calls read it: a copy of its start and size, kept by
// native_register.
struct NativeTableView {
  NativeFn* fns = nullptr;
  int32_t size = 0;
};
inline NativeTableView native_view;

// The function of a code slot; nullptr when the slot holds no valid index.
inline NativeFn native_at(Value code) {
  if (!is_small(code)) return nullptr;
  int32_t index = small(code);
  if (index <= 0 || index >= native_view.size) return nullptr;
  return native_view.fns[index];
}

inline Value native_code_value(int32_t index) { return make_small(index); }
