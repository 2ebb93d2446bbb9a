// The reader, the ports and the loops where Zub code cannot see the fault:
// sizes no transcript can hold, the native stack, forged table handles.
#include <string>

#include "core/boot.h"
#include "core/classes.h"
#include "core/load.h"
#include "core/memory.h"
#include "core/portfns.h"
#include "core/procs.h"
#include "core/reader.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "core/zone.h"
#include "library/ports/ports.h"
#include "tests/support/fixture.h"

namespace {

class Reading : public Started {
 protected:
  // Without a -h word the table has its default 160000 cells, enough for the 100000 pairs of the
  // long list.
  std::vector<std::string> options() override { return {}; }  // room for the long list


  // Reads one expression of the text from the input console.
  Value read_console(const std::string& text) {
    host.set_input(text);
    Value v = nil;
    // If the read fails, the test is marked as failed with the error text, and the caller gets
    // nil.
    EXPECT_TRUE(run([&] { v = reader_read(); })) << host.take();
    return v;
  }
};

// Counts pairs along the cdr, so the tail of a dotted list is not counted. The list must not be
// circular, or the loop would not end.
int list_length(Value l) {
  int n = 0;
  for (; is_pair(l); l = cdr(l)) ++n;
  return n;
}

TEST_F(Reading, AHundredThousandElementListReadsWithoutRecursion) {
  if (stress_from_env()) GTEST_SKIP() << "a collection at each of 100000 conses";
  std::string text = "(";
  for (int i = 0; i < 100000; ++i) text += "a ";
  text += ")";
  EXPECT_EQ(list_length(read_console(text)), 100000);
  // The first 30000 characters are the parenthesis, 14999 times "a " and one more "a", which makes
  // 15000 elements. With the closing parenthesis the text stays below the 32766 characters a
  // String can hold.
  Value s = string_from_bytes(text.substr(0, 30000) + ")");
  Value v = nil;
  ASSERT_TRUE(run([&] { v = reader_read_from_string(s); }));
  EXPECT_EQ(list_length(v), 15000);
}

TEST_F(Reading, DeepNestingIsAnErrorNotACrash) {
  host.set_input(std::string(2000000, '('));
  // Two million open parentheses exhaust the stack before the end of the input matters, and this
  // has to surface as an ordinary error that run catches.
  EXPECT_FALSE(run([] { reader_read(); }));
  EXPECT_NE(host.take().find("pile pleine"), std::string::npos);
  // The String's nesting ends in the end of the text, whichever error comes first.
  Value s = string_from_bytes(std::string(32000, '('));
  EXPECT_FALSE(run([&] { reader_read_from_string(s); }));
  host.take();
  // After both errors a normal read has to work, which shows that nothing of the broken
  // expressions is left in the reader's way.
  Value v = read_console("'ok");
  ASSERT_TRUE(is_pair(v));
  EXPECT_EQ(car(v), interp.sym.quote);
}

TEST_F(Reading, TheStringReaderReachesItsLimits) {
  // The length counts the characters between the quotes: 4094 is the longest literal that reads,
  // and one more is refused with an error instead of being cut.
  struct Case {
    size_t length;
    bool reads;
  } cases[] = {{4094, true}, {4095, false}};
  for (const Case& c : cases) {
    Value s = string_from_bytes("\"" + std::string(c.length, 'x') + "\"");
    Value v = nil;
    EXPECT_EQ(run([&] { v = reader_read_from_string(s); }), c.reads) << c.length;
    if (c.reads) {
      ASSERT_TRUE(is_string(v));
      EXPECT_EQ(string_length(v), c.length);
    } else {
      EXPECT_NE(host.take().find("chaine trop longue"), std::string::npos);
    }
  }
}

// A piece holds at most 1023 characters, so 1500 come as 1023 and 477. The input has no newline,
// yet the rest is still answered as a line; the end marker comes with the call after it.
TEST_F(Reading, ReadLineAnswersALongLineInPieces) {
  host.set_input(std::string(1500, 'z'));
  Value first = nil, second = nil, third = nil;
  ASSERT_TRUE(run([&] {
    first = reader_builtin_read_line();
    second = reader_builtin_read_line();
    third = reader_builtin_read_line();
  }));
  ASSERT_TRUE(is_string(first) && is_string(second));
  EXPECT_EQ(string_length(first), 1023u);
  EXPECT_EQ(string_length(second), 477u);
  EXPECT_EQ(third, interp.eof_marker);
}

TEST_F(Reading, ABlockOverAStringsLengthIsRefused) {
  std::string text = "\n";
  // Each line is short, but 70 lines of 500 bytes make 35000, more than the 32766 a String can
  // hold. The refusal therefore concerns the collected block, not a line.
  for (int i = 0; i < 70; ++i) text += std::string(499, 'b') + "\n";
  text += "END\n";
  host.set_input(text);
  Value readBloc = symbol_intern("readBloc");
  Value port = interp.console_in;
  EXPECT_FALSE(run([&] { object_send1(port, readBloc, string_from_cstr("END")); }));
  EXPECT_NE(host.take().find("ERROR : readBloc : chaine trop longue"), std::string::npos);
}

TEST_F(Reading, AForgedOrMisplacedTableHandleIsRefused) {
  Value cls = interp.class_Console;
  // Read before the loop overwrites a slot. This handle is a genuine one of the same class, so its
  // refusal shows that a handle is accepted just in the slot it was made for.
  Value puts_handle = slot(cls, kPortPuts);
  struct Case {
    const char* what;
    Value handle;
  } cases[] = {
      {"a raw word", make_external(0x12345678)},
      {"another slot's handle", puts_handle},
      {"a small integer", make_small(3)},
  };
  for (const Case& c : cases) {
    // The handle is replaced in the class, where reading from the console looks for its getc
    // function.
    slot_set(interp.class_Console, kPortGetc, c.handle);
    host.set_input("x");
    EXPECT_FALSE(run([] { reader_read(); })) << c.what;
    EXPECT_NE(host.take().find("ce n'est pas un port"), std::string::npos) << c.what;
  }
}

TEST_F(Reading, EvalBufferReadsTheStandardInput) {
  Value other = make_small(7);
  // A value that is no port is put in place first, so the last check proves that eval_buffer
  // itself sets the variable to the console. It then evaluates one expression after another to the
  // end of the input and prints each result on its own line.
  symbol_set_value(interp.sym_InputPort, other);
  host.set_input("'a 'b");
  ASSERT_TRUE(run([] { eval_buffer(); }));
  EXPECT_EQ(host.take(), "eval buffer.. \na\nb\n");
  EXPECT_EQ(symbol_value(interp.sym_InputPort), interp.console_in);
}

}  // namespace
