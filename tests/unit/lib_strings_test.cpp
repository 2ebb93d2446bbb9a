// String printing in reader form depends on the system property
// print-for-read, which comes with the system object; a stand-in builtin
// plays system-property here.
#include <gtest/gtest.h>

#include "core/classes.h"
#include "core/printer.h"
#include "core/register.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "tests/support/fixture.h"
#include "tests/unit/eval_fixture.h"

namespace {

Value g_print_for_read = nil;

Value stub_system_property(Value key) {
  return key == symbol_find("print-for-read") ? g_print_for_read : nil;
}

class LibStringPrint : public Started {
 protected:
  void SetUp() override {
    Started::SetUp();
    g_print_for_read = nil;
    ASSERT_TRUE(run([] {
      symbol_intern("print-for-read");
      register_builtin(NATIVE_ROW("system-property", kSubr1, stub_system_property));
    }));
  }
};

TEST_F(LibStringPrint, ReaderFormEscapesQuotesAndBackslashes) {
  ASSERT_TRUE(run([] {
    Value s = string_from_cstr("a\"b\\c%d");
    EXPECT_EQ(evaltest::printed(s), "a\"b\\c%d");
    g_print_for_read = interp.sym_true;
    EXPECT_EQ(evaltest::printed(s), "\"a\\\"b\\\\c%d\"");
    EXPECT_EQ(evaltest::printed(cons(string_from_cstr("x"), nil)), "(\"x\")");
  }));
}

}  // namespace
