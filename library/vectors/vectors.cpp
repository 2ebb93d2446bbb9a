// The Vector methods and make-vector. Element addresses are re-read from
// the cell after every call into Zub code: bodies move.
#include "library/vectors/vectors.h"

#include "core/become.h"
#include "core/classes.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/printer.h"
#include "core/register.h"
#include "core/symbols.h"
#include "core/typemethods.h"
#include "library/lists/lists.h"

namespace {

// Implements the Vector operations on value slots numbered from 0. Fixed-arity methods get their
// operands as parameters, while doEach, select, detect and append pop a count and their operands
// from the data stack. Walks that call Zub code go back to the cell by index for the next element,
// and several pin the Vector against become meanwhile. vectors_init registers it all, borrowing
// two methods from Object.
bool truthy(Value v) { return !is_nil(v); }
int vector_size(Value v) { return body_slot_count(v); }
Value length_of(Value v) { return list_length(v); }

Value vector_make(Value n) {
  if (!is_small(n)) error_signal(interp.class_Vector, ErrorMessage[kErrNotInteger], n);
  return object_alloc(interp.class_Vector, small(n) < 0 ? 0 : small(n));
}

Value vector_show(Value v) {
  types_show_header(v);
  return v;
}

Value vector_length(Value v) { return make_small(vector_size(v)); }

// Empty means that no slot holds a value: a Vector of three nils answers true, as does one of no
// slots.
Value vector_empty(Value v) {
  for (int i = 0; i < vector_size(v); ++i)
    if (!is_nil(slot(v, i))) return nil;
  return interp.sym_true;
}

Value vector_true(Value) { return interp.sym_true; }

// The element is the receiver of the equality and x its argument; the size is read again at each
// step because that call may run Zub code.
Value vector_includes(Value v, Value x) {
  Value s = list_sel_equal();
  for (int i = 0; i < vector_size(v); ++i)
    if (truthy(object_send1(slot(v, i), s, x))) return interp.sym_true;
  return nil;
}

Value vector_occurrences(Value v, Value x) {
  Value s = list_sel_equal();
  int n = 0;
  for (int i = 0; i < vector_size(v); ++i)
    if (truthy(object_send1(slot(v, i), s, x))) ++n;
  return make_small(n);
}

Value vector_to_list(Value v) {
  Value l = nil;
  // Going from the last slot to the first lets cons build the list in slot order, with no
  // reversal.
  for (int i = vector_size(v) - 1; i >= 0; --i) l = cons(slot(v, i), l);
  return l;
}

Value vector_as_bag(Value v) { return list_as_bag(vector_to_list(v)); }
Value vector_as_set(Value v) { return list_as_set(vector_to_list(v)); }
Value vector_self(Value v) { return v; }

Value vector_equal(Value v, Value w) {
  if (!isa(w, interp.class_Vector) || vector_size(v) != vector_size(w)) return nil;
  Value s = list_sel_equal();
  // The sizes were found equal above, and the pins hold both Vectors against become while the
  // equality runs, so i stays valid in each.
  WalkPin pin_v(v), pin_w(w);
  for (int i = vector_size(v) - 1; i >= 0; --i)
    if (!truthy(object_send1(slot(v, i), s, slot(w, i)))) return nil;
  return interp.sym_true;
}

// (op v proc): the frame's count must be 2; answers proc and v.
struct Walk {
  Value v, proc;
  int n;
};
Walk vector_walk_args(const char* name) {
  Value count = data_pop();
  if (!is_small(count) || small(count) != 2) error_signal(name, kErrWrongArgCount, count);
  Value proc = data_pop();
  Value v = data_pop();
  return Walk{v, proc, vector_size(v)};
}

Value vector_do_each(NativeSelf) {
  Walk w = vector_walk_args("doEach");
  WalkPin pin(w.v);
  Value results = nil;
  for (int i = 0; i < w.n; ++i) results = cons(funcall1(w.proc, slot(w.v, i)), results);
  // cons put the latest result in front, so the list is reversed before it becomes the Vector
  // answered.
  return list_as_vector(list_nreverse(results));
}

Value vector_select(NativeSelf) {
  Walk w = vector_walk_args("select");
  WalkPin pin(w.v);
  Value kept = nil;
  for (int i = 0; i < w.n; ++i) {
    Value e = slot(w.v, i);
    if (truthy(funcall1(w.proc, e))) kept = cons(e, kept);
  }
  // The answer is a list, not a Vector as doEach gives.
  return list_nreverse(kept);
}

// Stops at the first element the procedure accepts; an accepted nil cannot be told from no match.
Value vector_detect(NativeSelf) {
  Walk w = vector_walk_args("detect");
  WalkPin pin(w.v);
  for (int i = 0; i < w.n; ++i) {
    Value e = slot(w.v, i);
    if (truthy(funcall1(w.proc, e))) return e;
  }
  return nil;
}

// The operands stay on the stack while their lengths are added up, then
// fill the result from its top down, last operand first.
Value vector_append(NativeSelf) {
  Value count = data_pop();
  int n = is_small(count) ? small(count) : 0;
  if (n > interp.data_top) error_signal("interpret", kErrDataStackEmpty, nil);
  int total = 0;
  for (int i = 0; i < n; ++i) {
    Value len = length_of(interp.data_stack[interp.data_top - i]);
    total += is_small(len) ? small(len) : 0;
  }
  Value result = vector_make(make_small(total));
  int top = total;
  for (int i = 0; i < n; ++i) {
    Value x = data_pop();
    if (!isa(x, interp.class_Vector)) x = object_send0(x, symbol_intern("asVector"));
    // asVector may yield more elements than the length counted, and top > 0 keeps them from going
    // below slot 0. For #(1 2) and #(3), total is 3: 3 goes to slot 2, then 2 and 1 to slots 1 and
    // 0.
    for (int k = vector_size(x) - 1; k >= 0 && top > 0; --k) slot_set(result, --top, slot(x, k));
  }
  return result;
}

// Heap positions from 1: position p holds element p - 1.
struct VectorHeap {
  Value v, pred;
  Value get(int p) const { return slot(v, p - 1); }
  void swap(int a, int b) const {
    Value t = slot(v, a - 1);
    slot_set(v, a - 1, slot(v, b - 1));
    slot_set(v, b - 1, t);
  }
  bool before(int a, int b) const { return truthy(funcall2(pred, get(a), get(b))); }
};

// Heap sort in place. The first loop sifts each new element up, so the root is the one pred puts
// first; the second moves the root to the end of a shrinking heap, which leaves the elements last
// to first, and the final loop reverses them. With <, 2 1 3 becomes the heap 1 2 3, then 3 2 1,
// then 1 2 3. Elements that pred ranks equal may change their order.
Value vector_sort(Value v, Value pred) {
  Value len = length_of(v);
  int n = is_small(len) ? small(len) : 0;
  VectorHeap h{v, pred};
  WalkPin pin(v);
  for (int j = 1; j < n; ++j)
    for (int c = j + 1; c > 1 && h.before(c, c / 2); c /= 2) h.swap(c, c / 2);
  for (int m = n; m >= 2; --m) {
    h.swap(1, m);
    for (int t = 1; t <= (m - 1) / 2;) {
      // Picks the child that pred puts first; when 2 * t is the heap's last position there is no
      // right child, and the test stops before reading one.
      int u = 2 * t == m - 1 || h.before(2 * t, 2 * t + 1) ? 2 * t : 2 * t + 1;
      if (!h.before(u, t)) break;
      h.swap(t, u);
      t = u;
    }
  }
  for (int i = 1; i <= n / 2; ++i) h.swap(i, n + 1 - i);
  return v;
}

Value vector_last(Value v) {
  Value len = length_of(v);
  int n = is_small(len) ? small(len) : 0;
  if (n == 0) error_signal("last", kErrBadMethod, v);
  return object_send1(v, symbol_intern("at"), make_small(n - 1));
}

Value vector_prin(Value v, Value w) {
  int m = is_small(w) && small(w) != 0 ? 1 : 0;
  printer_output("#(", m);
  for (int i = 0; i < vector_size(v); ++i) {
    if (i > 0) printer_output(" ", m);
    printer_prin(slot(v, i), m);
  }
  printer_output(")", m);
  return v;
}

// vector-ref and vector-set! are Object's getvar and setvar themselves.
void vectors_share_object_method(const char* object_name, const char* vector_name) {
  // Object's methods must be registered first: if the name is not found, nothing is added and no
  // error is raised.
  Value m = lookup(interp.class_Object, symbol_intern(object_name));
  if (!is_nil(m)) add_method(interp.class_Vector, symbol_intern(vector_name), m);
}

#define M NATIVE_ROW

const NativeRow kVectorRows1[] = {
    M("length", kSubr1, vector_length),
    M("vector-length", kSubr1, vector_length),
    M("empty?", kSubr1, vector_empty),
    M("vector?", kSubr1, vector_true),
};

const NativeRow kVectorRows2[] = {
    M("includes?", kSubr2, vector_includes),
    M("occurrencesOf", kSubr2, vector_occurrences),
    M("vector->list", kSubr1, vector_to_list),
    M("asList", kSubr1, vector_to_list),
    M("asBag", kSubr1, vector_as_bag),
    M("asSet", kSubr1, vector_as_set),
    M("asVector", kSubr1, vector_self),
    M("equal?", kSubr2, vector_equal),
    M("doEach", kSubrN, vector_do_each),
    M("select", kSubrN, vector_select),
    M("detect", kSubrN, vector_detect),
    M("append", kSubrN, vector_append),
    M("concat", kSubrN, vector_append),
    M("sort", kSubr2, vector_sort),
    M("last", kSubr1, vector_last),
    M("prin", kSubr2, vector_prin),
};

#undef M

}  // namespace

void vectors_init() {
  register_builtin(NATIVE_ROW("make-vector", kSubr1, vector_make));
  register_methods(interp.class_Vector, kVectorRows1);
  vectors_share_object_method("getvar", "vector-ref");
  vectors_share_object_method("setvar", "vector-set!");
  register_methods(interp.class_Vector, kVectorRows2);
  register_method(interp.class_VectorCollection, NATIVE_ROW("show", kSubr1, vector_show));
}
