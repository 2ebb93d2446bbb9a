// The methods of Object, Class and Procedure, and the object builtins.
#pragma once

#include "core/value.h"

// (k1 x1 k2 x2 ...) -> ((k1 x1) (k2 x2) ...); a missing last value is nil.
Value object_ordre(Value l);

// Whether the body of v holds values (a byte vector's holds raw bytes).
bool object_holds_values(Value v);

// Whether Zub code may read slot k of obj, or write v there: a slot of a
// body of values, and for a write no slot the system trusts.
enum class SlotUse { kRead, kWrite };
bool object_slot_allowed(Value obj, int k, SlotUse use, Value v = nil);

// Registers transf-meth, ordre, object?, class?, make-class, send, lookup,
// then the methods of Class, of Object, and procedure? on Procedure.
void objects_init();
