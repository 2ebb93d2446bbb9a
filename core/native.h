// Native functions seen from Zub: a procedure's code slot holds a small
// integer, the index of its entry in the interpreter's native table, never
// an address. An entry names the function, the calling convention it must
// be called through and the class of receiver a method was registered for,
// so that a call checks all three before the function runs.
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

// One entry of the native table. receiver is 0 when any value may be the
// first argument, else 1 + the index of the class in the interpreter's
// receiver classes.
struct NativeEntry {
  NativeFn fn = nullptr;
  uint8_t kind = 0;
  uint16_t receiver = 0;
};

// The entry index of a function called as kind, for receivers of the class
// (nil: any); the same three give the same index.
int32_t native_register(NativeFn fn, uint8_t kind, Value receiver_class = nil);

// The entry of a code slot; nullptr when the slot holds no valid index.
const NativeEntry* native_entry(Value code);

// The class of a receiver index (nil for 0).
Value native_receiver_class(uint16_t receiver);

inline Value native_code_value(int32_t index) { return make_small(index); }
