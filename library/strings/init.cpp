// The registration of the String methods and of length on ByteVector.
#include <iterator>

#include "core/classes.h"
#include "core/register.h"
#include "library/strings/strings.h"

namespace {

// Binds the native string functions to the names Zub code calls them by. A table row gives a name,
// a calling kind and a function, and strings_init hands the whole table to class String after
// adding length to ByteVector. Several names may lead to one function, so a change to string_at
// shows under both at and string-ref.
#define M NATIVE_ROW

// The kind must agree with the function's signature: kSubr1 to kSubr3 go with one to three Value
// parameters, the receiver first, and kSubrN with a NativeSelf function such as string_append,
// which pops its count and operands itself.
const NativeRow kStringMethods[] = {
    M("length", kSubr1, string_method_length),
    M("string-length", kSubr1, string_method_length),
    M("equal?", kSubr2, string_equal),
    M("=", kSubr2, string_equal),
    M("string=?", kSubr2, string_equal),
    M("string<?", kSubr2, string_less),
    M("<", kSubr2, string_less),
    M("string<=?", kSubr2, string_less_eq),
    M("<=", kSubr2, string_less_eq),
    M("string>?", kSubr2, string_greater),
    M(">", kSubr2, string_greater),
    M("string>=?", kSubr2, string_greater_eq),
    M(">=", kSubr2, string_greater_eq),
    M("string-ci=?", kSubr2, string_ci_equal),
    M("string-ci<?", kSubr2, string_ci_less),
    M("string-ci<=?", kSubr2, string_ci_less_eq),
    M("string-ci>?", kSubr2, string_ci_greater),
    M("string-ci>=?", kSubr2, string_ci_greater_eq),
    M("at", kSubr2, string_at),
    M("string-ref", kSubr2, string_at),
    M("atput", kSubr3, string_atput),
    M("string-set!", kSubr3, string_atput),
    M("includes?", kSubr2, string_includes),
    M("occurrencesOf", kSubr2, string_occurrences),
    M("substring", kSubr3, string_substring),
    M("string->list", kSubr1, string_to_list),
    M("asList", kSubr1, string_to_list),
    M("string->number", kSubr1, string_to_number),
    M("string->num", kSubr1, string_to_number),
    M("asNumber", kSubr1, string_to_number),
    M("prin", kSubr2, string_prin),
    M("asString", kSubr1, string_as_string),
    M("asSymbol", kSubr1, string_as_symbol),
    M("subEqual?", kSubr3, string_sub_equal),
    M("words", kSubr1, string_words),
    M("asVector", kSubr1, string_as_vector),
    M("asBag", kSubr1, string_as_bag),
    M("asSet", kSubr1, string_as_set),
    M("doEach", kSubr2, string_do_each),
    M("select", kSubr2, string_select),
    M("string-append", kSubrN, string_append),
    M("append", kSubrN, string_append),
    M("concat", kSubrN, string_append),
    M("last", kSubr1, string_last),
    M("string?", kSubr1, string_true),
};

#undef M

}  // namespace

// Both class values are read from interp here, so they must be set before this runs.
void strings_init() {
  register_method(interp.class_ByteVector, NATIVE_ROW("length", kSubr1, string_bytevector_length));
  register_methods(interp.class_String, kStringMethods);
}
