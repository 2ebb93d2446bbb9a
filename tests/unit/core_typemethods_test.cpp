// What Zub code cannot see of the type methods: the association-list sorts
// other modules call, the data-stack bound of the list sort, and the code
// line of a native procedure's inspection.
#include <gtest/gtest.h>

#include <string>

#include "core/classes.h"
#include "core/eval.h"
#include "core/procs.h"
#include "core/symbols.h"
#include "core/typemethods.h"
#include "tests/support/fixture.h"
#include "tests/unit/eval_fixture.h"

namespace {

using evaltest::list;
using evaltest::printed;

class TypeMethods : public Started {
 protected:
  std::vector<std::string> options() override { return {"-h600000"}; }
  Value less() { return symbol_value(symbol_intern("<")); }
};

TEST_F(TypeMethods, AlistSortsOrderByKeyOrByValueInTheSamePairs) {
  ASSERT_TRUE(run([&] {
    Value a = list(cons(make_small(3), make_small(10)), cons(make_small(1), make_small(30)),
                   cons(make_small(2), make_small(20)));
    // A pair of the list's own spine, kept to show that the sort moves the entries between the
    // cells and leaves the links alone.
    Value second = cdr(a);
    EXPECT_EQ(alist_sort_by_key(a, less()), a);
    EXPECT_EQ(printed(a), "((1 . 30) (2 . 20) (3 . 10))");
    EXPECT_EQ(cdr(a), second);
    // The values 10, 20, 30 belong to the keys 3, 2, 1, so the order is reversed.
    alist_sort_by_value(a, less());
    EXPECT_EQ(printed(a), "((3 . 10) (2 . 20) (1 . 30))");
    EXPECT_EQ(interp.data_top, 0);
  }));
}

TEST_F(TypeMethods, ListSortHoldsWhatTheDataStackHolds) {
  ASSERT_TRUE(run([&] {
    Value l = nil;
    // 7919 and 1000 share no factor, so the products modulo 1000 give each number from 0 to 999
    // once, scattered: 0, 919, 838 and so on. After sorting, each element must therefore equal its
    // position.
    for (int i = 0; i < 1000; ++i) l = cons(make_small((i * 7919) % 1000), l);
    list_sort(l, less());
    int k = 0;
    for (Value p = l; is_pair(p); p = cdr(p), ++k) ASSERT_EQ(small(car(p)), k);
    EXPECT_EQ(k, 1000);
  }));
  EXPECT_FALSE(run([&] {
    Value l = nil;
    // A hundred more elements than the sort above managed are too many for the data stack, and the
    // abort must leave it empty.
    for (int i = 0; i < 1100; ++i) l = cons(make_small(i), l);
    list_sort(l, less());
  }));
  EXPECT_EQ(host.take(), "ERROR : interpret : pile de donnee pleine : ()\n**ABORT**\n");
  EXPECT_EQ(interp.data_top, 0);
}

TEST_F(TypeMethods, SubrShowGivesTheCodeSlotsRegistryIndex) {
  Value f = nil;
  ASSERT_TRUE(run([&] {
    f = symbol_value(symbol_intern("car"));
    object_send0(f, symbol_intern("show"));
  }));
  // The index is read from the procedure itself, so the expected line stays right when the
  // registry's order changes.
  std::string line = "| code  :  (internal call) " + std::to_string(small(slot(f, kProcCode))) + "\n";
  std::string out = host.take();
  EXPECT_NE(out.find("| isa  : #<a SubrClass : Subr>\n| name  :  car\n"), std::string::npos) << out;
  EXPECT_NE(out.find(line), std::string::npos) << out;
}

}  // namespace
