// The console's input model: what the input console reads of the Input
// window's text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console.h"

namespace {

// The bytes getc answers until (and including) the first end.
std::vector<int> drain(ConsoleInput& in) {
  std::vector<int> out;
  for (int i = 0; i < 100; ++i) {
    int c = in.getc();
    out.push_back(c);
    if (c == ConsoleInput::kEnd) break;
  }
  return out;
}

constexpr int E = ConsoleInput::kEnd;

TEST(ConsoleInput, DeliversLineEndsAsCrAndNeverLf) {
  struct Case {
    const char* text;
    std::vector<int> bytes;
  } cases[] = {
      {"a\r\nb", {'a', '\r', 'b', E}},
      {"\n\nx", {'x', E}},
      {"x\n", {'x', E}},
      {"", {E}},
      {"a\xFF" "b", {'a', E}},  // 0xFF in the text is the end
  };
  for (const Case& c : cases) {
    ConsoleInput in;
    in.set_text(c.text);
    EXPECT_EQ(drain(in), c.bytes) << c.text;
  }
}

TEST(ConsoleInput, TheEndDoesNotAdvance) {
  ConsoleInput in;
  in.set_text("ab\xFF" "c");
  in.getc();
  in.getc();
  int at = in.read_pos();
  EXPECT_EQ(in.getc(), E);
  EXPECT_EQ(in.getc(), E);
  EXPECT_EQ(in.read_pos(), at);
}

TEST(ConsoleInput, ALimitedRangeEndsAfterItsLastPosition) {
  ConsoleInput in;
  in.set_text("(a b) (c)");
  in.read_range(1, 3);
  EXPECT_EQ(drain(in), (std::vector<int>{'a', ' ', 'b', E}));
  in.read_range(6, 5);  // an empty selection reads nothing
  EXPECT_EQ(in.getc(), E);
  in.read_from(6);
  EXPECT_EQ(drain(in), (std::vector<int>{'(', 'c', ')', E}));
}

TEST(ConsoleInput, UngetcStepsBackWithinTheText) {
  ConsoleInput in;
  in.set_text("ab");
  in.ungetc();  // at 0: nothing
  EXPECT_EQ(in.read_pos(), 0);
  EXPECT_EQ(in.getc(), 'a');
  in.ungetc();
  EXPECT_EQ(in.getc(), 'a');
  EXPECT_EQ(in.getc(), 'b');
  EXPECT_EQ(in.getc(), E);
  in.ungetc();  // at the end of the text: the last byte again
  EXPECT_EQ(in.getc(), 'b');
  in.read_from(5);  // beyond the text: nothing to step back into
  in.ungetc();
  EXPECT_EQ(in.read_pos(), 5);
  in.read_from(-1);  // a negative position is past the end
  EXPECT_EQ(in.getc(), E);
}

TEST(ConsoleInput, UngetcAfterASkippedLfGivesTheSameByteAgain) {
  ConsoleInput in;
  in.set_text("\r\nx");
  EXPECT_EQ(in.getc(), '\r');
  EXPECT_EQ(in.getc(), 'x');
  in.ungetc();
  EXPECT_EQ(in.getc(), 'x');
}

}  // namespace
