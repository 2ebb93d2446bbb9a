// Rewriting of a method's body when it is added to a class: slot references
// become accesses by index, super sends become lookups in the superclass.
#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/native_stack.h"
#include "core/symbols.h"

namespace {

Value transf_walk(Value cls, Value x);

Value transf_list3(Value a, Value b, Value c) { return cons(a, cons(b, cons(c, nil))); }

bool transf_is_valof(Value p) { return is_pair(p) && car(p) == interp.sym.valof && is_pair(cdr(p)); }

Value transf_index(Value cls, Value name, Value reported) {
  int i = class_slot_index(cls, name);
  if (i < 0) error_signal(cls, ErrorMessage[kErrBadField], reported);
  return make_small(i);
}

// Overwrites the pair x in place with the elements given.
Value transf_overwrite(Value x, Value head, Value rest) {
  set_car(x, head);
  set_cdr(x, rest);
  return x;
}

Value second(Value x) { return is_pair(cdr(x)) ? car(cdr(x)) : nil; }
Value third(Value x) { return is_pair(cdr(x)) && is_pair(cdr(cdr(x))) ? car(cdr(cdr(x))) : nil; }

// The walked arguments after the first two elements.
Value transf_walk_args(Value cls, Value l) {
  ListBuilder out;
  for (; is_pair(l); l = cdr(l)) out.add(transf_walk(cls, car(l)));
  return out.head;
}

Value transf_super(Value cls, Value x) {
  Value op = car(x);
  if (!is_symbol(op)) error_signal(cls, msg::kSuperSyntax, x);
  Value super = class_field(cls, kClassSuper);
  if (is_nil(super)) error_signal(cls, msg::kNoSuper, x);
  Value super_name = slot(super, kClassName);
  Value rest = cdr(cdr(x));
  Value selector;
  if (op == symbol_intern("==>")) {
    selector = is_pair(rest) ? car(rest) : nil;
    rest = is_pair(rest) ? cdr(rest) : nil;
  } else {
    selector = cons(interp.sym.quote, cons(op, nil));
  }
  Value args = transf_walk_args(cls, rest);
  Value call = transf_list3(symbol_intern("lookup"), super_name, selector);
  return cons(call, cons(interp.sym.self, args));
}

// The special shapes, tried in order; answers false when x has none of them.
bool transf_special(Value cls, Value x, Value* out) {
  Value op = car(x);
  if (op == interp.sym.valof && is_pair(cdr(x))) {
    Value i = transf_index(cls, second(x), second(x));
    *out = transf_overwrite(x, symbol_intern("getvar"), cons(interp.sym.self, cons(i, nil)));
    return true;
  }
  if (op == interp.sym.set || op == interp.sym.setf) {
    Value p = second(x);
    Value e = transf_walk(cls, third(x));
    if (transf_is_valof(p)) {
      Value i = transf_index(cls, second(p), p);
      *out = transf_overwrite(x, symbol_intern("setvar"), cons(interp.sym.self, cons(i, cons(e, nil))));
    } else {
      *out = transf_list3(op, p, e);
    }
    return true;
  }
  if (op == interp.sym.addf || op == interp.sym.addq) {
    Value p = second(x);
    if (!transf_is_valof(p)) error_signal(cls, msg::kAddvarSyntax, x);
    Value i = transf_index(cls, second(p), p);
    Value e = transf_walk(cls, third(x));
    *out = transf_overwrite(x, symbol_intern("addvar"), cons(interp.sym.self, cons(i, cons(e, nil))));
    return true;
  }
  if (is_pair(cdr(x)) && car(cdr(x)) == interp.sym.super) {
    *out = transf_super(cls, x);
    return true;
  }
  return false;
}

// Other pairs are copied: the car walked, and the cdr walked as a pair of its
// own, iteratively along the list so that long bodies cost no native stack.
Value transf_walk(Value cls, Value x) {
  if (native_stack_low()) error_signal("eval", msg::kStackFull, x);
  if (!is_pair(x)) return x;
  ListBuilder out;
  while (is_pair(x)) {
    Value special;
    if (transf_special(cls, x, &special)) return out.finish(special);
    out.add(transf_walk(cls, car(x)));
    x = cdr(x);
  }
  return out.finish(x);
}

}  // namespace

Value transf_meth(Value cls, Value code) { return transf_walk(cls, code); }
