// Registration rows are checked when they are built: these hold at compile
// time, so a row whose kind and handler disagree breaks the build here.
#include "core/register.h"

namespace {

Value row_none() { return nil; }
Value row_one(Value a) { return a; }
Value row_two(Value a, Value) { return a; }
Value row_three(Value a, Value, Value) { return a; }
Value row_many(NativeSelf self) { return self.proc; }
Value row_form(Value args, Value) { return args; }
Value row_tail(Value* x, Value*) { return *x; }
int row_not_a_value(Value) { return 0; }

// Whether NATIVE_ROW(name, K, f) builds for a handler of type F.
template <SubrKind K, typename F>
concept RowBuilds = requires(F f) { native_row<K>("row", f); };

// Every kind takes its own handler type.
static_assert(RowBuilds<kSubr0, decltype(&row_none)>);
static_assert(RowBuilds<kSubr1, decltype(&row_one)>);
static_assert(RowBuilds<kSubr2, decltype(&row_two)>);
static_assert(RowBuilds<kSubr3, decltype(&row_three)>);
static_assert(RowBuilds<kSubrN, decltype(&row_many)>);
static_assert(RowBuilds<kSpecial, decltype(&row_form)>);
static_assert(RowBuilds<kSpecialTail, decltype(&row_tail)>);

// A handler of another kind is refused, the near misses first.
static_assert(!RowBuilds<kSubr1, decltype(&row_many)>);
static_assert(!RowBuilds<kSubrN, decltype(&row_one)>);
static_assert(!RowBuilds<kSpecialTail, decltype(&row_form)>);
static_assert(!RowBuilds<kSpecial, decltype(&row_tail)>);
static_assert(!RowBuilds<kSubr2, decltype(&row_one)>);
static_assert(!RowBuilds<kSubr0, decltype(&row_one)>);
static_assert(!RowBuilds<kSubr1, decltype(&row_not_a_value)>);

// Two evaluated arguments and a special form's (forms, environment) are the
// same function type: for those the row's kind alone says which is meant.

// Kinds that are not native calling conventions make no row at all.
static_assert(!RowBuilds<kClosure, decltype(&row_one)>);
static_assert(!RowBuilds<kCClosure, decltype(&row_one)>);

// A row is built at compile time and keeps its handler under its kind.
constexpr NativeRow kRow = NATIVE_ROW("row", kSubr3, row_three);
static_assert(kRow.kind() == kSubr3);
static_assert(std::get<kSubr3 - kSubr0>(kRow.handler) == &row_three);
constexpr NativeRow kManyRow = NATIVE_ROW("many", kSubrN, row_many);
static_assert(kManyRow.kind() == kSubrN);

}  // namespace
