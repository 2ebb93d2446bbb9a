// The Set methods that replace Bag's: a Set refuses an element already
// present, by memv for add and addFirst, by equal? for the others.
#include "core/classes.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/register.h"
#include "core/safe_point.h"
#include "core/symbols.h"
#include "core/typemethods.h"
#include "library/collections/bags.h"
#include "library/lists/lists.h"

namespace {

bool truthy(Value v) { return !is_nil(v); }
Value content(Value b) { return slot(b, kCollectionContent); }
Value includes_sel() { return symbol_intern("includes?"); }

Value set_add(Value s, Value x) {
  if (!is_nil(list_memv(x, content(s)))) return x;
  Value link = cons(x, nil);
  // The new pair is linked in place behind the last one; an empty content has no pair to extend,
  // so the slot takes the link itself.
  if (is_pair(content(s))) list_nconc(content(s), link);
  else slot_set(s, kCollectionContent, link);
  return x;
}

Value set_add_first(Value s, Value x) {
  if (!is_nil(list_memv(x, content(s)))) return x;
  Value l = cons(x, content(s));
  slot_set(s, kCollectionContent, l);
  return x;
}

Value set_atput(Value s, Value i, Value x) {
  if (!is_small(i)) error_signal("atput", kErrNotNumber, i);
  // Presence is tested before the position, so an element already in the Set answers s even for an
  // index beyond the end.
  if (truthy(object_send1(s, includes_sel(), x))) return s;
  int j = 0, k = small(i);
  Value l = content(s);
  for (; is_pair(l) && j < k; ++j) l = cdr(l);
  // A negative index skips the walk and fails here. With three elements, index 4 stops at j = 3
  // and fails too; index 3 gets through with l at the list's end, and list_set_car signals
  // instead.
  if (j != k) error_signal("atput", kErrBadField, i);
  list_set_car(l, x);
  return s;
}

using InsertFn = Value (*)(Value p, Value y);

// One walk both finds x and checks y against the elements up to and including it; insert then
// works from the pair p that holds x.
Value set_insert(Value s, Value x, Value y, const char* name, InsertFn insert) {
  Value eq = list_sel_equal();
  SafePointCounter steps;
  for (Value p = content(s); is_pair(p); p = cdr(p), steps.step()) {
    if (truthy(object_send1(car(p), eq, y))) error_signal(name, msg::kElementPresent, y);
    if (!truthy(object_send1(car(p), eq, x))) continue;
    // The walk has covered nothing behind p, so the rest is asked for y before anything changes.
    if (truthy(object_send1(cdr(p), includes_sel(), y))) error_signal(name, msg::kElementPresent, y);
    insert(p, y);
    return s;
  }
  error_signal(name, msg::kNoElement, x);
}

Value set_insert_after(Value s, Value x, Value y) { return set_insert(s, x, y, "insertAfter", bag_insert_after_pair); }
Value set_insert_before(Value s, Value x, Value y) { return set_insert(s, x, y, "insertBefore", bag_insert_before_pair); }

Value set_do_each(Value s, Value f) {
  Value results = nil;
  // Consing leaves the results newest first, hence the reversal before list_as_set.
  for (Value p = content(s); is_pair(p); p = cdr(p)) results = cons(funcall1(f, car(p)), results);
  return list_as_set(list_nreverse(results));
}

// The operands stay on the stack, rooted, until the gathering is done.
Value set_append(NativeSelf) {
  Value count = data_pop();
  int n = is_small(count) ? small(count) : 0;
  if (n > interp.data_top) error_signal("interpret", kErrDataStackEmpty, nil);
  Value result = instance_new(interp.class_Set, nil);
  ListBuilder out;
  for (int i = n - 1; i >= 0; --i) {
    // The count is already popped. With n = 2 and data_top = 5 the loop reads entries 4 and 5, so
    // the first argument lies deepest.
    Value x = interp.data_stack[interp.data_top - i];
    if (!isa(x, interp.class_Set)) x = object_send0(x, symbol_intern("asSet"));
    // What is gathered so far filters what follows: operands holding 1 2 and 2 3 give 1 2 3.
    for (Value p = content(x); is_pair(p); p = cdr(p))
      if (!truthy(object_send1(out.head, includes_sel(), car(p)))) out.add(car(p));
  }
  for (int i = 0; i < n; ++i) data_pop();
  slot_set(result, kCollectionContent, out.head);
  return result;
}

Value set_prin(Value s, Value w) { return bag_prin_with(s, w, "#{", "}"); }

#define M NATIVE_ROW

const NativeRow kSetRows[] = {
    M("add", kSubr2, set_add),
    M("addFirst", kSubr2, set_add_first),
    M("atput", kSubr3, set_atput),
    M("insertAfter", kSubr3, set_insert_after),
    M("insertBefore", kSubr3, set_insert_before),
    M("doEach", kSubr2, set_do_each),
    M("append", kSubrN, set_append),
    M("concat", kSubrN, set_append),
    M("copy", kSubr1, bag_copy),
    M("prin", kSubr2, set_prin),
};

#undef M

}  // namespace

void sets_init() { register_methods(interp.class_Set, kSetRows); }
