// The symbol and truth predicates and the symbol lookups with an environment.
#include "core/errors.h"
#include "core/eval.h"
#include "core/memory.h"
#include "core/symbols.h"
#include "library/lists/lists.h"

namespace {
inline Value truth(bool b) { return b ? interp.sym_true : nil; }
}  // namespace

Value list_pairp(Value x) { return truth(is_pair(x)); }
Value list_symbolp(Value x) { return truth(is_symbol(x)); }
Value list_not(Value x) { return truth(is_nil(x)); }

// A binding in env counts whatever its value; globally, only the unbound
// marker is unbound (a keyword, its own value, always is bound).
Value list_symbol_boundp(Value s, Value env) {
  if (!is_symbol(s)) error_signal("boundp", kErrNotSymbol, s);
  if (!is_nil(env_lookup(s, env))) return interp.sym_true;
  return truth(symbol_value(s) != interp.unbound_marker);
}

Value list_symbol_value(Value s, Value env) {
  if (!is_symbol(s)) error_signal("eval", kErrNotSymbol, s);
  Value binding = env_lookup(s, env);
  if (!is_nil(binding)) return car(binding);
  Value v = symbol_value(s);
  if (v == interp.unbound_marker) error_signal("eval", kErrUnboundVariable, s);
  return v;
}
