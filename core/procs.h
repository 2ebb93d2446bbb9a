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

// A native procedure of the kind, its function entered in the registry.
Value subr_new(SubrKind kind, Value name, NativeFn fn);
// A closure over env of code, (parameters . body): interpreted, macro or
// compiled (its code object set later).
Value closure_new_lambda(Value env, Value code);
Value closure_new_mlambda(Value env, Value code);
Value closure_new_llambda(Value env, Value code);

// The native function of a native procedure or native closure (nullptr if none).
inline NativeFn subr_fn(Value f) { return native_at(slot(f, kProcCode)); }

// A new external object holding the raw 32 bits.
Value make_external(uint32_t raw);
