// What Zub code cannot see of the lists: the native operations other
// modules call, and walks over lists far longer than a transcript can build
// under a collection at every allocation.
#include <gtest/gtest.h>

#include "core/forms.h"

#include "core/errors.h"
#include "core/gc.h"
#include "core/memory.h"
#include "core/symbols.h"
#include "library/lists/lists.h"
#include "tests/support/fixture.h"
#include "tests/unit/eval_fixture.h"

namespace {

using evaltest::list;
using evaltest::printed;

class LibLists : public Started {
 protected:
  std::vector<std::string> options() override { return {"-h600000"}; }
};

TEST_F(LibLists, Append2SharesItsSecondList) {
  ASSERT_TRUE(run([] {
    Value a = list(1, 2);
    Value b = list(3);
    Value r = list_append2(a, b);
    EXPECT_EQ(printed(r), "(1 2 3)");
    EXPECT_EQ(cdr(cdr(r)), b);
    EXPECT_NE(r, a);
    EXPECT_EQ(list_append2(nil, b), b);
    EXPECT_EQ(list_append2(make_small(5), b), b);
    EXPECT_EQ(printed(list_append2(cons(make_small(1), make_small(2)), b)), "(1 3)");
  }));
}

TEST_F(LibLists, LambdaListsAreSymbolsOrProperLists) {
  ASSERT_TRUE(run([] {
    EXPECT_EQ(forms_lambda_list_check(nil), nil);
    Value x = symbol_intern("x");
    EXPECT_EQ(forms_lambda_list_check(x), x);
    Value l = list("a", "b");
    EXPECT_EQ(forms_lambda_list_check(l), l);
  }));
  EXPECT_FALSE(run([] { forms_lambda_list_check(cons(symbol_intern("a"), symbol_intern("b"))); }));
  EXPECT_EQ(host.take(), "ERROR : eval : liste d'arguments incorrecte : (a . b)\n**ABORT**\n");
  EXPECT_FALSE(run([] { forms_lambda_list_check(make_small(3)); }));
  EXPECT_EQ(host.take(), "ERROR : eval : liste d'arguments incorrecte : 3\n**ABORT**\n");
}

// 100 000 pairs: every walk is a loop, and a length beyond the small
// integers is a float.
TEST_F(LibLists, LongListsNeverDeepenTheNativeStack) {
  gc_set_modes(0);
  ASSERT_TRUE(run([] {
    constexpr int n = 100000;
    Value l = nil;
    for (int i = 0; i < n; ++i) l = cons(make_small(i % 10), l);
    Value length = list_length(l);
    ASSERT_TRUE(is_float(length));
    EXPECT_EQ(float_value(length), n);
    EXPECT_EQ(float_value(list_length(list_copy(l))), n);
    EXPECT_EQ(float_value(list_length(list_remq(make_small(3), l))), n - n / 10);
    EXPECT_EQ(float_value(list_length(list_append2(l, nil))), n);
    EXPECT_EQ(float_value(list_length(list_reverse(l))), n);
    Value copy = list_copy(l);
    EXPECT_EQ(float_value(list_length(list_delq(make_small(9), copy))), n - n / 10);
    EXPECT_EQ(car(list_nreverse(list_copy(l))), make_small(0));
    EXPECT_EQ(list_memq(make_small(42), l), nil);
    EXPECT_EQ(list_item(l, make_small(30000)), make_small(9));
  }));
}

}  // namespace
