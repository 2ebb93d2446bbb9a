/*
 * Builds procedure objects and raises the errors of native calls that cannot go ahead. A native
 * procedure's code slot holds its index in the native table, which subr_entry reads back at each
 * call. When the class comparison in subr_checked fails, subr_receiver_inherits walks the
 * superclasses, and a receiver that fails there too ends in subr_receiver_refused, which does not
 * return.
 */
#include "core/procs.h"

#include "core/classes.h"
#include "core/errors.h"

Value subr_new(SubrKind kind, Value name, NativeFn fn, Value receiver_class) {
  int32_t index = native_register(fn, kind, receiver_class);
  Value f = instance_make(interp.class_Subr, nil);
  cell(f).type = kind;
  slot_set(f, kProcName, name);
  slot_set(f, kProcCode, native_code_value(index));
  return f;
}

// The type byte is set apart from the class because the class does not settle it: interpreted and
// compiled closures are both of class_Closure and differ only in kClosure and kCompiled.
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

void subr_cannot_apply(Value f, const char* who) { error_signal(who, kErrCannotApply, f); }

bool subr_receiver_inherits(uint16_t receiver, Value r) {
  Value cls = native_receiver_class(receiver);
  Value rc = class_of(r);
  return rc == cls || class_inherits(rc, cls);
}

// The error of a receiver a method does not take: the type error of the
// nearest class of the table on the method's class chain, else "parametre
// invalide"; under the method's name.
void subr_receiver_refused(Value f, uint16_t receiver, Value r) {
  // The order counts: the loop stops at the first match, so where one listed class inherits from
  // another, the narrower one must stand first.
  const struct {
    Value Interp::*cls;
    int index;
  } kinds[] = {
      {&Interp::class_String, kErrNotString},       {&Interp::class_ByteVector, kErrNotString},
      {&Interp::class_List, kErrNotList},           {&Interp::class_Integer, kErrNotInteger},
      {&Interp::class_Number, kErrNotNumber},       {&Interp::class_Symbol, kErrNotSymbol},
      {&Interp::class_Procedure, kErrNotFunction},  {&Interp::class_Dictionary, kErrNotDictionary},
      {&Interp::class_ExternalObject, kErrNotExternal}, {&Interp::class_Class, kErrNotClass},
  };
  Value cls = native_receiver_class(receiver);
  const char* message = msg::kBadParameter;
  for (const auto& k : kinds)
    if (class_inherits(cls, interp.*k.cls)) {
      message = ErrorMessage[k.index];
      break;
    }
  // A body too short to have the name slot is reported under nil.
  Value name = body_slot_count(f) > kProcName ? slot(f, kProcName) : nil;
  error_signal(name, message, r);
}
