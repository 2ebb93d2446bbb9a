// What Zub code cannot see of the numbers: the "%g" formatter, the text
// parser behind string->number and the native arithmetic entries.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "core/format.h"
#include "core/memory.h"
#include "library/numbers/math.h"
#include "library/numbers/numbers.h"
#include "tests/support/fixture.h"

namespace {

// The result is copied into a string before the local buffer goes away, so the table below
// compares text by value and not by pointer.
std::string g(double d) {
  char buf[64];
  format_g(d, buf, sizeof buf);
  return buf;
}

// Six significant digits decide both rounding and notation. 123456 has exponent 5 and stays plain,
// while 1234567 has exponent 6 and becomes 1.23457e+06. 999999.5 first rounds up to 1000000, which
// raises its exponent to 6, hence 1e+06. At the low end 0.0001 is still plain and 1e-5 is not.
TEST(LibFormat, WritesWhatPercentGWrites) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0.0, "0"},          {-0.0, "-0"},           {1.0, "1"},           {32767.0, "32767"},
      {3.5, "3.5"},        {-2.5, "-2.5"},         {0.1, "0.1"},         {1.0 / 3, "0.333333"},
      {123456.0, "123456"}, {1234567.0, "1.23457e+06"}, {1e30, "1e+30"},  {1e-5, "1e-05"},
      {0.0001, "0.0001"},  {2.77556e-17, "2.77556e-17"}, {100000.0, "100000"}, {999999.5, "1e+06"},
      {std::acos(-1.0), "3.14159"}, {-1e-300, "-1e-300"},
  };
  for (const auto& c : cases) EXPECT_EQ(g(c.value), c.text) << c.value;
}

// Reading stops at the first character that cannot continue a decimal number, and no digits at all
// gives 0. An exponent mark without digits is dropped, so "1e+" is 1. Hexadecimal, "inf" and "nan"
// are not recognised, unlike in C99 strtod.
TEST(LibNumberText, ReadsThePrefixAsAtofDoes) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"12", 12},        {"  -7x", -7},     {"+3.", 3},        {".5e1", 5},     {"1e5", 1e5},
      {"2.5e-1", 0.25},  {"abc", 0},        {"", 0},           {"-", 0},        {".", 0},
      {"1e", 1},         {"1e+", 1},        {"3e2x", 300},     {"\t\n 4", 4},   {"0x10", 0},
      {"inf", 0},        {"nan", 0},        {"1,5", 1},        {"1e-400", 0},   {"- 1", 0},
  };
  for (const auto& c : cases) {
    // Starts true so that the check below proves the parser clears the flag, even for "1e-400",
    // which underflows to 0.
    bool overflow = true;
    EXPECT_EQ(number_parse_prefix(c.text, &overflow), c.value) << c.text;
    EXPECT_FALSE(overflow) << c.text;
  }
  // The value decides, not the exponent as written: 123456789e301 is about 1.2e309, beyond the
  // largest double, though 1e301 alone would fit.
  const char* too_large[] = {"1e400", "-1e309", "123456789e301", "0.000001e320"};
  for (const char* text : too_large) {
    bool overflow = false;
    number_parse_prefix(text, &overflow);
    EXPECT_TRUE(overflow) << text;
  }
}

// 1e20 lies outside the 64-bit integers, so rounding cannot go through one.
TEST(LibRound, TiesGoToTheEvenInteger) {
  const struct {
    double x, r;
  } cases[] = {{0.5, 0}, {1.5, 2}, {2.5, 2}, {-2.5, -2}, {-3.5, -4}, {2.6, 3}, {-2.6, -3}, {1e20 + 0.0, 1e20}};
  for (const auto& c : cases) EXPECT_EQ(math_round_even(c.x), c.r) << c.x;
}

class LibArith : public Started {};

// The entries the bytecode machine and the layout code call directly.
TEST_F(LibArith, NativeEntriesFollowTheTwoOperandRule) {
  ASSERT_TRUE(run([] {
    EXPECT_EQ(arith_add(make_small(32765), make_small(1)), make_small(32766));
    Value big = arith_add(make_small(32766), make_small(1));
    ASSERT_TRUE(is_float(big));
    EXPECT_EQ(float_value(big), 32767.0);
    EXPECT_EQ(arith_sub(make_small(-6), make_small(3)), make_small(-9));
    // -181 * 181 is -32761 and still fits a small integer; the next product, -32942, does not and
    // becomes a float.
    EXPECT_EQ(arith_mul(make_small(-181), make_small(181)), make_small(-32761));
    Value product = arith_mul(make_small(-182), make_small(181));
    ASSERT_TRUE(is_float(product));
    EXPECT_EQ(float_value(product), -32942.0);
    EXPECT_EQ(arith_div(make_small(-6), make_small(3)), make_small(-2));
    Value half = arith_div(make_small(1), make_small(2));
    ASSERT_TRUE(is_float(half));
    EXPECT_EQ(float_value(half), 0.5);
    // One float operand makes the result a float, even when its value, 3, would fit a small
    // integer.
    Value mixed = arith_add(make_small(1), float_new(2.0));
    ASSERT_TRUE(is_float(mixed));
    EXPECT_EQ(float_value(mixed), 3.0);
  }));
}

TEST_F(LibArith, ConversionsOfAnyDoubleAreDefined) {
  ASSERT_TRUE(run([] {
    EXPECT_EQ(number_from_integral(32766.0), make_small(32766));
    EXPECT_EQ(number_from_integral(-32766.0), make_small(-32766));
    // The range must be tested before narrowing: -4294967296 is -2^32, whose low 16 bits are all
    // zero, and converting infinity to an integer is undefined in C++.
    const double floats[] = {32767.0, -32767.0, 1e300, -4294967296.0, std::numeric_limits<double>::infinity()};
    for (double d : floats) {
      Value v = number_from_integral(d);
      ASSERT_TRUE(is_float(v)) << d;
      EXPECT_EQ(float_value(v), d);
    }
  }));
}

// Infinities can still come in (read from text by the reader): they are
// operands, not results of finite ones, and pass; a zero divisor never does.
TEST_F(LibArith, OnlyResultsOfFiniteOperandsAreChecked) {
  Value inf = nil;
  ASSERT_TRUE(run([&] {
    inf = float_new(std::numeric_limits<double>::infinity());
    Value sum = arith_add(inf, make_small(1));
    EXPECT_TRUE(std::isinf(float_value(sum)));
  }));
  // An error ends its run, so each failing operation gets a run of its own.
  EXPECT_FALSE(run([&] { arith_div(inf, float_new(0.0)); }));
  EXPECT_NE(host.take().find("exception dans les flottants"), std::string::npos);
  // Both operands are finite, but 1e400 exceeds the largest double, so the infinite product is an
  // error.
  EXPECT_FALSE(run([] { arith_mul(float_new(1e200), float_new(1e200)); }));
  EXPECT_NE(host.take().find("ERROR : eval : exception dans les flottants"), std::string::npos);
}

}  // namespace
