/*
 * Runs the evaluator's special forms (definition, sequencing, local binding, closures, catch and
 * throw, symbol building, assignment) on forms built with list and q, and compares the results.
 * Most cases are rows of a table given to check: a label, a form, the printed result, the output
 * expected, and false when the form must end in an abort. Rows run in order in one interpreter, so
 * a later row may rely on what an earlier one defined. Where the printed result is not enough, the
 * tests look directly at cells, slots, the log of calls or the interpreter's registers.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/procs.h"
#include "core/register.h"
#include "tests/unit/eval_fixture.h"

namespace evaltest {
namespace {

using Forms = Evaluating;

// Row order matters here: the closure bound to f in the first row is called, printed and then
// bound again to g by later rows. Printing g must still show f, because a closure that already has
// a name keeps it. The curried head makes adder a procedure returning a procedure, so ((adder 1)
// 2) gives 3.
TEST_F(Forms, Define) {
  check({
      {"a procedure head", list("define", list("f", "x"), list("t*", "x", 2)), "f", ""},
      {"the procedure", list("f", 3), "6", ""},
      {"it took its name", V("f"), "#<a Closure : f>", ""},
      {"a curried head", list("define", list(list("adder", "n"), "x"), list("t+", "n", "x")), "adder", ""},
      {"curried call", list(list("adder", 1), 2), "3", ""},
      {"a value", list("define", "v", 5), "v", ""},
      {"local define rebinds", list("let", list(list("x", 1)), list("define", "x", 5), "x"), "5", ""},
      {"local define answers the value when rebinding", list("let", list(list("x", 1)), list("define", "x", 5)), "5", ""},
      {"local define adds to the frame", list("let", list(list("x", 1)), list("define", "y", 2), "y"), "2", ""},
      {"and answers the name", list("let", list(list("x", 1)), list("define", "y", 2)), "y", ""},
      {"the new name stays local", V("y"), "", "ERROR : eval : variable indefinie : y\n**ABORT**\n", false},
      {"a named value keeps its name", list("define", "g", "f"), "g", ""},
      {"still f", V("g"), "#<a Closure : f>", ""},
      {"an empty head", list("define", nil, 1), "", "ERROR : define : ce n'est pas un symbole : ()\n**ABORT**\n", false},
      {"a number head", list("define", 5, 1), "", "ERROR : car : ce n'est pas une liste : 5\n**ABORT**\n", false},
  });
  // Closures made in the frame see the name define added to it.
  EXPECT_EQ(evp(list("let", list(list("x", 1)), list("define", "k", list("lambda", nil, "z")), list("define", "z", 9),
                     list("k"))),
            "9")
      << out;
}

// define records the name inside the value itself, in slot 0, when the value is of a kind that has
// a name there. A vector's slot 0 is its first element and a string's body is its text, so writing
// a name there would corrupt data.
TEST_F(Forms, DefineNamesNoVectorOrString) {
  Value vec = nil, bytes = nil, str = nil, obj = nil;
  ASSERT_TRUE(run([&] {
    vec = object_alloc(interp.class_Vector, 2);
    bytes = object_alloc(interp.class_ByteVector, 2);
    str = string_from_cstr("abc");
    obj = instance_make(interp.class_Dictionary, nil);
  }));
  const struct {
    const char* name;
    Value v;
  } cases[] = {{"vec", vec}, {"bytes", bytes}};
  for (const auto& c : cases) {
    // The object is quoted so that define receives this very object, and the slot can then be read
    // through the same Value.
    ev(list("define", c.name, q(c.v)));
    ASSERT_TRUE(ok) << out;
    EXPECT_EQ(slot(c.v, 0), nil) << c.name;
  }
  ev(list("define", "str", q(str)));
  EXPECT_EQ(std::string(string_chars(str)), "abc") << "the first bytes are no name slot";
  ev(list("define", "dict", q(obj)));
  EXPECT_EQ(slot(obj, 0), symbol_intern("dict")) << "an instance takes the name";
}

TEST_F(Forms, SequencingAndShortCircuit) {
  check({
      {"(or)", list("or"), "()", ""},
      {"(and)", list("and"), "#t", ""},
      {"(begin)", list("begin"), "()", ""},
      {"(or nil 3 4)", list("or", nil, 3, 4), "3", ""},
      {"(or nil nil)", list("or", nil, nil), "()", ""},
      {"(and 1 nil 2)", list("and", 1, nil, 2), "()", ""},
      {"(and 1 2)", list("and", 1, 2), "2", ""},
      {"(begin 1 2)", list("begin", 1, 2), "2", ""},
      {"a value found by or is not evaluated again", list("or", q(list("tlog", 1)), 2), "(tlog 1)", ""},
  });
  // The last row's or yields the list (tlog 1) as data. Had it been evaluated a second time, tlog
  // would have logged a 1 here.
  EXPECT_TRUE(calls().empty());
  calls().clear();
  // The and logs 1 and stops at nil; the or logs 3 and stops because 3 is true. Neither 2 nor 4
  // may reach the log.
  ev(list("and", list("tlog", 1), nil, list("tlog", 2)));
  ev(list("or", list("tlog", 3), list("tlog", 4)));
  EXPECT_EQ(calls(), (std::vector<int>{1, 3}));
}

TEST_F(Forms, LocalBindings) {
  // The global a is 10 so that the two binding forms give different answers: in let, b takes the
  // outer a and is 10, while in let* it takes the new a and is 1 + 1 = 2.
  ev(list("define", "a", 10));
  // Each lambda calls the other, so both names must be visible from both inits. From (even 10) the
  // calls alternate down to (even 0), which answers #t.
  Value even_odd = list(
      "letrec",
      list(list("even", list("lambda", list("n"), list("if", list("t=", "n", 0), q("#t"), list("odd", list("t-", "n", 1))))),
           list("odd", list("lambda", list("n"), list("if", list("t=", "n", 0), nil, list("even", list("t-", "n", 1)))))),
      list("even", 10));
  // The row on the frame of let fixes its layout: a list of names consed onto the list of values,
  // both with the latest binding first. An environment is a list of such frames, and the global
  // one is the empty list.
  check({
      {"let* sees the earlier bindings", list("let*", list(list("a", 1), list("b", list("t+", "a", 1))), "b"), "2", ""},
      {"let inits see the outer names", list("let", list(list("a", 1), list("b", "a")), "b"), "10", ""},
      {"a binding without init", list("let", list(list("x")), "x"), "()", ""},
      {"an empty body", list("let", list(list("x", 1))), "()", ""},
      {"the body in order", list("let", nil, list("tlog", 1), list("tlog", 2)), "2", ""},
      {"a binding that is not a list", list("let", list(5), 1), "", "ERROR : car : ce n'est pas une liste : 5\n**ABORT**\n",
       false},
      {"letrec", even_odd, "#t", ""},
      {"the frame of let", list("let", list(list("p", 1), list("r", 2)), list("the-environment")), "(((r p) 2 1))", ""},
      {"the global environment", list("the-environment"), "()", ""},
      {"quote", list("quote", list("a", "b")), "(a b)", ""},
  });
}

TEST_F(Forms, Closures) {
  check({
      {"no body", list(list("lambda", list("x")), 1), "()", ""},
      {"several bodies", list(list("lambda", nil, list("tlog", 1), 2)), "2", ""},
      {"llambda checks its parameters", list("llambda", dotted(V("x"), V("y"), V("z")), 1), "",
       "ERROR : eval : liste d'arguments incorrecte : (x y . z)\n**ABORT**\n", false},
  });
  // A lambda and an llambda share a class and differ only in cell type, so both are checked for
  // each form.
  const struct {
    const char* form;
    uint8_t type;
    Value cls;
  } kinds[] = {
      {"lambda", kClosure, interp.class_Closure},
      {"mlambda", kMacro, interp.class_Mclosure},
      {"llambda", kCompiled, interp.class_Closure},
  };
  for (const auto& k : kinds) {
    Value f = ev(list(k.form, list("x"), 1, 2));
    ASSERT_TRUE(ok) << out;
    EXPECT_EQ(cell_type(f), k.type) << k.form;
    EXPECT_EQ(class_of(f), k.cls) << k.form;
    // The code slot holds the parameters consed onto a single body; the two bodies 1 and 2 are
    // therefore wrapped in a begin.
    EXPECT_EQ(printed(slot(f, kProcCode)), "((x) begin 1 2)") << k.form;
    // Even the cell of type kCompiled starts with this slot nil: creating the procedure does not
    // fill it.
    EXPECT_EQ(slot(f, kProcCompiled), nil) << k.form;
  }
  // Searching backwards from position 0 can match only at the start, so this is a prefix test that
  // leaves the rest of the printed form open. The bare symbol args is also accepted as a parameter
  // list.
  EXPECT_EQ(evp(list("llambda", "args", 1)).rfind("#<a compiled Closure : ", 0), 0u);
}

// The additions of 100 show which catch took the throw: 101 means the inner one did and the sum
// went on, whereas 7 means the throw skipped the sum altogether.
TEST_F(Forms, CatchAndThrow) {
  check({
      {"a throw out of an argument", list("*catch", q("k"), list("t+", 1, list("*throw", q("k"), 5))), "5", ""},
      {"no throw: the last body value", list("*catch", q("k"), 1, 2), "2", ""},
      {"an empty body", list("*catch", q("k")), "()", ""},
      {"the innermost catch of a tag",
       list("*catch", q("k"), list("t+", 100, list("*catch", q("k"), list("*throw", q("k"), 1)))), "101", ""},
      {"past an inner catch of another tag",
       list("*catch", q("a"), list("t+", 100, list("*catch", q("b"), list("*throw", q("a"), 7)))), "7", ""},
      {"a tag by identity", list("*catch", 3, list("*throw", 3, q(list(1, 2)))), "(1 2)", ""},
      {"no catch of that tag", list("*throw", q("k"), 5), "",
       "ERROR : lthrow : pas d'echappement avec ce symbole : k\n**ABORT**\n", false},
      {"the chain ends with its catch", list("begin", list("*catch", q("k"), 1), list("*throw", q("k"), 2)), "",
       "ERROR : lthrow : pas d'echappement avec ce symbole : k\n**ABORT**\n", false},
      {"an error is not caught", list("*catch", q("k"), "nowhere"), "",
       "ERROR : eval : variable indefinie : nowhere\n**ABORT**\n", false},
  });
  // The last row aborts while its catch is still active, so the abort too must unlink the catch
  // from the chain.
  EXPECT_EQ(interp.catch_chain, nullptr);
}

// What an abandoned activation may have left changed.
Value t_clobber() {
  // Each value differs from the one the test below sets beforehand, and both stacks are left one
  // entry deeper, so any field not restored shows up.
  data_push(make_small(9));
  return_push(9);
  interp.vm_env = nil;
  interp.vm_proc = nil;
  interp.vm_ip = 99;
  interp.vm_frame = 99;
  interp.in_event_callback = 1;
  return nil;
}

TEST_F(Forms, ThrowRestoresWhatItsCatchSaved) {
  // (repeat 10000 (*catch 'k (t+ 1 (t+ 2 (*throw 'k 5))))): each throw
  // leaves frames of t+ half built on the data stack.
  Value loop = list("repeat", 10000, list("*catch", q("k"), list("t+", 1, list("t+", 2, list("*throw", q("k"), 5)))));
  EXPECT_EQ(evp(loop), "#t") << out;
  // A single word left behind by each throw would make this 10000 instead of 0.
  EXPECT_EQ(interp.data_top, 0);
  EXPECT_EQ(interp.return_top, 0);
  EXPECT_EQ(interp.catch_chain, nullptr);

  ASSERT_TRUE(run([] { register_builtin(NATIVE_ROW("tclobber", kSubr0, t_clobber)); }));
  Value env = nil, proc = nil, r = nil;
  ASSERT_TRUE(run([&] {
    data_push(make_small(1));
    return_push(1);
    // Fresh pairs are used so that the comparisons afterwards are by identity, and nil left by
    // tclobber cannot pass for them.
    env = interp.vm_env = cons(nil, nil);
    proc = interp.vm_proc = cons(nil, nil);
    interp.vm_ip = 7;
    interp.vm_frame = 3;
    interp.in_event_callback = 0;
    // tclobber runs inside the catch of j, but the throw goes to k. The state must therefore come
    // from what the outer catch saved, and tcar is abandoned before it can be applied to anything.
    r = eval(list("*catch", q("k"), list("tcar", list("*catch", q("j"), list("tclobber"), list("*throw", q("k"), 5)))),
             nil);
  }));
  EXPECT_EQ(r, make_small(5));
  // The entry pushed before the catch stays and the one pushed by tclobber is dropped, hence 1 and
  // not 0 or 2.
  EXPECT_EQ(interp.data_top, 1);
  EXPECT_EQ(interp.return_top, 1);
  EXPECT_EQ(interp.vm_env, env);
  EXPECT_EQ(interp.vm_proc, proc);
  EXPECT_EQ(interp.vm_ip, 7);
  EXPECT_EQ(interp.vm_frame, 3);
  EXPECT_EQ(interp.in_event_callback, 0);
}

TEST_F(Forms, Symbolconc) {
  // The lengths sit on both sides of the limit: 1024 + 1023 = 2047 characters are accepted, and
  // 1024 + 1024 = 2048 are refused.
  std::string a(1024, 'a'), b(1023, 'b');
  Value sa = symbol_intern(a.c_str()), sb = symbol_intern(b.c_str()), sbb = symbol_intern((b + "b").c_str());
  check({
      {"two names", list("symbolconc", q("ab"), q("cd")), "abcd", ""},
      {"one value not a symbol", list("symbolconc", q("a"), 1), "", "ERROR : symbolconc : ce n'est pas un symbole : 1\n**ABORT**\n",
       false},
      {"2048 characters", list("symbolconc", q(sa), q(sbb)), "", "ERROR : symbolconc : symbole trop long : ()\n**ABORT**\n",
       false},
  });
  // The result is interned, so it is the same symbol as any other abcd and not merely one that
  // prints alike.
  EXPECT_EQ(ev(list("symbolconc", q("ab"), q("cd"))), symbol_intern("abcd")) << "an existing symbol";
  Value empty = ev(list("symbolconc"));
  EXPECT_TRUE(is_symbol(empty));
  EXPECT_EQ(string_length(symbol_name(empty)), 0u);
  Value longest = ev(list("symbolconc", q(sa), q(sb)));
  ASSERT_TRUE(ok) << out;
  EXPECT_EQ(string_length(symbol_name(longest)), 2047u);
}

// The first row must run while zz is still unbound: set! inside a let refuses to create a global,
// though at the top level it does. Once zz exists, the same kind of local set! reaches it and
// changes the global value to 4.
TEST_F(Forms, SetFromALocalEnvironment) {
  check({
      {"an unbound global", list("let", list(list("y", 1)), list("set!", "zz", 3)), "",
       "ERROR : set! : variable indefinie : zz\n**ABORT**\n", false},
      {"from the top it is made", list("set!", "zz", 3), "3", ""},
      {"and then it can be assigned", list("let", list(list("y", 1)), list("set!", "zz", 4)), "4", ""},
      {"the value is the one assigned", V("zz"), "4", ""},
  });
}

}  // namespace
}  // namespace evaltest
