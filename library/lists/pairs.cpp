// Pairs: access, destructive updates, reversal, concatenation and copies.
// Every walk is a loop, so a long list never deepens the native stack.
#include "core/errors.h"
#include "core/memory.h"
#include "core/safe_point.h"
#include "core/symbols.h"
#include "library/lists/lists.h"

namespace {

[[noreturn]] void not_a_list(const char* name, Value v) { error_signal(name, kErrNotList, v); }


}  // namespace

Value list_car(Value x) {
  if (is_nil(x)) return nil;
  if (!is_pair(x)) not_a_list("car", x);
  return car(x);
}

Value list_cdr(Value x) {
  if (is_nil(x)) return nil;
  if (!is_pair(x)) not_a_list("cdr", x);
  return cdr(x);
}

Value list_cons(Value a, Value d) { return cons(a, d); }

Value list_set_car(Value p, Value v) {
  if (!is_pair(p)) not_a_list("set-car!", p);
  set_car(p, v);
  return v;
}

Value list_set_cdr(Value p, Value v) {
  if (!is_pair(p)) not_a_list("set-cdr!", p);
  set_cdr(p, v);
  return v;
}

// The whole pair q is copied into p; delq relies on it.
Value list_set_cadr(Value p, Value q) {
  if (!is_pair(p)) not_a_list("set-cadr!", p);
  if (!is_pair(q)) not_a_list("set-cadr!", q);
  set_car(p, car(q));
  set_cdr(p, cdr(q));
  return p;
}

Value list_reverse(Value l) {
  if (is_nil(l)) return nil;
  if (!is_pair(l)) not_a_list("reverse", l);
  Value r = nil;
  for (Value p = l; is_pair(p); p = cdr(p)) r = cons(car(p), r);
  return r;
}

// The first pair of l takes the reversed list's car and cdr, so a variable
// that held l reads the reversed list.
Value list_nreverse(Value l) {
  if (!is_pair(l)) return l;
  Value r = list_reverse(l);
  set_car(l, car(r));
  set_cdr(l, cdr(r));
  return r;
}

Value list_nconc(Value a, Value b) {
  if (is_nil(a)) return b;
  if (!is_pair(a)) not_a_list("nconc", a);
  Value last = a;
  SafePointCounter steps;
  while (is_pair(cdr(last))) {
    last = cdr(last);
    steps.step();
  }
  set_cdr(last, b);
  return a;
}

Value list_copy(Value l) {
  if (is_nil(l)) return nil;
  if (!is_pair(l)) not_a_list("copy-list", l);
  ListBuilder out;
  Value p = l;
  for (; is_pair(p); p = cdr(p)) out.add(car(p));
  return out.finish(p);
}

Value list_append2(Value a, Value b) {
  if (!is_pair(a)) return b;
  ListBuilder out;
  for (Value p = a; is_pair(p); p = cdr(p)) out.add(car(p));
  return out.finish(b);
}

Value list_kwote(Value x) { return cons(interp.sym.quote, cons(x, nil)); }
