// The methods of String (and length on ByteVector): comparisons, access,
// searches, conversions, iteration, concatenation and printing.
#pragma once

#include "core/native.h"
#include "core/value.h"

// Registers length on ByteVector and the String methods (a bootstrap step).
void strings_init();

// The String's bytes, checked: anything else is "ce n'est pas une chaine".
void string_check(const char* name, Value s);

Value string_method_length(Value s);
Value string_bytevector_length(Value v);

// equal? = string=? and the orderings (also < <= > >=), then the -ci forms.
Value string_equal(Value s, Value t);
Value string_less(Value s, Value t);
Value string_less_eq(Value s, Value t);
Value string_greater(Value s, Value t);
Value string_greater_eq(Value s, Value t);
Value string_ci_equal(Value s, Value t);
Value string_ci_less(Value s, Value t);
Value string_ci_less_eq(Value s, Value t);
Value string_ci_greater(Value s, Value t);
Value string_ci_greater_eq(Value s, Value t);

Value string_at(Value s, Value i);
Value string_atput(Value s, Value i, Value c);
Value string_includes(Value s, Value c);
Value string_occurrences(Value s, Value c);
Value string_substring(Value s, Value start, Value count);
Value string_last(Value s);
Value string_sub_equal(Value s, Value spec, Value t);

Value string_to_list(Value s);
Value string_to_number(Value s);
Value string_as_string(Value s);
Value string_as_symbol(Value s);
Value string_words(Value s);
Value string_as_vector(Value s);
Value string_as_bag(Value s);
Value string_as_set(Value s);

Value string_do_each(Value s, Value proc);
Value string_select(Value s, Value proc);
Value string_append(NativeSelf self);  // kind 8, the receiver counted

Value string_prin(Value s, Value mode);
Value string_true(Value s);
