// The methods of Object, Class and Procedure, and the object builtins.
#pragma once

#include "core/value.h"

// (k1 x1 k2 x2 ...) -> ((k1 x1) (k2 x2) ...); a missing last value is nil.
Value object_ordre(Value l);

// Registers transf-meth, ordre, object?, class?, make-class, send, lookup,
// then the methods of Class, of Object, and procedure? on Procedure.
void objects_init();
