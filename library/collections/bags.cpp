// The Bag methods. The content list is re-read from the object after every
// call into Zub code: the procedure may change it.
#include "library/collections/bags.h"

#include <cmath>

#include "core/classes.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/printer.h"
#include "core/register.h"
#include "core/safe_point.h"
#include "core/symbols.h"
#include "core/typemethods.h"
#include "library/lists/lists.h"
#include "library/numbers/numbers.h"

namespace {

bool truthy(Value v) { return !is_nil(v); }
Value content(Value b) { return slot(b, kCollectionContent); }
void set_content(Value b, Value l) { slot_set(b, kCollectionContent, l); }

// Appends at the end and returns the element, not the bag. An empty bag has no last pair to link
// to, so there the slot itself is set; otherwise the list is extended in place, and adding 3 to (1
// 2) gives (1 2 3).
Value bag_add(Value b, Value x) {
  Value link = cons(x, nil);
  if (is_pair(content(b))) list_nconc(content(b), link);
  else set_content(b, link);
  return x;
}

Value bag_add_first(Value b, Value x) {
  Value l = cons(x, content(b));
  set_content(b, l);
  return x;
}

// Indexes count from 0. A float is truncated, so 1.9 reads element 1; a number that is neither
// small nor a float counts as 0. Past the end the answer is nil, whereas atput reports an error
// for an index beyond the length.
Value bag_at(Value b, Value i) {
  long n;
  if (is_small(i)) n = small(i);
  else if (is_float(i)) n = static_cast<long>(std::trunc(float_value(i)));
  else if (is_number(i)) n = 0;
  else error_signal(b, ErrorMessage[kErrNotNumber], i);
  Value l = content(b);
  for (; n > 0 && is_pair(l); --n) l = cdr(l);
  return is_pair(l) ? car(l) : nil;
}

// The pair at index i, reached the way atput walks; reports a bad index.
Value bag_atput_place(Value b, Value i) {
  if (!is_small(i)) error_signal("atput", kErrNotNumber, i);
  int j = 0, k = small(i);
  Value l = content(b);
  for (; is_pair(l) && j < k; ++j) l = cdr(l);
  // The walk stops early when the list runs out, leaving j below k. A negative index never enters
  // the loop, so j stays 0 and differs from it as well. An index equal to the length passes, and l
  // is then no longer a pair.
  if (j != k) error_signal("atput", kErrBadField, i);
  return l;
}

Value bag_atput(Value b, Value i, Value x) {
  list_set_car(bag_atput_place(b, i), x);
  return b;
}

// The first pair whose element is equal? to x; msg::kNoElement else.
Value bag_find(Value b, Value x, const char* name) {
  // Each element is the receiver of equal? and x the argument, so the element's class decides what
  // counts as equal.
  Value s = list_sel_equal();
  SafePointCounter steps;
  for (Value p = content(b); is_pair(p); p = cdr(p), steps.step())
    if (truthy(object_send1(car(p), s, x))) return p;
  error_signal(name, msg::kNoElement, x);
}

Value bag_insert_after(Value b, Value x, Value y) {
  bag_insert_after_pair(bag_find(b, x, "insertAfter"), y);
  return b;
}

Value bag_insert_before(Value b, Value x, Value y) {
  bag_insert_before_pair(bag_find(b, x, "insertBefore"), y);
  return b;
}

Value bag_empty(Value b) { return is_nil(content(b)) ? interp.sym_true : nil; }
Value bag_length(Value b) { return list_length(content(b)); }

// An empty bag has no last element and is reported as an error instead of giving nil.
Value bag_last(Value b) {
  Value l = content(b);
  if (!is_pair(l)) error_signal("last", kErrBadMethod, b);
  SafePointCounter steps;
  for (; is_pair(cdr(l)); steps.step()) l = cdr(l);
  return car(l);
}

// Compares by identity and returns x itself, so a search for nil gives nil whether or not it is
// present.
Value bag_includeq(Value b, Value x) {
  SafePointCounter steps;
  for (Value p = content(b); is_pair(p); p = cdr(p), steps.step())
    if (car(p) == x) return x;
  return nil;
}

// Order counts: (1 2) and (2 1) differ. Comparing the lengths first spares the sends for unequal
// sizes and ensures that a shorter list is not taken as equal to a longer one it begins.
Value bag_equal(Value b, Value c) {
  if (!isa(c, interp.class_Bag)) return nil;
  if (!(list_length(content(b)) == list_length(content(c)))) return nil;
  Value s = list_sel_equal();
  SafePointCounter steps;
  for (Value p = content(b), q = content(c); is_pair(p) && is_pair(q); p = cdr(p), q = cdr(q), steps.step())
    if (!truthy(object_send1(car(p), s, car(q)))) return nil;
  return interp.sym_true;
}

// Consing in front builds the results backwards, and the final reversal can reuse the pairs
// because they are new: doubling (1 2 3) gathers (6 4 2) and returns (2 4 6).
Value bag_results(Value b, Value f) {
  Value results = nil;
  for (Value p = content(b); is_pair(p); p = cdr(p)) results = cons(funcall1(f, car(p)), results);
  return list_nreverse(results);
}

Value bag_do_each(Value b, Value f) { return list_as_bag(bag_results(b, f)); }

// Returns a plain list of the kept elements, while doEach wraps its results in a bag.
Value bag_select(Value b, Value f) {
  Value kept = nil;
  for (Value p = content(b); is_pair(p); p = cdr(p))
    if (truthy(funcall1(f, car(p)))) kept = cons(car(p), kept);
  return list_nreverse(kept);
}

Value bag_detect(Value b, Value f) {
  SafePointCounter steps;
  for (Value p = content(b); is_pair(p); p = cdr(p), steps.step())
    if (truthy(funcall1(f, car(p)))) return car(p);
  return nil;
}

Value bag_sort(Value b, Value pred) {
  // The result is not stored back, so this relies on list_sort keeping the list's first pair in
  // first place.
  list_sort(content(b), pred);
  return b;
}

// Last operand first: each copy goes in front of what is gathered.
Value bag_append(NativeSelf) {
  // The operand count lies on top of the data stack with the operands beneath it. For (1 2), (3)
  // and (4 5) the result grows from (4 5) to (3 4 5) to (1 2 3 4 5).
  Value count = data_pop();
  int n = is_small(count) ? small(count) : 0;
  Value result = instance_new(interp.class_Bag, nil);
  for (int i = 0; i < n; ++i) {
    Value x = data_pop();
    if (!isa(x, interp.class_Bag)) x = object_send0(x, symbol_intern("asBag"));
    Value copy = list_append2(content(x), content(result));
    set_content(result, copy);
  }
  return result;
}

// This is the bag's own list: changing its pairs changes the bag.
Value bag_as_list(Value b) { return content(b); }
Value bag_as_bag(Value b) { return list_as_bag(content(b)); }
Value bag_as_set(Value b) { return list_as_set(content(b)); }
Value bag_as_vector(Value b) { return list_as_vector(content(b)); }

Value bag_prin(Value b, Value w) { return bag_prin_with(b, w, "#[", "]"); }

#define M NATIVE_ROW

const NativeRow kBagRows[] = {
    M("add", kSubr2, bag_add),
    M("addFirst", kSubr2, bag_add_first),
    M("at", kSubr2, bag_at),
    M("atput", kSubr3, bag_atput),
    M("insertAfter", kSubr3, bag_insert_after),
    M("insertBefore", kSubr3, bag_insert_before),
    M("empty?", kSubr1, bag_empty),
    M("length", kSubr1, bag_length),
    M("last", kSubr1, bag_last),
    M("includeq?", kSubr2, bag_includeq),
    M("equal?", kSubr2, bag_equal),
    M("doEach", kSubr2, bag_do_each),
    M("select", kSubr2, bag_select),
    M("detect", kSubr2, bag_detect),
    M("sort", kSubr2, bag_sort),
    M("append", kSubrN, bag_append),
    M("concat", kSubrN, bag_append),
    M("copy", kSubr1, bag_copy),
    M("asList", kSubr1, bag_as_list),
    M("asBag", kSubr1, bag_as_bag),
    M("asSet", kSubr1, bag_as_set),
    M("asVector", kSubr1, bag_as_vector),
    M("prin", kSubr2, bag_prin),
};

#undef M

}  // namespace

Value bag_insert_after_pair(Value p, Value y) {
  // The new pair takes over the old rest before p is linked to it, so nothing after p is lost.
  Value link = cons(y, cdr(p));
  set_cdr(p, link);
  return p;
}

// The first pair of the list stays first: its element moves to a new pair.
Value bag_insert_before_pair(Value p, Value y) {
  // With p at (b c) and y being x, moved becomes (b c) and p then reads (x b c). Neither the
  // content slot nor the pair before p has to change, so no search for a predecessor is needed.
  Value moved = cons(car(p), cdr(p));
  set_car(p, y);
  set_cdr(p, moved);
  return p;
}

Value bag_prin_with(Value b, Value w, const char* open, const char* close) {
  // Only a nonzero small integer selects mode 1; any other value, nil included, prints in mode 0.
  int m = is_small(w) && small(w) != 0 ? 1 : 0;
  printer_output(open, m);
  // A content made circular prints until the interrupt.
  SafePointCounter steps;
  for (Value p = content(b); is_pair(p); p = cdr(p), steps.step()) {
    printer_prin(car(p), m);
    if (is_pair(cdr(p))) printer_output(" ", m);
  }
  printer_output(close, m);
  return b;
}

Value bag_copy(Value b) {
  // Uses the receiver's own class, so a subclass instance copies to its own kind. The elements
  // themselves are shared with the original.
  Value c = instance_new(class_of(b), nil);
  Value l = list_copy(content(b));
  set_content(c, l);
  return c;
}

void bags_init() { register_methods(interp.class_Bag, kBagRows); }
