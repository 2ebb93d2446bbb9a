// The number rows of the type-class registrations: the global
// number->string and asString on the two number classes, one handler.
#include "core/classes.h"
#include "library/numbers/numbers.h"

void numbers_init_type_methods() {
  NativeFn fn = native_erase(number_to_string);
  subr_register("number->string", kSubr1, fn);
  method_register(interp.class_Smallint, "asString", kSubr1, fn);
  method_register(interp.class_Float, "asString", kSubr1, fn);
}
