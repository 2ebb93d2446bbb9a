// Procedure objects: native procedures, closures, native closures, and the
// external objects that carry raw values.
#pragma once

#include "core/native.h"
#include "core/zone.h"

// Slots of a procedure's body.
enum ProcSlot : int {
  kProcName = 0,
  kProcSelector = 3,  // non-nil: a generic function
  kProcCode = 4,      // native: the registry index; closure: (parameters . body)
  kProcDebug = 5,
  kProcEnv = 6,       // closures and native closures
  kProcCompiled = 7,  // closures: the code object; native closures: typsubr
};

inline bool is_subr_type(uint8_t t) { return t >= kSubr0 && t <= kSpecialTail; }
inline bool is_procedure_type(uint8_t t) { return (t >= kSubr0 && t <= kCompiled) || t == kCClosure; }

// A native procedure of the kind, its function entered in the native table;
// a method's receivers are checked against its class (nil: any value).
Value subr_new(SubrKind kind, Value name, NativeFn fn, Value receiver_class = nil);
// A closure over env of code, (parameters . body): interpreted, macro or
// compiled (its code object set later).
Value closure_new_lambda(Value env, Value code);
Value closure_new_mlambda(Value env, Value code);
Value closure_new_llambda(Value env, Value code);

// The native entry of a native procedure or native closure, or nullptr.
// Read in line: every native call goes through it.
inline const NativeEntry* subr_entry(Value f) {
  if (body_slot_count(f) <= kProcCode) return nullptr;
  Value code = slot(f, kProcCode);
  if (!is_small(code)) return nullptr;
  int32_t index = small(code);
  if (index <= 0 || index >= static_cast<int32_t>(interp.natives.size())) return nullptr;
  return &interp.natives[index];
}

[[noreturn]] void subr_cannot_apply(Value f, const char* who);
[[noreturn]] void subr_receiver_refused(Value f, uint16_t receiver, Value r);
bool subr_receiver_inherits(uint16_t receiver, Value r);

// The function of f called by the convention kind with r as its first
// argument: a code slot naming no function of that kind cannot be applied
// (under who), and a method refuses a receiver of another class with the
// receiver's error. The common case costs a compare or two.
template <typename F>
[[gnu::always_inline]] inline F subr_checked(Value f, uint8_t kind, Value r, const char* who) {
  const NativeEntry* e = subr_entry(f);
  if (!e || e->kind != kind) [[unlikely]] subr_cannot_apply(f, who);
  if (e->receiver && class_of(r) != interp.receiver_classes[e->receiver - 1] &&
      !subr_receiver_inherits(e->receiver, r)) [[unlikely]]
    subr_receiver_refused(f, e->receiver, r);
  return reinterpret_cast<F>(e->fn);
}

// A new external object holding the raw 32 bits.
Value make_external(uint32_t raw);
