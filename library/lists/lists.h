// The list builtins: pairs, destructive updates, reversal, searches,
// removal, length and indexing, the makers of lists, vectors and strings
// from their arguments, and the symbol and truth predicates.
#pragma once

#include <cstddef>

#include "core/native.h"
#include "core/value.h"

// car, cdr, cons and the updates (also called natively).
Value list_car(Value x);
Value list_cdr(Value x);
Value list_cons(Value a, Value d);
Value list_set_car(Value p, Value v);
Value list_set_cdr(Value p, Value v);
Value list_set_cadr(Value p, Value q);

// The c[ad]r compositions: list_cxr<"ad"> is cadr. Each step goes through
// car or cdr, rightmost letter first, so a failing step reports under its
// own name with the value that step received.
template <size_t N>
struct ListPath {
  char letters[N]{};
  constexpr ListPath(const char (&s)[N]) {
    for (size_t i = 0; i < N; ++i) letters[i] = s[i];
  }
};

template <ListPath P>
Value list_cxr(Value x) {
  for (size_t i = sizeof(P.letters) - 1; i-- > 0;) x = P.letters[i] == 'a' ? list_car(x) : list_cdr(x);
  return x;
}

Value list_reverse(Value l);
Value list_nreverse(Value l);
Value list_nconc(Value a, Value b);
Value list_memq(Value x, Value l);
Value list_memv(Value x, Value l);
Value list_remq(Value x, Value l);
Value list_delq(Value x, Value l);
Value list_assq(Value key, Value alist);
Value list_assoc(Value key, Value alist);
Value list_length(Value l);
Value list_item(Value l, Value n);
Value list_kwote(Value x);
Value list_copy(Value l);

// Kind 8: list, vector, make-string, string.
Value list_list(NativeSelf self);
Value list_vector(NativeSelf self);
Value list_make_string(NativeSelf self);
Value list_string(NativeSelf self);

// Predicates: pair?, symbol?, null? and not (one function).
Value list_pairp(Value x);
Value list_symbolp(Value x);
Value list_not(Value x);
Value list_symbol_boundp(Value s, Value env);
Value list_symbol_value(Value s, Value env);

// A new list of a's elements followed by b itself (shared); b when a is not
// a pair. An improper tail of a is dropped.
Value list_append2(Value a, Value b);

// The selectors equal? and includeq?, interned on first use.
Value list_sel_equal();
Value list_sel_includeq();
