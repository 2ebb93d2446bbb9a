// Arrays: slot 0 the number of dimensions k, slots 1..k the dimensions, then
// the elements in row-major order. Only the low 16 bits of dimensions and
// indices count.
#include <vector>

#include "core/classes.h"
#include "core/objects.h"
#include "core/errors.h"
#include "core/eval.h"
#include "core/printer.h"
#include "core/register.h"
#include "core/typemethods.h"
#include "library/lists/lists.h"
#include "library/vectors/vectors.h"

namespace {

// Rank and dimensions live in ordinary slots, which setvar can rewrite: the
// layout is checked at every use, never trusted. An Array holds: a rank k
// of at least 1, k dimensions of at least 1, and room for their product.
int array_rank_or_0(Value a) {
  int count = object_holds_values(a) ? body_slot_count(a) : 0;
  Value rank = count > 0 ? slot(a, 0) : nil;
  if (!is_small(rank) || small(rank) < 1 || small(rank) >= count) return 0;
  int k = small(rank);
  int64_t product = 1;
  for (int j = 1; j <= k; ++j) {
    Value d = slot(a, j);
    if (!is_small(d) || small(d) < 1) return 0;
    product *= small(d);
    if (product > count - 1 - k) return 0;
  }
  return k;
}

int array_rank_checked(Value a, const char* who) {
  int k = array_rank_or_0(a);
  if (k == 0) error_signal(who, msg::kBadParameter, a);
  return k;
}

int array_dim(Value a, int j) { return small(slot(a, j)); }  // j from 1, once the layout is checked

int pop_count() {
  Value c = data_pop();
  return is_small(c) ? small(c) : 0;
}

// Each dimension a small integer of at least 1, their product small enough
// for one body with the rank and dimensions: else "champ invalide" with the
// dimension, the first bad one counting from the last.
Value array_make(NativeSelf) {
  int k = pop_count();
  if (k <= 0) error_signal("make-array", kErrWrongArgCount, make_small(k));
  Value dims = nil;
  int64_t product = 1;
  for (int i = 0; i < k; ++i) {
    Value d = data_pop();
    if (!is_small(d) || small(d) <= 0) error_signal("make-array", kErrBadField, d);
    product *= small(d);
    if (1 + k + product > kMaxSlots) error_signal("make-array", kErrBadField, d);
    dims = cons(d, dims);
  }
  Value a = object_alloc(interp.class_Array, static_cast<int32_t>(1 + k + product));
  slot_set(a, 0, make_small(k));
  for (int j = 1; is_pair(dims); dims = cdr(dims), ++j) slot_set(a, j, car(dims));
  return a;
}

Value array_length(Value a) { return make_small(body_slot_count(a) - array_rank_checked(a, "length") - 1); }
Value array_true(Value) { return interp.sym_true; }

// Pops the indices (last first) and answers the element's slot.
// extra: the value that atput has popped already.
int array_pop_slot(int count, int extra, const char* name, Value* array_out) {
  int nidx = count - 1 - extra;
  int base = interp.data_top - nidx + 1;  // first index
  if (base - 1 < 1) error_signal("interpret", kErrDataStackEmpty, nil);
  Value a = interp.data_stack[base - 1];
  int k = array_rank_checked(a, name);
  if (count != k + 1 + extra) error_signal(name, kErrWrongArgCount, make_small(count));
  int offset = 0, stride = 1;
  for (int j = k; j >= 1; --j) {
    Value i = data_pop();
    int d = array_dim(a, j);
    if (small(i) < 0 || small(i) >= d) error_signal(name, kErrBadField, i);
    offset += small(i) * stride;
    stride *= d;
  }
  data_pop();
  *array_out = a;
  return k + 1 + offset;
}

Value array_at(NativeSelf) {
  int c = pop_count();
  if (c <= 1) error_signal("at", kErrWrongArgCount, make_small(c));
  Value a;
  int s = array_pop_slot(c, 0, "at", &a);
  return slot(a, s);
}

Value array_atput(NativeSelf) {
  int c = pop_count();
  if (c <= 2) error_signal("atput", kErrWrongArgCount, make_small(c));
  Value x = data_pop();
  Value a;
  int s = array_pop_slot(c, 1, "atput", &a);
  slot_set(a, s, x);
  return x;
}

// The sub-block of dimension j starting at element first, as nested Vectors.
Value array_block_vector(Value a, int j, int first) {
  int k = small(slot(a, 0)), d = array_dim(a, j);
  int size = 1;
  for (int t = j + 1; t <= k; ++t) size *= array_dim(a, t);
  Value v = object_alloc(interp.class_Vector, d);
  for (int i = 0; i < d; ++i) {
    Value e = j == k ? slot(a, k + 1 + first + i) : array_block_vector(a, j + 1, first + i * size);
    slot_set(v, i, e);
  }
  return v;
}

// The layout is checked once: the walk allocates, but the Array's slots
// change only through Zub code, which it does not run.
Value array_as_vector(Value a) {
  array_rank_checked(a, "asVector");
  return array_block_vector(a, 1, 0);
}

// Slot s of the Array, or nil beyond its body: printing an element may run
// Zub code, which may rewrite the Array while its blocks are walked.
Value array_slot_or_nil(Value a, int s) {
  return object_holds_values(a) && s >= 0 && s < body_slot_count(a) ? slot(a, s) : nil;
}

// The rank and dimensions, from 1; slot 0 unused.
using ArrayShape = std::vector<int>;

void array_block_prin(Value a, const ArrayShape& shape, int j, int first, int m) {
  int k = static_cast<int>(shape.size()) - 1, d = shape[j];
  int size = 1;
  for (int t = j + 1; t <= k; ++t) size *= shape[t];
  for (int i = 0; i < d; ++i) {
    if (j == k) {
      if (i > 0) printer_output(" ", m);
      printer_prin(array_slot_or_nil(a, k + 1 + first + i), m);
    } else {
      printer_output("#(", m);
      array_block_prin(a, shape, j + 1, first + i * size, m);
      printer_output(i + 1 < d ? ") " : ")", m);
    }
  }
}

// The shape is taken once, before any element is printed. An Array whose
// layout no longer holds prints as any object does (errors print it too).
Value array_prin(Value a, Value w) {
  int m = is_small(w) && small(w) != 0 ? 1 : 0;
  int k = array_rank_or_0(a);
  if (k == 0) return funcall2(lookup(interp.class_Object, interp.sel_prin), a, w);
  ArrayShape shape(k + 1, 0);
  for (int j = 1; j <= k; ++j) shape[j] = array_dim(a, j);
  printer_output("#(", m);
  array_block_prin(a, shape, 1, 0, m);
  printer_output(")", m);
  return a;
}

#define M NATIVE_ROW

const NativeRow kArrayRows[] = {
    M("length", kSubr1, array_length),
    M("array?", kSubr1, array_true),
    M("asVector", kSubr1, array_as_vector),
    M("at", kSubrN, array_at),
    M("elt", kSubrN, array_at),
    M("atput", kSubrN, array_atput),
    M("elt!", kSubrN, array_atput),
    M("prin", kSubr2, array_prin),
};

#undef M

}  // namespace

void arrays_init() {
  register_builtin(NATIVE_ROW("make-array", kSubrN, array_make));
  register_methods(interp.class_Array, kArrayRows);
}
