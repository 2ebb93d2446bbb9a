/*
 * Exercises the evaluator through whole expressions: binding of parameters, order of evaluation,
 * apply and funcall, macros, tail calls, the limits of the stacks, assignment, environments,
 * generic functions and native code. Most tests define functions with ev and then pass a table to
 * check, which compares the printed value, the terminal output and whether the evaluation
 * succeeded. Others set interpreter fields such as the pump counter directly to reach a state that
 * expressions alone would reach slowly. After an error the stack tops must be back at zero,
 * because the same interpreter carries on with the next expression.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/gc.h"
#include "core/procs.h"
#include "core/native_stack.h"
#include "tests/unit/eval_fixture.h"

namespace evaltest {
namespace {

using Eval = Evaluating;

// Parameters form a pattern that is matched against the arguments. With (x y . rest) and 1 2 3 4,
// x is 1, y is 2 and rest gets (3 4); a nested list in the pattern takes one argument apart in the
// same way.
TEST_F(Eval, ParameterBinding) {
  ev(list("define", list("one", "x"), "x"));
  ev(list("define", list("two", "x", "y"), "x"));
  ev(list("define", list("pat", list("a", "b")), "a"));
  // The two kinds of mismatch are treated differently: extra arguments give a warning that lists
  // them and the call goes on, while missing ones are an error that shows the names with the
  // values. A number in the pattern uses up its argument without binding it, so 7 swallows the 5
  // and y is 6.
  check({
      {"dotted rest", list(list("lambda", dotted(V("x"), V("y"), V("rest")), "rest"), 1, 2, 3, 4), "(3 4)", ""},
      {"empty rest", list(list("lambda", cons(V("x"), V("rest")), "rest"), 1), "()", ""},
      {"symbol list", list(list("lambda", "args", "args"), 1, 2), "(1 2)", ""},
      {"pattern", list(list("lambda", list(list("a", "b"), "c"), list("tlist", "a", "b", "c")), q(list(1, 2)), 3),
       "(1 2 3)", ""},
      {"nested dotted pattern", list(list("lambda", list(cons(V("a"), V("b"))), "b"), q(list(1, 2, 3))), "(2 3)", ""},
      {"name twice: the last wins", list(list("lambda", list("x", "x"), "x"), 1, 2), "2", ""},
      {"a number binds nothing", list(list("lambda", list(7, "y"), "y"), 5, 6), "6", ""},
      {"too many", list("one", 1, 2), "1", "WARNING : #<a Closure : one> : mauvais nombre d'arguments : (2)\n"},
      {"too few", list("two", 1), "",
       "ERROR : #<a Closure : two> : trop peu d'arguments : ((x y) 1)\n**ABORT**\n", false},
      {"too few in a pattern", list("pat", q(list(1))), "",
       "ERROR : #<a Closure : pat> : trop peu d'arguments : ((a b) 1)\n**ABORT**\n", false},
  });
}

// The order is part of the behaviour and differs by kind: a native procedure of three arguments
// evaluates the first, then the third, then the second, while n-ary natives and closures go from
// left to right.
TEST_F(Eval, OrderOfArgumentEvaluation) {
  // The fourth row has an operator that logs 0, which shows that the operator is evaluated before
  // the arguments.
  const struct {
    Value expr;
    std::vector<int> order;
  } cases[] = {
      {list("t3", list("tlog", 1), list("tlog", 2), list("tlog", 3)), {1, 3, 2}},
      {list("tlist", list("tlog", 1), list("tlog", 2), list("tlog", 3)), {1, 2, 3}},
      {list("tcons", list("tlog", 1), list("tlog", 2)), {1, 2}},
      {list(list("begin", list("tlog", 0), "t3"), list("tlog", 1), list("tlog", 2), list("tlog", 3)), {0, 1, 3, 2}},
      {list(list("lambda", list("a", "b", "c"), "a"), list("tlog", 1), list("tlog", 2), list("tlog", 3)), {1, 2, 3}},
  };
  for (const auto& c : cases) {
    // The log is shared by all the rows, so each one has to start with an empty one.
    calls().clear();
    ev(c.expr);
    EXPECT_TRUE(ok) << out;
    EXPECT_EQ(calls(), c.order) << printed(c.expr);
  }
}

// A direct call and apply only warn about a wrong count, but funcall raises an error. Its count
// includes the function, so tcar with two arguments reports 3.
TEST_F(Eval, ArgumentCountOfNativeKinds) {
  // The direct call prints the extra argument as source, '(2), because it was never evaluated;
  // apply has only values and prints the whole list. A missing second argument of tcons reads as
  // nil, which makes (1).
  check({
      {"extra argument: warning with the expressions", list("tcar", q(list(1)), q(list(2))), "1",
       "WARNING : #<SUBR(5) tcar> : mauvais nombre d'arguments : ('(2))\n"},
      {"missing argument reads nil", list("tcons", 1), "(1)", "WARNING : #<SUBR(6) tcons> : mauvais nombre d'arguments : ()\n"},
      {"apply warns with the whole list", list("apply", "tcar", q(list(list(1), list(2)))), "1",
       "WARNING : #<SUBR(5) tcar> : mauvais nombre d'arguments : ((1) (2))\n"},
      {"funcall: an error with the count", list("funcall", "tcar", q(list(1)), q(list(2))), "",
       "ERROR : #<SUBR(5) tcar> : mauvais nombre d'arguments : 3\n**ABORT**\n", false},
      {"funcall of nothing", list("funcall"), "", "ERROR : funcall : mauvais nombre d'arguments : 0\n**ABORT**\n", false},
  });
  calls().clear();
  ev(list("tcar", q(list(1)), list("tlog", 9)));
  // The extra tlog would have left a 9 in the log had it been evaluated.
  EXPECT_TRUE(calls().empty()) << "extra arguments are not evaluated";
}

// Shows where apply and a direct application part: apply of 5 answers 5, while (5 1) is an error.
// A special form such as quote receives the argument list as it is, but a tail form such as begin
// cannot be applied.
TEST_F(Eval, ApplyAndApplication) {
  check({
      {"apply of a small integer", list("apply", 5, q(list(1))), "5", ""},
      {"applying a small integer", list(5, 1), "", "ERROR : eval : je ne peux pas appliquer : 5\n**ABORT**\n", false},
      {"apply of nil", list("apply", nil, q(list(1))), "", "ERROR : eval : ce n'est pas une fonction : ()\n**ABORT**\n",
       false},
      {"apply of a special form gets the list", list("apply", "quote", q(list("x"))), "x", ""},
      {"apply of a tail form", list("apply", "begin", q(list(1))), "",
       "ERROR : eval : je ne peux pas appliquer : #<SUBR(10) begin>\n**ABORT**\n", false},
      {"apply of a closure", list("apply", list("lambda", list("a", "b"), list("tlist", "b", "a")), q(list(1, 2))),
       "(2 1)", ""},
      {"apply of an n-ary native", list("apply", "t+", q(list(1, 2, 3))), "6", ""},
      {"funcall of a closure", list("funcall", list("lambda", list("a", "b"), "b"), 1, 2), "2", ""},
      {"eval builtin in an environment",
       list("eval", q("x"), q(list(cons(list("x"), list(7))))), "7", ""},
      {"unbound variable", V("nowhere"), "", "ERROR : eval : variable indefinie : nowhere\n**ABORT**\n", false},
      {"a list is not applicable", list(q(list(1)), 2), "", "ERROR : eval : je ne peux pas appliquer : (1)\n**ABORT**\n",
       false},
      {"improper argument list", cons(list("lambda", "x", "x"), cons(V(1), V(2))), "",
       "ERROR : eval : liste d'arguments incorrecte : 2\n**ABORT**\n", false},
  });
}

// A macro call is overwritten by its expansion the first time it is evaluated, so later calls of
// the surrounding function run the expansion directly.
TEST_F(Eval, MacroCallIsDisplacedByItsExpansion) {
  // (define m (mlambda (x) (tlog 100) (tlist 'quote x)))
  ev(list("define", "m", list("mlambda", list("x"), list("tlog", 100), list("tlist", q("quote"), "x"))));
  ev(list("define", list("g"), list("m", "hello")));
  for (int i = 0; i < 3; ++i) EXPECT_EQ(evp(list("g")), "hello") << out;
  // Three calls of g leave a single 100 in the log.
  EXPECT_EQ(calls(), std::vector<int>{100}) << "expanded on the first call only";
  Value g = symbol_value(symbol_intern("g"));
  // The code slot of g holds the parameters and then the body, so its cdr is the body. It now
  // reads 'hello, where the definition had (m hello).
  EXPECT_EQ(printed(cdr(slot(g, kProcCode))), "'hello");

  // A macro has to answer a list, since its result replaces the call in place; 5 cannot do that.
  ev(list("define", "bad", list("mlambda", nil, 5)));
  ev(list("bad"));
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "ERROR : macro : ce n'est pas une liste : 5\n**ABORT**\n");
}

TEST_F(Eval, TailCallsRunInConstantNativeStack) {
  // Far deeper than the native stack could hold as nested calls.
  ev(list("define", list("loop", "n"), list("if", list("t=", "n", 0), q("done"), list("loop", list("t-", "n", 1)))));
  // The recursive call sits behind cond, else, begin, and, and or at once. Each of them must hand
  // on the tail position, and one that does not would make the native stack grow with n.
  ev(list("define", list("loop2", "n"),
          list("cond", list(list("t=", "n", 0), q("done")),
               list("else", list("begin", list("and", 1, list("or", nil, list("loop2", list("t-", "n", 1)))))))));
  // Under the collector's test modes a shorter run keeps the time sane;
  // the normal run is the one deep enough to prove the native stack.
  int n = stress_from_env() ? 300 : 30000;
  for (const char* f : {"loop", "loop2"}) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(evp(list(f, n)), "done") << f << out;
      ASSERT_TRUE(ok);
    }
  }
}

// Starts the interpreter with a larger heap option, so that a million pairs fit and the native
// stack is what runs out first.
class EvalBig : public Evaluating {
 protected:
  std::vector<std::string> options() override { return {"-h4000000"}; }
};

TEST_F(EvalBig, DeepRecursionEndsInTheStackError) {
  // A collection at each of the million allocations of a table this size
  // would take hours; the nested-expression case below runs in every mode.
  if (stress_from_env()) GTEST_SKIP();
  // (define (walk l) (if l (tcons 1 (walk (tcdr l))) 0)) over a million
  // elements: deeper than the native stack allows in any build.
  ev(list("define", list("walk", "l"), list("if", "l", list("tcons", 1, list("walk", list("tcdr", "l"))), 0)));
  Value items = nil;
  // Built in a C++ loop inside run: no evaluation is needed, and an error while allocating would
  // fail the ASSERT.
  ASSERT_TRUE(run([&] {
    for (int i = 0; i < 1000000; ++i) items = cons(make_small(i), items);
  }));
  // The second round shows that the first overflow left nothing behind that changes the next one.
  for (int round = 0; round < 2; ++round) {
    // Each time it stops the same way, and the system works on after it.
    ev(list("walk", q(items)));
    EXPECT_FALSE(ok);
    // Searched for anywhere in the output, because the memory report is written before the error
    // line.
    EXPECT_NE(out.find("ERROR : eval : pile pleine lors de l'evaluation de : "), std::string::npos) << out.substr(0, 400);
    EXPECT_EQ(out.rfind("doublets: ", 0), 0u) << "the memory report comes first";
    // The abort line with its newline is exactly 10 characters long, so this checks that nothing
    // follows it.
    EXPECT_EQ(out.substr(out.size() - 10), "**ABORT**\n");
    EXPECT_EQ(interp.data_top, 0);
  }
  // A short list still works after both overflows: each element gives a 1, and the 0 from the end
  // of the recursion becomes the last cdr.
  EXPECT_EQ(evp(list("walk", q(list(1, 2, 3)))), "(1 1 1 . 0)");
}

TEST_F(EvalBig, DeeplyNestedExpressionEndsInTheStackError) {
  // (tcons 1 (tcons 1 ... 0)): the evaluation itself allocates nothing on
  // the way down, so it runs under the collector's test modes too.
  Value x = make_small(0);
  uint32_t modes = interp.gc_modes;
  // The collector's test modes are switched off only while the million levels are built and are
  // put back before the evaluation.
  gc_set_modes(0);
  ASSERT_TRUE(run([&] {
    for (int i = 0; i < 1000000; ++i) x = list("tcons", 1, x);
  }));
  gc_set_modes(modes);
  ev(x);
  EXPECT_FALSE(ok);
  EXPECT_NE(out.find("ERROR : eval : pile pleine lors de l'evaluation de : "), std::string::npos)
      << out.substr(0, 400);
  EXPECT_EQ(interp.data_top, 0);
}

// The n-ary t+ keeps its waiting arguments on the data stack while the inner sum runs, so this
// recursion fills that stack before the native one. Its limit lies between 400 and 600 levels.
TEST_F(Eval, NaryRecursionFillsTheDataStack) {
  ev(list("define", list("sum", "n"), list("if", list("t=", "n", 0), 0, list("t+", 1, list("sum", list("t-", "n", 1))))));
  EXPECT_EQ(evp(list("sum", 400)), "400");
  ev(list("sum", 600));
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "ERROR : interpret : pile de donnee pleine : ()\n**ABORT**\n");
  EXPECT_EQ(interp.data_top, 0);
}

// Where an assignment goes depends on the environment. A local binding is changed first, and an
// existing global is changed from anywhere, but a new global is created only from the top level
// and not from inside a let.
TEST_F(Eval, Assignment) {
  ev(list("define", "g", 1));
  // The rows build on each other: g is 2 after the let that has no local g and stays 2 after the
  // one that binds it. Setting fresh to 3 makes it a variable symbol, which then refuses the
  // procedure tcar.
  check({
      {"set! of an unbound global from a local environment",
       list("let", list(list("y", 1)), list("set-symbol-value!", q("zz"), 1, list("the-environment"))), "",
       "ERROR : set! : variable indefinie : zz\n**ABORT**\n", false},
      {"set! inside let of an existing global", list("let", list(list("y", 1)), list("set!", "g", 2)), "2", ""},
      {"the global changed", V("g"), "2", ""},
      {"set! of a local", list("let", list(list("g", 1)), list("set!", "g", 5), "g"), "5", ""},
      {"the global did not", V("g"), "2", ""},
      {"not a symbol", list("set!", 5, 1), "", "ERROR : set! : ce n'est pas un symbole : 5\n**ABORT**\n", false},
      {"a new global from the top level", list("set!", "fresh", 3), "3", ""},
      {"kinds still apply", list("set!", "fresh", "tcar"), "",
       "ERROR : fresh : symbolVariable, affectation d'une procedure : #<SUBR(5) tcar>\n**ABORT**\n", false},
  });
}

// An environment is a list of frames, innermost first, and each frame pairs a list of names with a
// list of values.
TEST_F(Eval, EnvironmentLookup) {
  Value x = symbol_intern("x");
  Value env = list(cons(list("a", "x"), list(1, 2)), cons(list("x"), list(3)));
  Value binding = nil;
  ASSERT_TRUE(run([&] { binding = env_lookup(x, env); }));
  // The lookup answers the part of the value list that starts at the binding, not the value. For x
  // in ((a x) 1 2) that is (2), so the value is its car; the outer frame with 3 is not reached.
  EXPECT_EQ(car(binding), make_small(2));
  EXPECT_EQ(evp(list("env-lookup", q("x"), q(env))), "(2)");
  // An unknown name gives nil, which cannot be confused with a variable bound to nil, since that
  // would answer a pair.
  EXPECT_EQ(evp(list("env-lookup", q("b"), q(env))), "()");
  // A damaged environment is reported together with the part where the walk stopped. A frame with
  // fewer values than names is reported only when the searched name lies beyond the values.
  check({
      {"a frame that is not a pair", list("env-lookup", q("x"), q(list(5))), "",
       "ERROR : eval : environnement endommage : (5)\n**ABORT**\n", false},
      {"an environment ending in an atom", list("env-lookup", q("x"), q(cons(cons(nil, nil), V(4)))), "",
       "ERROR : eval : environnement endommage : ((()) . 4)\n**ABORT**\n", false},
      {"fewer values than names", list("env-lookup", q("x"), q(list(cons(list("a", "x"), list(1))))), "",
       "ERROR : eval : trop peu d'arguments : ((a x) 1)\n**ABORT**\n", false},
  });
}

TEST_F(Eval, DataAndReturnStacks) {
  EXPECT_FALSE(run([] { data_pop(); }));
  EXPECT_EQ(host.take(), "ERROR : interpret : pile de donnee vide : ()\n**ABORT**\n");
  // The data stack holds 1023 entries, and the next push is refused.
  EXPECT_TRUE(run([] {
    for (int i = 0; i < 1023; ++i) data_push(make_small(i));
  }));
  EXPECT_FALSE(run([] { data_push(nil); }));
  EXPECT_EQ(host.take(), "ERROR : interpret : pile de donnee pleine : ()\n**ABORT**\n");
  EXPECT_EQ(interp.data_top, 0) << "the abort empties it";

  EXPECT_FALSE(run([] { return_pop(); }));
  EXPECT_EQ(host.take(), "ERROR : interpret : pile de retour vide : ()\n**ABORT**\n");
  // The loop has no end of its own; the full return stack is what stops it.
  EXPECT_FALSE(run([] {
    for (;;) return_push(1);
  }));
  EXPECT_EQ(host.take(), "ERROR : interpret : pile de retour pleine : ()\n**ABORT**\n");
  EXPECT_EQ(interp.return_top, 0);

  // A frame f a b c (4): entries count from 1 at its bottom.
  ASSERT_TRUE(run([] {
    for (int i = 10; i <= 13; ++i) data_push(make_small(i));
    data_push(make_small(4));
  }));
  // The frame holds 10 11 12 13 with the count 4 on top. Setting entry 2 gives 10 20 12 13, and
  // removing entry 1 closes the gap and lowers the count to 3, so the others move down by one
  // number.
  EXPECT_EQ(stack_arg(1), make_small(10));
  EXPECT_EQ(stack_arg(4), make_small(13));
  stack_set_arg(2, make_small(20));
  EXPECT_EQ(stack_remove_arg(1), 3);
  // Takes the count and its entries off the stack and answers them as a list in the order in which
  // they were pushed.
  EXPECT_EQ(printed(data_pop_args()), "(20 12 13)");
  EXPECT_EQ(interp.data_top, 0);
}

// The counter falls with each eval, and constants count too, so 62 evaluations of 1 from a full
// counter give two pumps.
TEST_F(Eval, EventPumpOnEvery31stEval) {
  interp.eval_pump_left = 31;
  int before = host.pumps;
  ASSERT_TRUE(run([] {
    for (int i = 0; i < 62; ++i) eval(make_small(1), nil);
  }));
  EXPECT_EQ(host.pumps - before, 2);

  // The abort flag is seen after a pump only.
  interp.abort_requested = 1;
  interp.eval_pump_left = 31;
  // Runs long enough to reach a pump, which is where the requested abort is noticed. It writes
  // only the abort line, without an error before it.
  ev(list("repeat", 100, 1));
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "**ABORT**\n");
  EXPECT_EQ(interp.abort_requested, 0);
}

// Adding a method makes the selector callable as a function that dispatches on the class of its
// first argument. The object reaches the method as self, so (area obj 4) binds k to 4 and gives
// 40.
TEST_F(Eval, GenericFunctions) {
  Value cls = nil;
  ASSERT_TRUE(run([&] { cls = class_create(symbol_intern("Shape"), interp.class_Object, interp.class_Class, nil, nil); }));
  // (add-method Shape 'area (lambda (self k) (t* k 10)))
  Value m = ev(list("lambda", list("self", "k"), list("t*", "k", 10)));
  ASSERT_TRUE(run([&] { add_method(cls, symbol_intern("area"), m); }));
  Value obj = nil;
  ASSERT_TRUE(run([&] { obj = instance_make(cls, nil); }));
  check({
      {"the method of the first argument's class", list("area", q(obj), 4), "40", ""},
      {"apply dispatches too", list("apply", "area", q(list(obj, 5))), "50", ""},
      {"no method: doesNotUnderstand", list("area", 5), "", "ERROR : 5 : methode invalide : area\n**ABORT**\n", false},
  });

  // A procedure that is its own method stops there.
  Value tcar = symbol_value(symbol_intern("tcar"));
  // Registers tcar as the List method for its own name. The dispatch then finds the very procedure
  // it started from and has to run its native code; dispatching again would never end.
  ASSERT_TRUE(run([&] { add_method(interp.class_List, symbol_intern("tcar"), tcar); }));
  EXPECT_EQ(slot(tcar, kProcSelector), symbol_intern("tcar"));
  check({
      {"own method in eval", list("tcar", q(list(1, 2))), "1", ""},
      {"own method in apply", list("apply", "tcar", q(list(list(1, 2)))), "1", ""},
  });
}

// Shows all that the native code receives, with the environment as the last argument.
Value cc_args(Value a, Value b, Value env) { return list(a, b, env); }
// The n-ary convention passes its arguments on the data stack, and the callee has to take them off
// itself.
Value cc_rest(NativeSelf) { return data_pop_args(); }

TEST_F(Eval, NativeClosures) {
  Value cc = nil;
  // Builds a native closure by hand. The kind is stored twice, once with the registered function
  // and once in the closure, because it tells the evaluator how the code is to be called.
  auto make = [&](NativeFn fn, int kind) {
    ASSERT_TRUE(run([&] {
      cc = instance_make(interp.class_CClosure, nil);
      cell(cc).type = kCClosure;
      slot_set(cc, kProcCode, native_code_value(native_register(fn, static_cast<uint8_t>(kind))));
      slot_set(cc, kProcEnv, symbol_intern("env"));
      slot_set(cc, kProcCompiled, make_small(kind));
    }));
  };
  // A closure of kind kSubr3 takes two arguments from the call, and its environment fills the
  // third place.
  make(native_erase(cc_args), kSubr3);
  EXPECT_EQ(printed(cc), "#<CCLOSURE(18)> ");
  calls().clear();
  EXPECT_EQ(evp(list(q(cc), list("tlog", 1), list("tlog", 2))), "(1 2 env)") << out;
  EXPECT_EQ(calls(), (std::vector<int>{1, 2})) << "the first argument is evaluated once";
  EXPECT_EQ(evp(list("funcall", q(cc), 1, 2)), "(1 2 env)");
  ev(list("funcall", q(cc), 1));
  // The 3 counts the closure, the single argument and the environment.
  EXPECT_EQ(out, "ERROR : #<CCLOSURE(18)>  : mauvais nombre d'arguments : 3\n**ABORT**\n");

  // For the n-ary kind the environment is pushed after the arguments, so it is the last element of
  // the list and the only one when the call has no arguments.
  make(native_erase(cc_rest), kSubrN);
  EXPECT_EQ(evp(list(q(cc), 1, 2, 3)), "(1 2 3 env)");
  EXPECT_EQ(evp(list(q(cc))), "(env)");

  // kCClosure is the type of the cell and not a way of calling native code, so a closure that
  // names it as its kind is refused.
  make(native_erase(cc_rest), kCClosure);
  ev(list(q(cc), 1));
  EXPECT_FALSE(ok);
  EXPECT_EQ(out, "ERROR : eval : je ne peux pas appliquer : #<CCLOSURE(18)> \n**ABORT**\n");
}

// llambda makes a cell of the compiled type, but nothing has filled in its code. Both ways of
// calling it must end in an error and leave the return stack empty.
TEST_F(Eval, CompiledClosureWithoutCode) {
  Value f = ev(list("llambda", list("x"), "x"));
  EXPECT_EQ(cell_type(f), kCompiled);
  ev(list(q(f), 1));
  EXPECT_FALSE(ok);
  EXPECT_EQ(out.rfind("ERROR : interpret : ce n'est pas une procedure compilee : #<a compiled Closure : ", 0), 0u) << out;
  ev(list("funcall", q(f), 1));
  EXPECT_EQ(out, "ERROR : interpret : ce n'est pas une procedure compilee : ()\n**ABORT**\n");
  EXPECT_EQ(interp.return_top, 0);
}

TEST_F(Eval, StepTrace) {
  interp.step_trace = 1;
  Value r = ev(list("tcar", q(list(1))));
  // Switched off before the comparisons, so that later evaluations write no trace.
  interp.step_trace = 0;
  EXPECT_EQ(r, make_small(1));
  // Each >> marks the start of an evaluation and each << its result. The operators tcar and quote
  // are traced like other expressions, and the value (1) of the argument appears before the final
  // 1.
  EXPECT_EQ(out, ">> (tcar '(1))\n>> tcar\n<< #<SUBR(5) tcar>\n>> '(1)\n>> quote\n<< #<SUBR(9) quote>\n<< (1)\n<< 1\n");
}

// The kind of a procedure and the kind its code was registered with must agree. Calling a function
// pointer with the wrong number of parameters is undefined in C++, so the mismatch has to be found
// before the call.
TEST_F(Eval, AnEntryOfAnotherCallingConventionIsNeverCalled) {
  Value tcar = symbol_value(symbol_intern("tcar"));
  // Gives tcar, which takes one argument, the code entry of tcons, which takes two. The eval,
  // apply and funcall paths must each notice it.
  slot_set(tcar, kProcCode, slot(symbol_value(symbol_intern("tcons")), kProcCode));
  const char* refused = "ERROR : eval : je ne peux pas appliquer : #<SUBR(5) tcar>\n**ABORT**\n";
  check({
      {"eval", list("tcar", q(list(1))), "", refused, false},
      {"apply", list("apply", "tcar", q(list(list(1)))), "", refused, false},
      {"funcall", list("funcall", "tcar", q(list(1))), "", refused, false},
      {"the next call works", list("tcons", 1, 2), "(1 . 2)", ""},
  });
}

TEST_F(Eval, ANativeMethodChecksItsReceiverAndABuiltinOfTheSameFunctionDoesNot) {
  Value m = nil;
  ASSERT_TRUE(run([&] {
    // Registering for a class adds a check of the receiver. The function t_car itself has none, so
    // the check belongs to the entry and not to the function.
    method_register(interp.class_String, "tfirst", kSubr1, native_erase(t_car));
    m = lookup(interp.class_String, symbol_intern("tfirst"));
  }));
  EXPECT_NE(slot(m, kProcCode), slot(symbol_value(symbol_intern("tcar")), kProcCode));
  Value again = nil;
  // A second registration with the same function, kind and class answers the entry that already
  // exists.
  ASSERT_TRUE(run([&] { again = native_code_value(native_register(native_erase(t_car), kSubr1, interp.class_String)); }));
  EXPECT_EQ(again, slot(m, kProcCode)) << "one entry for the same function, kind and class";
  // The String passes the check and reaches t_car, which answers (). A list is refused by the
  // method under its own name, tfirst, while tcar still accepts it.
  check({
      {"a String", list(q(m), q(string_from_cstr("ab"))), "()", ""},
      {"another receiver", list(q(m), q(list(1))), "",
       "ERROR : tfirst : ce n'est pas une chaine : (1)\n**ABORT**\n", false},
      {"by apply", list("apply", q(m), q(list(5))), "", "ERROR : tfirst : ce n'est pas une chaine : 5\n**ABORT**\n",
       false},
      {"the builtin takes any value", list("tcar", q(list(1))), "1", ""},
  });
}

}  // namespace
}  // namespace evaltest
