// The Dictionary methods: an association list, newest first, keys compared
// by identity; values compared with equal?.
#include "core/become.h"
#include "core/classes.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/printer.h"
#include "core/register.h"
#include "core/safe_point.h"
#include "core/symbols.h"
#include "core/typemethods.h"
#include "library/collections/dictionary.h"
#include "library/lists/lists.h"

namespace {

Value dict_content(Value d) { return slot(d, kCollectionContent); }

// The content's cells that hold an association, as at and atput see them:
// anything else the slot methods stored in the list is passed over. Every
// cell walked counts for the safe point.
Value dict_skip(Value l, SafePointCounter& steps) {
  // Stops at an association or at the end of the list, so callers may take car(car(l)) whenever l
  // is a pair.
  for (; is_pair(l) && !is_pair(car(l)); steps.step()) l = cdr(l);
  return l;
}
Value dict_entries(Value d, SafePointCounter& steps) { return dict_skip(dict_content(d), steps); }
// Counts the cell being left, then skips on: in ((a . 1) 5 (b . 2)) a walk visits a and then b.
Value dict_next(Value l, SafePointCounter& steps) {
  steps.step();
  return dict_skip(cdr(l), steps);
}

Value dict_new(Value content) {
  Value d = instance_new(interp.class_Dictionary, nil);
  slot_set(d, kCollectionContent, content);
  return d;
}

bool dict_true(Value v) { return !is_nil(v); }

Value dict_equal_send(Value a, Value b) { return object_send1(a, symbol_intern("equal?"), b); }

// Changes the receiver, while rem below leaves it alone and returns a new dictionary. Removal goes
// by the identity of the association found, not by comparing keys again.
Value dict_del(Value d, Value key) {
  Value assoc = list_assq(key, dict_content(d));
  Value rest = list_remq(assoc, dict_content(d));
  slot_set(d, kCollectionContent, rest);
  return d;
}

Value dict_rem(Value d, Value key) {
  Value assoc = list_assq(key, dict_content(d));
  return dict_new(list_remq(assoc, dict_content(d)));
}

// keys and values come out oldest association first.
Value dict_keys(Value d) {
  // Consing in front turns the newest-first content around: after storing a and then b, the
  // content starts with b but the keys come out as (a b).
  Value out = nil;
  SafePointCounter steps;
  for (Value l = dict_entries(d, steps); is_pair(l); l = dict_next(l, steps)) out = cons(car(car(l)), out);
  return out;
}

Value dict_values(Value d) {
  Value out = nil;
  SafePointCounter steps;
  for (Value l = dict_entries(d, steps); is_pair(l); l = dict_next(l, steps)) out = cons(cdr(car(l)), out);
  return out;
}

// Builds forwards, so the values come newest first, the reverse of what values returns.
Value dict_as_list(Value d) {
  ListBuilder b;
  SafePointCounter steps;
  for (Value l = dict_entries(d, steps); is_pair(l); l = dict_next(l, steps)) b.add(cdr(car(l)));
  return b.head;
}

// Looks at the slot alone. A content holding only elements that are no associations is therefore
// not empty, although length gives 0 for it.
Value dict_empty(Value d) { return is_nil(dict_content(d)) ? interp.sym_true : nil; }

Value dict_length(Value d) {
  int n = 0;
  SafePointCounter steps;
  for (Value l = dict_entries(d, steps); is_pair(l); l = dict_next(l, steps)) ++n;
  return make_small(n);
}

// Searches the values, not the keys, and returns the whole association so that the caller also
// learns the key.
Value dict_includes(Value d, Value x) {
  SafePointCounter steps;
  for (Value l = dict_entries(d, steps); is_pair(l); l = dict_next(l, steps))
    if (dict_true(dict_equal_send(cdr(car(l)), x))) return car(l);
  return nil;
}

Value dict_occurrences(Value d, Value x) {
  int n = 0;
  SafePointCounter steps;
  for (Value l = dict_entries(d, steps); is_pair(l); l = dict_next(l, steps))
    if (dict_true(dict_equal_send(cdr(car(l)), x))) ++n;
  return make_small(n);
}

Value dict_equal(Value d, Value e) {
  if (!isa(e, interp.class_Dictionary)) return nil;
  // With equal lengths, a search in one direction is enough for distinct associations. Two empty
  // dictionaries skip the loop and are equal.
  if (dict_length(d) != dict_length(e)) return nil;
  // The message goes to the receiver's content list, not to the dictionary, because whole
  // associations are looked for and their order must not matter.
  Value includes = symbol_intern("includes?");
  SafePointCounter steps;
  for (Value l = dict_entries(e, steps); is_pair(l); l = dict_next(l, steps))
    if (!dict_true(object_send1(dict_content(d), includes, car(l)))) return nil;
  return interp.sym_true;
}

// The procedure receives each value without its key. The results come back as a plain list, newest
// association first.
Value dict_do_each(Value d, Value proc) {
  ListBuilder b;
  SafePointCounter steps;
  for (Value l = dict_entries(d, steps); is_pair(l); l = dict_next(l, steps)) b.add(funcall1(proc, cdr(car(l))));
  return b.head;
}

Value dict_select(Value d, Value proc) {
  ListBuilder b;
  SafePointCounter steps;
  for (Value l = dict_entries(d, steps); is_pair(l); l = dict_next(l, steps))
    if (dict_true(funcall1(proc, cdr(car(l))))) b.add(cdr(car(l)));
  return b.head;
}

// The procedure sees only the value, but the answer is the association, unlike select, which
// collects bare values.
Value dict_detect(Value d, Value proc) {
  SafePointCounter steps;
  for (Value l = dict_entries(d, steps); is_pair(l); l = dict_next(l, steps))
    if (dict_true(funcall1(proc, cdr(car(l))))) return car(l);
  return nil;
}

// The receiver's association wins for a key present in several operands,
// then the earliest argument's; the pairs are shared, not copied.
Value dict_append(NativeSelf) {
  int n = stack_frame_count();
  // Every operand is checked before anything is built, so a wrong one leaves no partial result.
  for (int k = 1; k <= n; ++k)
    if (!isa(stack_arg(k), interp.class_Dictionary)) {
      // The offender is read before data_pop_args drops the arguments. They must be dropped before
      // the error is signalled, as control does not come back to do it later.
      Value bad = stack_arg(k);
      data_pop_args();
      error_signal("append", ErrorMessage[kErrNotDictionary], bad);
    }
  ListBuilder b;
  SafePointCounter steps;
  // The operands stay on the stack while they are read by position and are popped after the loop.
  // With a as 1 in the receiver and a as 9 and b as 2 in the argument, the result has a as 1 and b
  // as 2. Since the pairs are shared, a later atput on one of these keys in the result also
  // changes the operand it came from.
  for (int k = 1; k <= n; ++k)
    for (Value l = dict_entries(stack_arg(k), steps); is_pair(l); l = dict_next(l, steps))
      if (is_nil(list_assoc(car(car(l)), b.head))) b.add(car(l));
  data_pop_args();
  return dict_new(b.head);
}

// Reports an error for every dictionary, empty or not.
Value dict_first(Value d) { error_signal("first", ErrorMessage[kErrBadMethod], d); }

// The association list is ordered in place, its pairs reused.
Value dict_sort_key(Value d, Value pred) {
  // The pin lasts until the function returns, so it covers both the sort and the store that
  // follows.
  WalkPin pin(d);
  Value sorted = alist_sort_by_key(dict_content(d), pred);
  // Sorting can put another pair in front, so the slot must be set to the new head. The order is
  // not kept up afterwards: atput still puts a new key first.
  slot_set(d, kCollectionContent, sorted);
  return d;
}

Value dict_sort_val(Value d, Value pred) {
  WalkPin pin(d);
  Value sorted = alist_sort_by_value(dict_content(d), pred);
  slot_set(d, kCollectionContent, sorted);
  return d;
}

// Each association gets a new pair, so atput on the copy does not reach the original; the keys and
// values themselves are shared. Elements that are no associations are left out.
Value dict_copy(Value d) {
  ListBuilder b;
  SafePointCounter steps;
  for (Value l = dict_entries(d, steps); is_pair(l); l = dict_next(l, steps)) b.add(cons(car(car(l)), cdr(car(l))));
  return dict_new(b.head);
}

Value dict_as_vector(Value d) { return object_send0(dict_as_list(d), symbol_intern("asVector")); }

// Repeated values are kept here, while asSet below drops them.
Value dict_as_bag(Value d) {
  Value bag = instance_new(interp.class_Bag, nil);
  Value content = dict_as_list(d);
  slot_set(bag, kCollectionContent, content);
  return bag;
}

// Asks the list gathered so far whether it includes the value before adding it, so the values 1,
// 2, 1 give (1 2). The first question goes to the empty list.
Value dict_as_set(Value d) {
  Value includes = symbol_intern("includes?");
  ListBuilder b;
  SafePointCounter steps;
  for (Value l = dict_entries(d, steps); is_pair(l); l = dict_next(l, steps))
    if (!dict_true(object_send1(b.head, includes, cdr(car(l))))) b.add(cdr(car(l)));
  Value set = instance_new(interp.class_Set, nil);
  slot_set(set, kCollectionContent, b.head);
  return set;
}

Value dict_prin(Value d, Value mode) {
  int m = is_small(mode) && small(mode) != 0 ? 1 : 0;
  printer_output("#{", m);
  bool first = true;
  SafePointCounter steps;  // a content made circular prints until the interrupt
  // Walks the raw content instead of using dict_entries, so elements that are no associations are
  // printed too.
  for (Value l = dict_content(d); is_pair(l); l = cdr(l), steps.step()) {
    if (!first) printer_output(" ", m);
    first = false;
    printer_prin(car(l), m);
  }
  printer_output("}", m);
  return d;
}

}  // namespace

// removeAt is another name for del, and concat for append. The at and atput methods are registered
// separately by dictionary_init_at.
void dictionary_register_methods() {
  const NativeRow methods[] = {
      NATIVE_ROW("del", kSubr2, dict_del),
      NATIVE_ROW("removeAt", kSubr2, dict_del),
      NATIVE_ROW("rem", kSubr2, dict_rem),
      NATIVE_ROW("keys", kSubr1, dict_keys),
      NATIVE_ROW("values", kSubr1, dict_values),
      NATIVE_ROW("empty?", kSubr1, dict_empty),
      NATIVE_ROW("length", kSubr1, dict_length),
      NATIVE_ROW("includes?", kSubr2, dict_includes),
      NATIVE_ROW("occurrencesOf", kSubr2, dict_occurrences),
      NATIVE_ROW("equal?", kSubr2, dict_equal),
      NATIVE_ROW("doEach", kSubr2, dict_do_each),
      NATIVE_ROW("select", kSubr2, dict_select),
      NATIVE_ROW("detect", kSubr2, dict_detect),
      NATIVE_ROW("append", kSubrN, dict_append),
      NATIVE_ROW("concat", kSubrN, dict_append),
      NATIVE_ROW("first", kSubr1, dict_first),
      NATIVE_ROW("sortKey", kSubr2, dict_sort_key),
      NATIVE_ROW("sortVal", kSubr2, dict_sort_val),
      NATIVE_ROW("copy", kSubr1, dict_copy),
      NATIVE_ROW("asList", kSubr1, dict_as_list),
      NATIVE_ROW("asVector", kSubr1, dict_as_vector),
      NATIVE_ROW("asBag", kSubr1, dict_as_bag),
      NATIVE_ROW("asSet", kSubr1, dict_as_set),
      NATIVE_ROW("prin", kSubr2, dict_prin),
  };
  register_methods(interp.class_Dictionary, methods);
}
