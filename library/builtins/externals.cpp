/*
 * Lets Zub code wrap a machine word in an external cell and later read or replace it, with the
 * cell's type checked before either access.
 */
#include "core/errors.h"
#include "core/memory.h"
#include "core/procs.h"
#include "library/builtins/builtins.h"

// The is_cell test must come first, since the type can be read only from a cell.
static void builtin_check_external(Value e) {
  if (!is_cell(e) || cell_type(e) != kExternal) error_signal("extcontent", ErrorMessage[kErrNotExternal], e);
}

Value builtin_make_external(Value x) { return make_external(x.bits); }

Value builtin_extcontent(Value e) {
  builtin_check_external(e);
  return Value{cell(e).w1};
}

Value builtin_extcontent_set(Value e, Value v) {
  builtin_check_external(e);
  cell(e).w1 = v.bits;
  return v;
}
