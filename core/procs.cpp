#include "core/procs.h"

#include "core/classes.h"

Value subr_new(SubrKind kind, Value name, NativeFn fn) {
  int32_t index = native_register(fn);
  Value f = instance_make(interp.class_Subr, nil);
  cell(f).type = kind;
  slot_set(f, kProcName, name);
  slot_set(f, kProcCode, native_code_value(index));
  return f;
}

static Value closure_new(Value cls, uint8_t type, Value env, Value code) {
  Value f = instance_make(cls, nil);
  cell(f).type = type;
  slot_set(f, kProcEnv, env);
  slot_set(f, kProcCode, code);
  return f;
}

Value closure_new_lambda(Value env, Value code) { return closure_new(interp.class_Closure, kClosure, env, code); }
Value closure_new_mlambda(Value env, Value code) { return closure_new(interp.class_Mclosure, kMacro, env, code); }
Value closure_new_llambda(Value env, Value code) { return closure_new(interp.class_Closure, kCompiled, env, code); }

Value make_external(uint32_t raw) { return cell_alloc(kExternal, interp.class_ExternalObject.bits, raw); }
