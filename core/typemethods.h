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

// Registers the rows in their order (those of interp.hooks.type_shared when
// the library handed them over) and the reader's makers of #( #[ #{.
void types_init_methods();
