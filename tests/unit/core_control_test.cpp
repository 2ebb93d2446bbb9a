/*
 * Evaluates conditionals and loops and compares the printed value, the terminal output and the
 * order in which logged expressions ran. The expressions are built as lists in C++, without the
 * reader, and each table row passes through the fixture's check. Calls to tlog leave a record that
 * is compared once after the table, so adding, removing or moving a row that logs changes that
 * later expectation. The last tests show that calls in tail position do not use up the native
 * stack and that a repeated warning is not suppressed.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/memory.h"
#include "tests/unit/eval_fixture.h"

namespace evaltest {
namespace {

using Control = Evaluating;

// The text names cond even when the source says case, because a case that falls through reports
// under the name of cond.
constexpr const char* kNoDefault = "WARNING : cond : il manque une clause par defaut : ()\n";

TEST_F(Control, Conditionals) {
  Value alist = q(list(cons(V("a"), V(1)), cons(V("b"), V(2))));
  // The tcdr drops (a . 1) and the tcar takes the next element, which gives the pair (b . 2).
  Value lookup_b = list("tcar", list("tcdr", alist));  // stands for (assq 'b ...)
  // The symbol nowhere has no value, so evaluating it would raise an error. It stands in the
  // branches that must be skipped, and a row that still passes proves that they were. Note also
  // that 0 counts as true and only nil as false.
  check({
      {"(if nil 1)", list("if", nil, 1), "()", ""},
      {"(if nil 1 2 3)", list("if", nil, 1, 2, 3), "2", ""},
      {"(if 0 1 2): 0 is true", list("if", 0, 1, 2), "1", ""},
      {"(ifn nil 1 2)", list("ifn", nil, 1, 2), "1", ""},
      {"(ifn 0 1 2)", list("ifn", 0, 1, 2), "2", ""},
      {"(when nil (tcar 5))", list("when", nil, list("nowhere")), "()", ""},
      {"(when 1)", list("when", 1), "()", ""},
      {"(when 1 2 3)", list("when", 1, list("tlog", 2), 3), "3", ""},
      {"(unless 1 2)", list("unless", 1, 2), "()", ""},
      {"(unless nil 1 2)", list("unless", nil, 1, 2), "2", ""},
      {"cond: a clause without body answers its test", list("cond", list(lookup_b)), "(b . 2)", ""},
      {"(cond (else))", list("cond", list("else")), "()", ""},
      {"(cond (nil 1)) warns", list("cond", list(nil, 1)), "()", kNoDefault},
      {"(cond (else 1) (x 2))", list("cond", list("else", 1), list("nowhere", 2)), "1", ""},
      {"cond runs its body in order", list("cond", list(nil, 1), list(2, list("tlog", 3), 4)), "4", ""},
      {"(case 2 ((1 2) 'low) (else 'high))", list("case", 2, list(list(1, 2), q("low")), list("else", q("high"))), "low", ""},
      {"(case 3 ((1 2) 'low)) warns under cond", list("case", 3, list(list(1, 2), q("low"))), "()", kNoDefault},
      {"(case 'x (#t 5))", list("case", q("x"), list("#t", 5)), "5", ""},
      {"a single key", list("case", q("b"), list("a", 1), list("b", 2)), "2", ""},
      {"a selected clause without body", list("case", 1, list(list(1))), "()", ""},
      {"a float never matches another float",
       list("case", float_new(1.5), list(list(float_new(1.5)), q("a")), list("else", q("b"))), "b", ""},
  });
  // The 2 comes from the body of (when 1 ...) and the 3 from the second cond clause. Both are
  // values that the forms throw away, so only the log shows that they were evaluated.
  EXPECT_EQ(calls(), (std::vector<int>{2, 3}));
}

// The rows share the global n: the while loop takes it from 0 to 3, the repeat adds 3 more, and
// the next row reads 6.
TEST_F(Control, Loops) {
  ev(list("define", "n", 0));
  // In the first do, acc is stepped with the old i: it becomes (0), (1 0) and (2 1 0), and the
  // loop ends when i is 3. With the name bound twice, the later binding goes 10, 12, 14 and stops
  // at the first value above 13.
  check({
      {"(while nil)", list("while", nil), "()", ""},
      {"while runs its body while its test holds",
       list("while", list("t<", "n", 3), list("tlog", "n"), list("set!", "n", list("t+", "n", 1))), "()", ""},
      {"(repeat 3 (set! n (+ n 1)))", list("repeat", 3, list("set!", "n", list("t+", "n", 1))), "#t", ""},
      {"n", V("n"), "6", ""},
      {"(repeat 0 x)", list("repeat", 0, "nowhere"), "#t", ""},
      {"(repeat -2 x)", list("repeat", -2, "nowhere"), "#t", ""},
      {"(repeat 'a 1)", list("repeat", q("a"), 1), "", "ERROR : repeat : ce n'est pas un entier : a\n**ABORT**\n", false},
      {"do: every step sees the values from before it",
       list("do", list(list("i", 0, list("t+", "i", 1)), list("acc", nil, list("tcons", "i", "acc"))),
            list(list("t=", "i", 3), "acc")),
       "(2 1 0)", ""},
      {"do without a result", list("do", list(list("i", 0, list("t+", "i", 1))), list(list("t=", "i", 2))), "()", ""},
      {"do: no step keeps the value, the body runs",
       list("do", list(list("i", 0, list("t+", "i", 1)), list("k", 7)), list(list("t=", "i", 2), "k", list("t+", "k", "i")),
            list("tlog", "i")),
       "9", ""},
      {"do: a name bound twice, the later binding wins",
       list("do", list(list("i", 0, list("t+", "i", 1)), list("i", 10, list("t+", "i", 2))), list(list("t<", 13, "i"), "i")),
       "14", ""},
  });
  // The while loop logs 0, 1 and 2; the do loop with a body logs 0 and 1 and ends at 2 before its
  // body runs again.
  EXPECT_EQ(calls(), (std::vector<int>{0, 1, 2, 0, 1}));
}

// Each function calls itself from the last position of one form. If that form evaluated the call
// as a nested one, the native stack would grow with n and the loop would end in an error instead
// of answering done.
TEST_F(Control, TailFormsLoopInConstantNativeStack) {
  Value n1 = list("t-", "n", 1);
  Value zero = list("t=", "n", 0);
  // The when and unless loops need an outer if to stop, because these forms answer nil when their
  // test fails and could not return done themselves.
  const struct {
    const char* name;
    Value body;
  } loops[] = {
      {"by-if", list("if", zero, q("done"), list("by-if", n1))},
      {"by-ifn", list("ifn", zero, list("by-ifn", n1), q("done"))},
      {"by-when", list("if", zero, q("done"), list("when", 1, list("by-when", n1)))},
      {"by-unless", list("if", zero, q("done"), list("unless", nil, list("by-unless", n1)))},
      {"by-cond", list("cond", list(zero, q("done")), list("else", list("by-cond", n1)))},
      {"by-case", list("case", "n", list(list(0), q("done")), list("else", list("by-case", n1)))},
  };
  // Deeper than the native stack could nest; shorter under the collector's
  // test modes, which collect at every allocation.
  int n = stress_from_env() ? 300 : 30000, rounds = stress_from_env() ? 1 : 4;
  for (const auto& l : loops) {
    ev(list("define", list(l.name, "n"), l.body));
    // Repeated so that something left behind by one run would add up over the next ones.
    for (int i = 0; i < rounds; ++i) EXPECT_EQ(evp(list(l.name, n)), "done") << l.name << out;
  }
}

TEST_F(Control, FallThroughWarnsEveryTime) {
  // The same list object is evaluated twice, so the warning must not depend on whether this
  // expression was seen before.
  Value f = list("cond", list(nil, 1));
  ev(list("begin", f, f));
  EXPECT_EQ(out, std::string(kNoDefault) + kNoDefault);
}

}  // namespace
}  // namespace evaltest
