/*
 * Supplies the native methods behind lists, nil, small integers, procedures and externals, and
 * enters them in the class tables. types_init_methods binds selectors to the functions, so most of
 * the code is reached later by message sends rather than by direct calls. Elements are compared by
 * sending equal?, and predicates are run through funcall, so Zub code may run in the middle of a
 * list walk. The sorts and the kSubrN methods work on the interpreter's shared data stack and must
 * take off what they use. The classes and interp.hooks.type_shared have to be in place before
 * registration, because rows with a null shared handler are skipped.
 */
#include "core/typemethods.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "core/classes.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/objects.h"
#include "core/printer.h"
#include "core/procs.h"
#include "core/reader.h"
#include "core/register.h"
#include "core/safe_point.h"
#include "core/strings.h"
#include "core/symbols.h"

namespace {


Value sel(const char* name) { return symbol_intern(name); }
bool truthy(Value v) { return !is_nil(v); }
// The left value is the receiver, so its class decides what equality means.
bool sends_equal(Value a, Value b) { return truthy(object_send1(a, sel("equal?"), b)); }

// Counts pairs only and stops at the first non-pair, so (1 2 . 3) gives 2.
int list_count(Value l) {
  int n = 0;
  SafePointCounter steps;
  for (; is_pair(l); l = cdr(l), steps.step()) ++n;
  return n;
}


// ---- the heap sort on the data stack ---------------------------------------

using Comparator = Value (*)(Value a, Value b, Value pred);

// The three comparators differ only in which part of an element the predicate sees. A non-nil
// answer means that a belongs before b.
Value sort_compare_values(Value a, Value b, Value pred) { return funcall2(pred, a, b); }
Value sort_compare_keys(Value a, Value b, Value pred) { return funcall2(pred, car(a), car(b)); }
Value sort_compare_cdrs(Value a, Value b, Value pred) { return funcall2(pred, cdr(a), cdr(b)); }

// Heap element k (from 1) is the entry k - 1 places below the top of the
// pushed elements; the predicate's calls push above it and pop again.
struct StackHeap {
  // Stack index of heap element 1, fixed when the sort starts. It must not follow interp.data_top,
  // which moves while the predicate runs.
  int top;
  Value get(int k) const { return interp.data_stack[top - k + 1]; }
  void swap(int a, int b) const { std::swap(interp.data_stack[top - a + 1], interp.data_stack[top - b + 1]); }
};

// Moves element s towards the root while the predicate puts it before its parent s / 2. With < as
// predicate the smallest element therefore ends up at the root.
void heap_sift_up(const StackHeap& h, int s, Value pred, Comparator cmp) {
  while (s > 1) {
    int q = s / 2;
    if (!truthy(cmp(h.get(s), h.get(q), pred))) return;
    h.swap(s, q);
    s = q;
  }
}

// Restores the heap over elements 1 to m after the root was replaced. The loop bound m / 2
// guarantees that the left child 2 * s exists.
void heap_sift_down(const StackHeap& h, int m, Value pred, Comparator cmp) {
  int s = 1;
  while (s <= m / 2) {
    int c = 2 * s;
    // Takes the right child unless the left one goes before it. The test c != m comes first
    // because with c == m there is no right child, and c + 1 would be an element outside the heap.
    if (c != m && !truthy(cmp(h.get(c), h.get(c + 1), pred))) c += 1;
    if (!truthy(cmp(h.get(c), h.get(s), pred))) return;
    h.swap(s, c);
    s = c;
  }
}

// The elements pushed are counted as they go: the count's safe points may
// run Zub code that changes the list.
Value heap_sort_list(Value l, Value pred, Comparator cmp) {
  // The walk below is bounded by this count as well as by the list's end, so a list that grew in
  // the meantime adds no further elements.
  int limit = static_cast<int16_t>(list_count(l));
  int n = 0;
  for (Value p = l; is_pair(p) && n < limit; p = cdr(p), ++n) data_push(car(p));
  StackHeap h{interp.data_top};
  // Grows the heap by one: elements 1 to m are already in order when element m + 1 is sifted up.
  for (int m = 1; m < n; ++m) heap_sift_up(h, m + 1, pred, cmp);
  // Moves the root, which goes before the others, to the end of the shrinking heap. Elements n
  // down to 1 are then in sorted order: (3 1 2) with < leaves 1 in element 3, 2 in element 2 and 3
  // in element 1.
  for (int m = n; m >= 2; --m) {
    h.swap(1, m);
    heap_sift_down(h, m - 1, pred, cmp);
  }
  // Element n is the first in order, so writing back starts there. The list is walked afresh and
  // may have been shortened by the predicate, hence the is_pair test.
  int k = n;
  for (Value p = l; is_pair(p) && k >= 1; p = cdr(p), --k) set_car(p, h.get(k));
  // Pops by n, the number really pushed, so the stack is balanced even if the write-back stopped
  // early.
  for (int i = 0; i < n; ++i) data_pop();
  return l;
}

// ---- inspection ------------------------------------------------------------

Value types_show_only(Value v) {
  types_show_header(v);
  return v;
}

// Walks the member names of the class and the slots of the body in step, with i as the shared
// index.
Value subr_show(Value f) {
  types_show_header(f);
  int i = 0;
  char buf[64];
  for (Value l = slot(class_of(f), kClassMemberslots); is_pair(l); l = cdr(l), ++i) {
    Value name = is_pair(car(l)) ? car(car(l)) : nil;
    printer_output("| ", 0);
    printer_prin(name, 0);
    printer_output("  :  ", 0);
    // A class may list more members than this body has slots; the surplus ones show as nil instead
    // of reading past the body.
    Value v = i < body_slot_count(f) ? slot(f, i) : nil;
    if (name == sel("code")) {
      // The registry index stands where a native address would be.
      std::snprintf(buf, sizeof buf, "(internal call) %ld\n", static_cast<long>(is_small(v) ? small(v) : 0));
      printer_output(buf, 0);
      // The text just written ended in a newline, so the column is put back to 0 here.
      interp.output_column = 0;
    } else {
      printer_print_line(v);
    }
  }
  return f;
}

Value list_show(Value l) {
  types_show_header(l);
  printer_output("| car  : ", 0);
  printer_print_line(car(l));
  printer_output("| cdr  : ", 0);
  printer_print_line(cdr(l));
  return l;
}

Value external_show(Value x) {
  types_show_header(x);
  char buf[64];
  // The word is read as signed 32 bits, so 0xFFFFFFFF shows as -1.
  std::snprintf(buf, sizeof buf, "| content : %ld\n", static_cast<long>(static_cast<int32_t>(cell(x).w1)));
  printer_output(buf, 0);
  interp.output_column = 0;
  return x;
}

// ---- small answers ---------------------------------------------------------

Value types_true(Value) { return interp.sym_true; }
// One version per argument count, since kSubr1 and kSubr2 rows are called through different
// signatures.
Value types_nil1(Value) { return nil; }
Value types_nil2(Value, Value) { return nil; }
Value types_self(Value v) { return v; }

// Needs no return statement because error_signal does not come back.
Value types_abstract_new(Value cls, Value arg) { error_signal(cls, ErrorMessage[kErrAbstractClass], arg); }

// ---- procedures ------------------------------------------------------------

Value closure_toggle_llambda(Value c) {
  // Changes the type in the cell itself, so every holder of the closure sees it. The change goes
  // one way: a cell that is already kCompiled is left alone. From then on vm_call takes the
  // compiled path, which reads the kProcCompiled slot and signals an error if that is nil.
  if (is_cell(c) && cell_type(c) == kClosure) cell(c).type = kCompiled;
  return c;
}

Value closure_prin(Value c, Value w) {
  // Only a non-zero small integer selects mode 1; nil and other values give mode 0.
  int m = is_small(w) && small(w) != 0 ? 1 : 0;
  printer_output("#<a ", m);
  if (cell_type(c) == kCompiled) printer_output("compiled ", m);
  printer_prin(slot(class_of(c), kClassName), m);
  Value name = slot(c, kProcName);
  if (is_nil(name)) {
    // A procedure without a name is identified by its cell index in decimal.
    char buf[32];
    std::snprintf(buf, sizeof buf, " : %ld", static_cast<long>(c.bits));
    printer_output(buf, m);
  } else {
    printer_output(" : ", m);
    printer_prin(name, m);
  }
  printer_output(">", m);
  return c;
}

// ---- make-instance ---------------------------------------------------------

Value list_class_make_instance(NativeSelf) {
  // The first argument is the receiving class, so the fields start at the cdr.
  Value args = data_pop_args();
  Value pairs = object_ordre(is_pair(args) ? cdr(args) : nil);
  Value p = cons(nil, nil);
  Value sym_car = sel("car"), sym_cdr = sel("cdr");
  // Each entry has the form (name value): (car 1) and (cdr 2) build (1 . 2). A field not given
  // stays nil, an entry without a value stores nil, and for a repeated name the last entry wins.
  for (Value l = pairs; is_pair(l); l = cdr(l)) {
    Value name = car(car(l)), value = is_pair(cdr(car(l))) ? car(cdr(car(l))) : nil;
    if (name == sym_car) set_car(p, value);
    else if (name == sym_cdr) set_cdr(p, value);
    else error_signal("cons", kErrBadField, value);
  }
  return p;
}

Value nil_class_make_instance(NativeSelf) {
  // The arguments are not used but still have to leave the data stack.
  data_pop_args();
  return nil;
}

// ---- list methods ----------------------------------------------------------

Value list_equal(Value l, Value x) {
  // Walks both lists together. If x runs out first the answer is nil; if l runs out first, the
  // remaining tails are compared with equal?, which covers both a longer x and dotted ends.
  SafePointCounter steps;
  for (; is_pair(l); l = cdr(l), x = cdr(x), steps.step()) {
    if (!is_pair(x)) return nil;
    if (!sends_equal(car(l), car(x))) return nil;
  }
  return sends_equal(l, x) ? interp.sym_true : nil;
}

// Answers the rest of the list from the first match on, not sym_true: looking for 2 in (1 2 3)
// gives (2 3). Here the element, not x, receives equal?.
Value list_includes(Value l, Value x) {
  Value s = sel("equal?");
  SafePointCounter steps;
  for (; is_pair(l); l = cdr(l), steps.step())
    if (truthy(object_send1(car(l), s, x))) return l;
  return nil;
}

Value list_occurrences(Value l, Value x) {
  Value s = sel("equal?");
  int n = 0;
  SafePointCounter steps;
  for (; is_pair(l); l = cdr(l), steps.step())
    if (truthy(object_send1(car(l), s, x))) ++n;
  return make_small(n);
}

// Answers the first pair whose car differs from x, or the tail if there is none. It changes
// nothing, so list_del and list_rem can share it.
Value list_skip_matching(Value l, Value x) {
  SafePointCounter steps;
  for (; is_pair(l) && sends_equal(car(l), x); steps.step()) l = cdr(l);
  return l;
}

// Relinks the existing pairs. Callers must use the result, since leading matches are skipped and
// not unlinked: deleting 1 from (1 2 1 3) answers (2 3), while a holder of the old first pair now
// sees (1 2 3).
Value list_del(Value l, Value x) {
  // The recursion goes one level deeper for each element kept, so the stack is checked on every
  // level.
  eval_stack_check(l);
  l = list_skip_matching(l, x);
  if (!is_pair(l)) return l;
  Value rest = list_del(cdr(l), x);
  set_cdr(l, rest);
  return l;
}

// The copying counterpart of list_del: kept elements go into new pairs and the argument list is
// not altered.
Value list_rem(Value l, Value x) {
  eval_stack_check(l);
  l = list_skip_matching(l, x);
  if (!is_pair(l)) return l;
  Value rest = list_rem(cdr(l), x);
  return cons(car(l), rest);
}

// The walk follows the list pair by pair: the procedure may change it.
Value list_do_each(Value l, Value f) {
  // Collects the results of f in order, so this answers a new list of the same length as the walk;
  // a dotted tail is not passed to f.
  ListBuilder out;
  for (; is_pair(l); l = cdr(l)) out.add(funcall1(f, car(l)));
  return out.head;
}

// The element is read again after the call, so if f replaces the car, the new value is the one
// kept.
Value list_select(Value l, Value f) {
  ListBuilder out;
  for (; is_pair(l); l = cdr(l))
    if (truthy(funcall1(f, car(l)))) out.add(car(l));
  return out.head;
}

// A nil answer is ambiguous: either nothing matched or the matching element was itself nil.
Value list_detect(Value l, Value f) {
  SafePointCounter steps;
  for (; is_pair(l); l = cdr(l), steps.step())
    if (truthy(funcall1(f, car(l)))) return car(l);
  return nil;
}

// No list without a cycle is longer than the cell table: a text beyond both
// that and the longest string stops there, already too long.
Value list_to_string(Value l) {
  std::string text;
  size_t limit = static_cast<size_t>(std::max<int64_t>(interp.cell_count, kMaxStringLength)) + 1;
  SafePointCounter steps;
  for (; is_pair(l) && text.size() <= limit; l = cdr(l), steps.step()) {
    // Only the low byte of each element counts, so the small integer 65 gives "A". A zero byte
    // ends the text early, as do nil, whose bits are 0, and 256, whose low byte is 0.
    char c = static_cast<char>(car(l).bits & 0xFF);
    if (c == 0) break;
    text += c;
  }
  return string_from_bytes(text);
}

Value list_sort_method(Value l, Value pred) { return list_sort(l, pred); }

// A fresh copy of each operand, joined; the receiver is the first operand.
Value list_append(NativeSelf) {
  // The operand count lies on top of the operands. It is read first and then popped, which leaves
  // the last operand on top.
  int n = stack_frame_count();
  data_pop();
  Value result = nil;
  // Operands come off last to first, and each copy is put in front of the result so far. For (1)
  // and (2 3) the result is first (2 3), then (1 2 3).
  for (int i = 0; i < n; ++i) {
    Value v = data_pop();
    if (!is_nil(v) && !is_pair(v)) v = object_send0(v, sel("asList"));
    ListBuilder copy;
    for (; is_pair(v); v = cdr(v)) copy.add(car(v));
    // An empty operand has no last pair to join to the result, so it is passed over.
    if (is_nil(copy.head)) continue;
    result = copy.finish(result);
  }
  return result;
}

Value list_false(Value) { return nil; }

Value empty_string(Value) { return string_from_cstr(""); }
Value empty_vector(Value) { return list_as_vector(nil); }
Value empty_bag(Value) { return list_as_bag(nil); }
Value empty_set(Value) { return list_as_set(nil); }

// Drops k pairs: k = 0 answers the list itself, and 1 on (a b c) gives (b c). A negative k, or one
// beyond the end, gives nil rather than an error. The name serves only the error for a non-integer
// k.
Value list_tail_walk(Value l, Value k, const char* name) {
  if (!is_small(k)) error_signal(name, kErrNotInteger, k);
  int n = small(k);
  if (n < 0) return nil;
  for (; n > 0 && is_pair(l); --n) l = cdr(l);
  return n == 0 ? l : nil;
}

Value list_tail(Value l, Value k) { return list_tail_walk(l, k, "list-tail"); }

// Counts from 0, so index 0 is the first element. An index past the end gives nil, just like an
// element that is nil.
Value list_ref(Value l, Value k) {
  Value t = list_tail_walk(l, k, "list-ref");
  return is_pair(t) ? car(t) : nil;
}

// Needs a pair, because it takes the cdr before testing l; nil has its own row for this. On (1 2 .
// 3) it answers (2 . 3).
Value list_last_pair(Value l) {
  SafePointCounter steps;
  for (; is_pair(cdr(l)); steps.step()) l = cdr(l);
  return l;
}

Value list_as_vector_m(Value l) { return list_as_vector(l); }
Value list_as_bag_m(Value l) { return list_as_bag(l); }
Value list_as_set_m(Value l) { return list_as_set(l); }

// ---- the table -------------------------------------------------------------

#define M NATIVE_ROW

// The message new goes to a class, so the method has to sit in the class of that class.
void types_register_abstract_new() {
  for (Value cls : {class_of(interp.class_Number), interp.class_SymbolClass, class_of(interp.class_Procedure)})
    register_method(cls, NATIVE_ROW("new", kSubr2, types_abstract_new));
}

void types_register_numbers() {
  const TypeSharedHandlers& shared = interp.hooks.type_shared;
  register_method(interp.class_Smallint, NATIVE_ROW("show", kSubr1, types_show_only));
  // Without the shared handler only the show row above is registered.
  if (!shared.number_to_string) return;
  subr_register("number->string", kSubr1, shared.number_to_string);
  method_register(interp.class_Smallint, "asString", kSubr1, shared.number_to_string);
  method_register(interp.class_Float, "asString", kSubr1, shared.number_to_string);
}

void types_register_lists() {
  const TypeSharedHandlers& shared = interp.hooks.type_shared;
  const NativeRow list_rows[] = {
      M("show", kSubr1, list_show),
      M("list?", kSubr1, types_true),
      M("equal?", kSubr2, list_equal),
      M("includes?", kSubr2, list_includes),
      M("occurrencesOf", kSubr2, list_occurrences),
      M("del", kSubr2, list_del),
      M("rem", kSubr2, list_rem),
      M("doEach", kSubr2, list_do_each),
      M("select", kSubr2, list_select),
      M("detect", kSubr2, list_detect),
  };
  register_methods(interp.class_List, list_rows);
  if (shared.item) method_register(interp.class_List, "at", kSubr2, shared.item);
  // The rows are split in two so that "at" is registered between them, which keeps the
  // registration order.
  const NativeRow list_rows2[] = {
      M("asVector", kSubr1, list_as_vector_m),
      M("list->vector", kSubr1, list_as_vector_m),
      M("asBag", kSubr1, list_as_bag_m),
      M("asSet", kSubr1, list_as_set_m),
      M("list->string", kSubr1, list_to_string),
      M("asString", kSubr1, list_to_string),
      M("asList", kSubr1, types_self),
      M("sort", kSubr2, list_sort_method),
      M("append", kSubrN, list_append),
      M("concat", kSubrN, list_append),
      M("empty?", kSubr1, list_false),
  };
  register_methods(interp.class_List, list_rows2);
}

// Gives nil the list protocol, so an empty list answers the same messages as a pair. list_append,
// list_tail and list_ref accept nil and are shared, whereas last-pair needs a separate answer. The
// matching rows of the List class are added here too.
void types_register_nil_collection() {
  const TypeSharedHandlers& shared = interp.hooks.type_shared;
  const NativeRow nil_rows[] = {
      M("list->string", kSubr1, empty_string),
      M("asString", kSubr1, empty_string),
      M("asVector", kSubr1, empty_vector),
      M("list->vector", kSubr1, empty_vector),
      M("asBag", kSubr1, empty_bag),
      M("asSet", kSubr1, empty_set),
      M("asList", kSubr1, types_nil1),
      M("doEach", kSubr2, types_nil2),
      M("select", kSubr2, types_nil2),
      M("detect", kSubr2, types_nil2),
      M("empty?", kSubr1, types_true),
      M("append", kSubrN, list_append),
      M("concat", kSubrN, list_append),
      M("list-tail", kSubr2, list_tail),
      M("last-pair", kSubr1, types_nil1),
      M("last", kSubr1, types_nil1),
      M("list-ref", kSubr2, list_ref),
  };
  register_methods(interp.class_NilObject, nil_rows);
  if (shared.copy_list) method_register(interp.class_NilObject, "copy", kSubr1, shared.copy_list);
  const NativeRow list_rows[] = {
      M("list-tail", kSubr2, list_tail),
      M("last-pair", kSubr1, list_last_pair),
      M("list-ref", kSubr2, list_ref),
  };
  register_methods(interp.class_List, list_rows);
  if (shared.copy_list) method_register(interp.class_List, "copy", kSubr1, shared.copy_list);
}

#undef M

}  // namespace

Value list_sort(Value list, Value pred) { return heap_sort_list(list, pred, sort_compare_values); }
Value alist_sort_by_key(Value alist, Value pred) { return heap_sort_list(alist, pred, sort_compare_keys); }
// Compares the whole cdr: for an entry (k . 5) the predicate sees 5, but for (k 5) it sees the
// list (5).
Value alist_sort_by_value(Value alist, Value pred) { return heap_sort_list(alist, pred, sort_compare_cdrs); }

Value list_as_vector(Value list) {
  int n = list_count(list);
  Value v = object_alloc(interp.class_Vector, n);
  int i = 0;
  // The bound i < n keeps the writes inside the vector if the list has grown since it was counted.
  for (Value l = list; is_pair(l) && i < n; l = cdr(l)) slot_set(v, i++, car(l));
  return v;
}

Value list_as_bag(Value list) {
  Value b = instance_new(interp.class_Bag, nil);
  // Nothing is copied and duplicates stay, so later changes to the list's pairs show in the Bag.
  slot_set(b, kCollectionContent, list);
  return b;
}

// Tests each element against those already kept, so (1 2 1) gives (1 2) and the time grows with
// the square of the length. The first test is sent to nil, which relies on the includes? row that
// types_init_methods registers for nil.
Value list_as_set(Value list) {
  Value s = instance_new(interp.class_Set, nil);
  Value includes = sel("includes?");
  ListBuilder out;
  SafePointCounter steps;
  for (Value l = list; is_pair(l); l = cdr(l), steps.step())
    if (is_nil(object_send1(out.head, includes, car(l)))) out.add(car(l));
  slot_set(s, kCollectionContent, out.head);
  return s;
}

void types_show_header(Value v) {
  const char* dashes = ";;------------------------------- \n";
  printer_output(dashes, 0);
  printer_output(";;      ", 0);
  printer_print_line(v);
  printer_output(dashes, 0);
  printer_output("| isa  : ", 0);
  printer_print_line(class_of(v));
}

void types_init_methods() {
  // Called only for the effect of interning the names ahead of the rows that follow; the results
  // are dropped.
  sel("equal?");
  sel("includes?");
  types_register_abstract_new();
  register_method(interp.class_Subr, NATIVE_ROW("show", kSubr1, subr_show));
  register_method(interp.class_NilObject, NATIVE_ROW("show", kSubr1, types_show_only));
  register_method(interp.class_NilObject, NATIVE_ROW("boolean?", kSubr1, types_true));
  register_method(interp.class_NilObject, NATIVE_ROW("includes?", kSubr2, types_nil2));
  types_register_numbers();
  register_method(interp.class_Closure, NATIVE_ROW("toggleToLlambda", kSubr1, closure_toggle_llambda));
  register_method(interp.class_Closure, NATIVE_ROW("prin", kSubr2, closure_prin));
  sel("car");
  sel("cdr");
  // Registered on the class of the class, since make-instance is sent to the class and not to a
  // list.
  register_method(class_of(interp.class_List), NATIVE_ROW("make-instance", kSubrN, list_class_make_instance));
  register_method(class_of(interp.class_NilObject), NATIVE_ROW("make-instance", kSubrN, nil_class_make_instance));
  types_register_lists();
  types_register_nil_collection();
  register_method(interp.class_ExternalObject, NATIVE_ROW("show", kSubr1, external_show));
  // The reader gets the same functions that serve asVector, asBag and asSet, so a collection read
  // from text is built like a converted one; a set literal also loses its duplicates.
  auto& makers = interp.hooks.reader_collections;
  hook_set(makers[kReaderVector], list_as_vector, "reader_collections");
  hook_set(makers[kReaderBag], list_as_bag, "reader_collections");
  hook_set(makers[kReaderSet], list_as_set, "reader_collections");
}
