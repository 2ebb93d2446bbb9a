// The matcher on data too deep for the native stack: the interpreter's
// stack-overflow error, not a crash.
#include <string>

#include "core/memory.h"
#include "core/symbols.h"
#include "library/match/match.h"
#include "tests/support/fixture.h"

namespace {

class DeepMatch : public Started {
 protected:
  std::vector<std::string> options() override { return {"-h700000"}; }
};

Value nested(int depth, Value leaf) {
  Value l = leaf;
  for (int i = 0; i < depth; ++i) l = cons(l, nil);
  return l;
}

TEST_F(DeepMatch, TooDeepAPatternIsAStackOverflow) {
  if (stress_from_env()) GTEST_SKIP() << "a collection at each of 600000 allocations";
  bool ended = run([] {
    Value p = nested(300000, symbol_intern("?x"));
    Value d = nested(300000, symbol_intern("a"));
    match_match(p, d, nil);
  });
  EXPECT_FALSE(ended);
  std::string out = host.take();
  EXPECT_NE(out.find("ERROR : eval : pile pleine lors de l'evaluation de"), std::string::npos) << out.substr(0, 300);
}

}  // namespace
