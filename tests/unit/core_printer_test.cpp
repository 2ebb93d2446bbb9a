/*
 * Checks the text the printer makes of each kind of value and the two places it can go: the print
 * buffer in mode 1 and the port in mode 0. The helper printed reads a value's text back through
 * the buffer, while host.take shows what reached the port. Further tests cover the printing
 * builtins, the output column, a full buffer, and data too deep or cyclic to print.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/gc.h"
#include "core/procs.h"
#include "core/register.h"
#include "tests/unit/eval_fixture.h"

namespace evaltest {
namespace {

using Printer = Evaluating;

// Built from the last number down, because cons adds at the front: numbers(3) is (1 2 3), and 0
// gives nil.
Value numbers(int n) {
  Value l = nil;
  for (int i = n; i >= 1; --i) l = cons(make_small(i), l);
  return l;
}

// Both ends are included, with a space before each number but the first: 1 to 3 gives "1 2 3".
std::string numbers_text(int from, int to) {
  std::string s;
  for (int i = from; i <= to; ++i) s += (i > from ? " " : "") + std::to_string(i);
  return s;
}

TEST_F(Printer, PrintedForms) {
  Value subr = symbol_value(symbol_intern("tcar"));
  Value ext = nil, l101 = nil, l102 = nil, nested = nil;
  ASSERT_TRUE(run([&] {
    ext = make_external(static_cast<uint32_t>(-7));
    l101 = numbers(101);
    l102 = numbers(102);
    nested = list(numbers(102), 5);
  }));
  // The quote sign stands in when a pair follows the symbol quote, and then just the first element
  // is shown, so (quote a b) prints as 'a. Without such a pair the form prints as a plain list. A
  // list is cut after 101 elements, and each list counts for itself: in the nested case the inner
  // one is cut and the outer one still shows its 5. Floats show six significant digits, so
  // 123456.7 becomes 123457.
  const struct {
    Value v;
    std::string text;
  } cases[] = {
      {make_small(-5), "-5"},
      {make_small(32767), "32767"},
      {make_small(233), "233"},  // a character prints as its number
      {nil, "()"},
      {q("x"), "'x"},
      {list("quote", "a", "b"), "'a"},
      {q(nil), "'()"},
      {list("quote"), "(quote)"},
      {cons(V("quote"), V(5)), "(quote . 5)"},
      {dotted(V(1), V(2), V(3)), "(1 2 . 3)"},
      {list(list("a"), "b"), "((a) b)"},
      {l101, "(" + numbers_text(1, 101) + ")"},
      {l102, "(" + numbers_text(1, 101) + " ...)"},
      {nested, "((" + numbers_text(1, 101) + " ...) 5)"},
      {float_new(0.5), "0.5"},
      {float_new(1e6), "1e+06"},
      {float_new(123456.7), "123457"},
      {float_new(-1.5e-5), "-1.5e-05"},
      {float_new(3.0), "3"},
      {V("abc"), "abc"},
      {subr, "#<SUBR(5) tcar>"},
      {ext, "#<EXTERN -7>"},
      {string_from_cstr("texte brut"), "texte brut"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(printed(c.v), c.text);
    ASSERT_TRUE(run([&] { printer_prin(c.v, 0); }));
    EXPECT_EQ(host.take(), c.text) << "mode 0 writes the same";
  }
}

// A prin of the tests' own: it shows the mode it was given.
Value point_prin(Value self, Value mode) {
  // The mode is handed on to printer_output, so the text lands where the caller's own output goes.
  printer_output(is_small(mode) && small(mode) == 1 ? "<pt buffer>" : "<pt port>", small(mode));
  return self;
}

TEST_F(Printer, ObjectsPrintThemselves) {
  Value cls = nil, obj = nil, f = nil;
  ASSERT_TRUE(run([&] {
    Value name = symbol_intern("Point");
    cls = class_create(name, interp.class_Object, interp.class_Class, nil, nil);
    obj = instance_make(cls, nil);
  }));
  // Without a prin of its own an object shows its class name and the bits of its value. The bits
  // of a closure give way to a name once define has bound it.
  f = ev(list("lambda", list("x"), "x"));
  EXPECT_EQ(printed(obj), "#<a Point : " + std::to_string(obj.bits) + ">");
  EXPECT_EQ(printed(f), "#<a Closure : " + std::to_string(f.bits) + ">");
  ev(list("define", "sq", q(f)));
  EXPECT_EQ(printed(f), "#<a Closure : sq>");

  // From here on the method replaces the default form, also for elements inside a list, where the
  // list's mode reaches it: buffer for printed, port for printer_print_line.
  ASSERT_TRUE(run([&] { register_method(cls, NATIVE_ROW("prin", kSubr2, point_prin)); }));
  EXPECT_EQ(printed(list(obj, obj)), "(<pt buffer> <pt buffer>)");
  ASSERT_TRUE(run([&] { printer_print_line(obj); }));
  EXPECT_EQ(host.take(), "<pt port>\n");
}

TEST_F(Printer, PrintBuiltins) {
  // value is what the call returns, written is what it sends to the port. The printing calls
  // return their last argument, or () without one, and () is then also what they write; terpri
  // writes a bare newline. prinToString returns its text and writes nothing.
  const struct {
    const char* what;
    Value expr;
    const char* value;
    const char* written;
  } cases[] = {
      {"(prin1 1 2 3)", list("prin1", 1, 2, 3), "3", "123"},
      {"(prin1)", list("prin1"), "()", "()"},
      {"(print 1 2)", list("print", 1, 2), "2", "12\n"},
      {"(print)", list("print"), "()", "()\n"},
      {"(print '(quote x))", list("print", q(list("quote", "x"))), "'x", "'x\n"},
      {"(terpri)", list("terpri"), "()", "\n"},
      {"prinToString of -5", list("prinToString", -5), "-5", ""},
      {"prinToString of a symbol", list("prinToString", q("abc")), "abc", ""},
      {"prinToString of 0.5", list("prinToString", float_new(0.5)), "0.5", ""},
  };
  for (const auto& c : cases) {
    Value r = ev(c.expr);
    EXPECT_TRUE(ok) << c.what << out;
    EXPECT_EQ(printed(r), c.value) << c.what;
    EXPECT_EQ(out, c.written) << c.what;
  }
  EXPECT_TRUE(is_string(ev(list("prinToString", 1))));
}

TEST_F(Printer, OutputColumn) {
  // The cases build on one another, since the column lasts from one evaluation to the next.
  // Starting from 0, "123" leads to 3, and the three characters of "a\nb" lead to 6.
  ev(list("terpri"));
  EXPECT_EQ(evp(list("begin", list("prin1", 123), list("outpos"))), "3");
  // A newline inside a text does not reset it; print's own newline does.
  EXPECT_EQ(evp(list("begin", list("prin1", string_from_cstr("a\nb")), list("outpos"))), "6");
  EXPECT_EQ(evp(list("begin", list("print", 1), list("outpos"))), "0");
  EXPECT_EQ(evp(list("begin", list("prin1", 1), list("terpri"), list("outpos"))), "0");
  EXPECT_EQ(evp(list("begin", list("prinToString", 12345), list("outpos"))), "0") << "the buffer does not count";
}

TEST_F(Printer, BufferOverflowDropsWholeFragments) {
  printer_buffer_clear();
  // The buffer holds at most 32767 characters before its NUL. After 32760, eight more would make
  // 32768 and are dropped whole, while seven fill it exactly. The overflow flag tells about the
  // latest append, so a fragment that fits clears it again.
  std::string big(32760, 'x');
  EXPECT_EQ(printer_buffer_append(big), 1);
  EXPECT_EQ(interp.print_overflow, 0);
  EXPECT_EQ(printer_buffer_append("12345678"), 0) << "room would be 0";
  EXPECT_EQ(interp.print_overflow, 1);
  EXPECT_EQ(std::strlen(interp.print_buffer), 32760u);
  EXPECT_EQ(printer_buffer_append("1234567"), 1) << "a shorter one still fits";
  EXPECT_EQ(interp.print_overflow, 0);
  EXPECT_EQ(std::strlen(interp.print_buffer), 32767u);
  EXPECT_EQ(printer_buffer_append("x"), 0);

  // A printed form beyond the buffer: the 33rd name no longer fits, the
  // spaces between the dropped names and the closing parenthesis still do.
  std::string name(1000, 's');
  Value sym = symbol_intern(name.c_str());
  Value l = nil;
  ASSERT_TRUE(run([&] {
    for (int i = 0; i < 40; ++i) l = cons(sym, l);
  }));
  std::string kept = "(";
  // Each name with its space takes 1001 characters, so 32 of them and the parenthesis make 32033,
  // and another 1000 would go past 32767. Of the 39 spaces between 40 names, 7 are left to follow.
  // The closing parenthesis fits, which is why the flag reads 0 afterwards.
  for (int i = 0; i < 32; ++i) kept += name + " ";
  EXPECT_EQ(printed(l), kept + std::string(7, ' ') + ")");
  EXPECT_EQ(interp.print_overflow, 0);

  // Here the last fragment is the one that does not fit.
  Value longest = nil;
  // The opening parenthesis and the name fill all 32767 places, so the closing one is dropped and
  // the flag stays set.
  ASSERT_TRUE(run([&] { longest = list(symbol_intern(std::string(32766, 'z').c_str())); }));
  EXPECT_EQ(printed(longest), "(" + std::string(32766, 'z'));
  EXPECT_EQ(interp.print_overflow, 1);
}

class PrinterBig : public Evaluating {
 protected:
  // The deep list alone takes 300000 cells, more than the default table has.
  std::vector<std::string> options() override { return {"-h400000"}; }
};

TEST_F(PrinterBig, DeepAndCyclicDataEndInTheStackError) {
  Value deep = nil, cyclic = nil;
  // The collector's modes are 0 just while the data is built; printing runs under those the test
  // began with.
  uint32_t modes = interp.gc_modes;
  gc_set_modes(0);
  ASSERT_TRUE(run([&] {
    // Each new pair takes the previous one as its car, so the nesting grows in depth and the cut
    // after 101 elements, which counts along the cdr, cannot end it. The same holds for the pair
    // that is its own car.
    for (int i = 0; i < 300000; ++i) deep = cons(deep, nil);
    cyclic = cons(nil, nil);
    set_car(cyclic, cyclic);
  }));
  gc_set_modes(modes);
  for (Value v : {deep, cyclic}) {
    EXPECT_FALSE(run([&] { printer_prin(v, 1); }));
    std::string out = host.take();
    EXPECT_NE(out.find("ERROR : eval : pile pleine lors de l'evaluation de : ()\n**ABORT**\n"), std::string::npos)
        << out.substr(0, 300);
  }
  // A cdr cycle stops at the cut.
  Value ring = list(1, 2);
  // The second pair leads back to the first, giving 1 2 1 2 without end. The 101st element is a 1,
  // after which the dots follow.
  set_cdr(cdr(ring), ring);
  std::string cut = "(1";
  for (int i = 1; i < 101; ++i) cut += i % 2 ? " 2" : " 1";
  EXPECT_EQ(printed(ring), cut + " ...)") << "101 elements, then the cut";
}

}  // namespace
}  // namespace evaltest
