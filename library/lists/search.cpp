// Searches, removal, length and indexing.
#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/safe_point.h"
#include "core/symbols.h"
#include "library/lists/lists.h"
#include "library/numbers/numbers.h"

namespace {

constexpr const char* kNotACons = "ce n'est pas un cons";  // assoc's own text

[[noreturn]] void not_a_list(const char* name, Value v) { error_signal(name, kErrNotList, v); }

Value intern_once(Value& where, const char* name) {
  if (is_nil(where)) symbol_intern_root(&where, name);
  return where;
}

Value memv_walk(Value x, Value l) {
  SafePointCounter steps;
  for (Value p = l; is_pair(p); p = cdr(p), steps.step())
    if (number_eqv_test(x, car(p))) return p;
  return nil;
}

}  // namespace

Value list_sel_equal() { return intern_once(interp.sel_equal, "equal?"); }
Value list_sel_includeq() { return intern_once(interp.sel_includeq, "includeq?"); }

Value list_memq(Value x, Value l) {
  if (is_nil(l)) return nil;
  if (!is_pair(l)) {
    if (isa(l, interp.class_Bag)) return object_send1(l, list_sel_includeq(), x);
    not_a_list("memq", l);
  }
  SafePointCounter steps;
  for (Value p = l; is_pair(p); p = cdr(p), steps.step())
    if (car(p) == x) return p;
  return nil;
}

Value list_memv(Value x, Value l) {
  if (is_nil(l)) return nil;
  if (!is_pair(l)) not_a_list("memq", l);
  return memv_walk(x, l);
}

// A copy without the elements eqv? to x; the tail that ends l ends it.
Value list_remq(Value x, Value l) {
  ListBuilder out;
  Value p = l;
  for (; is_pair(p); p = cdr(p))
    if (!number_eqv_test(x, car(p))) out.add(car(p));
  return out.finish(p);
}

// In place. A matching pair takes the next pair's car and cdr, so the first
// pair keeps its identity whenever an element survives; a last pair that
// matches is cut off with the tail behind it.
Value list_delq(Value x, Value l) {
  if (!is_pair(l)) return l;
  SafePointCounter steps;
  while (number_eqv_test(x, car(l))) {
    if (!is_pair(cdr(l))) return nil;
    list_set_cadr(l, cdr(l));
    steps.step();
  }
  Value prev = l;
  for (Value cur = cdr(prev); is_pair(cur); cur = cdr(prev), steps.step()) {
    while (number_eqv_test(x, car(cur)) && is_pair(cdr(cur))) {
      list_set_cadr(cur, cdr(cur));
      steps.step();
    }
    if (number_eqv_test(x, car(cur))) {
      set_cdr(prev, nil);
      break;
    }
    prev = cur;
  }
  return l;
}

Value list_assq(Value key, Value alist) {
  if (is_nil(alist)) return nil;
  if (!is_pair(alist)) not_a_list("assq", alist);
  SafePointCounter steps;
  Value p = alist;
  for (; is_pair(p); p = cdr(p), steps.step()) {
    Value e = car(p);
    if (is_pair(e) && car(e) == key) return e;
  }
  if (!is_nil(p)) not_a_list("assq", alist);
  return nil;
}

Value list_assoc(Value key, Value alist) {
  if (is_nil(alist)) return nil;
  if (!is_pair(alist)) error_signal("assoc", kNotACons, alist);
  SafePointCounter steps;
  Value p = alist;
  for (; is_pair(p); p = cdr(p), steps.step()) {
    Value e = car(p);
    Value k = list_car(e);
    if (!is_nil(object_send1(k, list_sel_equal(), key))) return e;
  }
  if (!is_nil(p)) not_a_list("assoc", alist);
  return nil;
}

// A list longer than the small integers answers a float.
Value list_length(Value l) {
  if (is_nil(l)) return make_small(0);
  if (!is_pair(l)) return object_send0(l, interp.sym_length);
  int64_t n = 0;
  SafePointCounter steps;
  for (Value p = l; is_pair(p); p = cdr(p), steps.step()) ++n;
  return integer_from_long(n);
}

Value list_item(Value l, Value n) {
  if (!is_small(n)) error_signal("item", kErrNotNumber, n);
  if (is_nil(l)) return nil;
  if (!is_pair(l)) not_a_list("item", l);
  int k = small(n);
  if (k < 0) return nil;
  Value p = l;
  int i = 0;
  for (; i < k && is_pair(p); ++i) p = cdr(p);
  return i == k ? list_car(p) : nil;
}
