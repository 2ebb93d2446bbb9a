/*
 * Checks that interning a name twice gives the same symbol, whatever bucket option the interpreter
 * starts with, and that a new symbol goes to the front of the symbol list, unbound. Further tests
 * cover keywords, generated names, damaged symbols and rooted globals on a started interpreter,
 * while the hash test calls the hash function directly.
 */
#include <gtest/gtest.h>

#include <string>

#include "core/strings.h"
#include "core/symbols.h"
#include "tests/support/fixture.h"

namespace {

int list_length(Value l) {
  int n = 0;
  for (; is_pair(l); l = cdr(l)) ++n;
  return n;
}

std::string name_of(Value sym) { return std::string(string_chars(symbol_name(sym)), string_length(symbol_name(sym))); }

TEST(Symbols, EveryBucketCountInterns) {
  for (const char* buckets : {"-o0", "-o1", "-o7", "-o5000"}) {
    TestHost host;
    ASSERT_EQ(test_start(host, {"-h20000", buckets}), -1) << host.boot_text;
    int before = list_length(interp.symbol_list);
    Value made[300];
    // All names are made before one is looked up again, so lookups must pass over others: 300
    // names in 7 buckets put at least 43 in one.
    for (int i = 0; i < 300; ++i) made[i] = symbol_intern(("sym" + std::to_string(i)).c_str());
    for (int i = 0; i < 300; ++i) {
      EXPECT_EQ(symbol_intern(("sym" + std::to_string(i)).c_str()), made[i]) << buckets << " " << i;
      EXPECT_EQ(name_of(made[i]), "sym" + std::to_string(i));
      EXPECT_EQ(symbol_value(made[i]), interp.unbound_marker);
      EXPECT_EQ(slot(made[i], kSymPlist), nil);
    }
    // Exactly 300 more, so the second round of interning added nothing.
    EXPECT_EQ(list_length(interp.symbol_list), before + 300) << buckets;
    EXPECT_EQ(car(interp.symbol_list), made[299]);  // newest first
  }
}

TEST_F(Started, CaseMattersAndKeywordsSelfEvaluate) {
  Value lower = symbol_intern("abc");
  Value upper = symbol_intern("ABC");
  EXPECT_NE(lower, upper);
  EXPECT_EQ(cell_type(lower), kSymbol);
  Value kw = symbol_intern_keyword(":key");
  EXPECT_EQ(symbol_value(kw), kw);
  EXPECT_EQ(symbol_intern_keyword(":key"), kw);
  // A keyword name that exists as a plain symbol answers the plain symbol.
  EXPECT_EQ(symbol_intern_keyword("abc"), lower);
  EXPECT_EQ(symbol_value(lower), interp.unbound_marker);
}

TEST(Symbols, HashStaysInRange) {
  std::string accented;
  for (int c = 128; c < 256; ++c) accented += static_cast<char>(c);
  for (uint32_t b : {2u, 7u, 5000u, 65521u}) {
    EXPECT_LT(symbol_hash(accented.c_str(), b), b);
    EXPECT_LT(symbol_hash("\xE9t\xE9", b), b);
  }
  // h := (h * 17 xor c) mod B over unsigned bytes.
  EXPECT_EQ(symbol_hash("a", 5000), 97u);
  // 97 * 17 is 1649, and xor 98 gives 1555, already below 5000.
  EXPECT_EQ(symbol_hash("ab", 5000), (97u * 17 ^ 98u) % 5000);
  // 0xE9 is 233, which leaves 2; read as a signed char it would be -23.
  EXPECT_EQ(symbol_hash("\xE9", 7), 0xE9u % 7);
}

TEST_F(Started, AccentedNamesIntern) {
  Value s = symbol_intern("\xE9t\xE9");
  EXPECT_EQ(symbol_intern("\xE9t\xE9"), s);
  EXPECT_EQ(name_of(s), "\xE9t\xE9");
}

TEST_F(Started, GensymCountsAndMeetsExistingNames) {
  Value a = symbol_gensym();
  Value b = symbol_gensym();
  EXPECT_EQ(name_of(a), "g100");
  EXPECT_EQ(name_of(b), "g101");
  Value user = symbol_intern("g102");
  // The counter does not skip a name in use, so a generated symbol is not necessarily a new one.
  EXPECT_EQ(symbol_gensym(), user);
  EXPECT_EQ(name_of(symbol_gensym()), "g103");
}

TEST_F(Started, LookupPassesOverDamagedSymbols) {
  Value s = symbol_intern("victim");
  // With no String as its name, s can no longer match, so the next intern makes a second symbol.
  slot_set(s, kSymName, make_small(5));  // Zub code may write any slot
  Value t = symbol_intern("victim");
  EXPECT_NE(t, s);
  EXPECT_EQ(symbol_intern("victim"), t);
  slot_set(s, kSymName, symbol_intern("other"));  // a name that is no String
  EXPECT_EQ(symbol_intern("victim"), t);
}

TEST_F(Started, RootedGlobalsKeepTheirSymbol) {
  // Static because the root list keeps this address after the test body returns.
  static Value global = nil;
  symbol_intern_root(&global, "kept");
  EXPECT_EQ(global, symbol_intern("kept"));
  EXPECT_EQ(interp.roots.back().where, &global);
}

}  // namespace
