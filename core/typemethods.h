// The methods of the built-in type classes (nil, lists, numbers, symbols,
// procedures, externals), the list sorts done on the data stack, and the
// conversions of a list to a Vector, a Bag or a Set.
#pragma once

#include "core/native.h"
#include "core/value.h"

// The heap sorts: the list's own pairs keep their places, only the cars
// move. The predicate is called through funcall.
Value list_sort(Value list, Value pred);
Value alist_sort_by_key(Value alist, Value pred);
Value alist_sort_by_value(Value alist, Value pred);

Value list_as_vector(Value list);
Value list_as_bag(Value list);  // the Bag's content is the list itself
Value list_as_set(Value list);  // first occurrences, compared with equal?

// The first lines of an inspection: the object and its class.
void types_show_header(Value v);

// Handlers of the list library that some rows share (item, copy-list, and
// number->string with the asString of numbers). The library hands them over
// before the bootstrap; a missing one leaves its rows out.
struct TypeSharedHandlers {
  NativeFn number_to_string = nullptr;
  NativeFn item = nullptr;
  NativeFn copy_list = nullptr;
};
void types_set_shared_handlers(const TypeSharedHandlers& h);

// Registers the rows in their order and the reader's makers of #( #[ #{.
void types_init_methods();
