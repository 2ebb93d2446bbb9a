#include <gtest/gtest.h>

#include <memory>
#include <set>

#include "core/handles.h"
#include "core/procs.h"
#include "tests/support/fixture.h"

namespace {

// Two kinds of object, counting their destructions.
struct Stream {
  static constexpr HandleKind kHandleKind = HandleKind::kFileStream;
  explicit Stream(int* d) : destroyed(d) {}
  ~Stream() { ++*destroyed; }
  int* destroyed;
};
struct Function {
  static constexpr HandleKind kHandleKind = HandleKind::kPortFunction;
};

constexpr uint32_t kEntries = 1u << kHandleIndexBits;

uint32_t generation_of(uint32_t h) { return (h >> kHandleIndexBits) & ((1u << kHandleGenerationBits) - 1); }
uint32_t index_of(uint32_t h) { return h & (kEntries - 1); }

class Handles : public ::testing::Test {
 protected:
  HandleTable table;
  int destroyed = 0;
  uint32_t add_stream() { return table.add(std::make_unique<Stream>(&destroyed)); }
};

TEST_F(Handles, AStaleHandleFindsNothing) {
  uint32_t h = add_stream();
  ASSERT_NE(h, 0u);
  ASSERT_NE(table.find<Stream>(h), nullptr);
  EXPECT_TRUE(table.remove(h));
  EXPECT_EQ(destroyed, 1);
  EXPECT_EQ(table.find<Stream>(h), nullptr);
  EXPECT_FALSE(table.remove(h));
  EXPECT_EQ(destroyed, 1);
  // A freed entry is not the next one taken: the stale handle stays stale.
  uint32_t next = add_stream();
  EXPECT_NE(index_of(next), index_of(h));
  EXPECT_EQ(table.find<Stream>(h), nullptr);
  EXPECT_EQ(table.live(HandleKind::kFileStream), 1);
}

TEST_F(Handles, ForgedWordsFindNothing) {
  uint32_t h = add_stream();
  const uint32_t kind_bits = 0xFFFFu & ~((1u << (kHandleIndexBits + kHandleGenerationBits)) - 1);
  const struct {
    const char* what;
    uint32_t word;
  } forged[] = {
      {"zero", 0},
      {"another generation", h ^ (1u << kHandleIndexBits)},
      {"generation 0", h & ~(((1u << kHandleGenerationBits) - 1) << kHandleIndexBits)},
      {"an entry never made", h + 1},
      {"no kind", h & ~kind_bits},
      {"a kind nobody uses", h | kind_bits},
      {"beyond 16 bits", h | 0x10000u},
      {"all ones", 0xFFFFFFFFu},
  };
  for (const auto& f : forged) EXPECT_EQ(table.find<Stream>(f.word), nullptr) << f.what;
  for (const auto& f : forged) EXPECT_FALSE(table.remove(f.word)) << f.what;
  EXPECT_NE(table.find<Stream>(h), nullptr);
}

TEST_F(Handles, AHandleOfAnotherKindFindsNothing) {
  uint32_t s = add_stream();
  uint32_t f = table.add(std::make_unique<Function>());
  // Same entry and generation in each kind's own entries: only the tag differs.
  ASSERT_EQ(index_of(s), index_of(f));
  ASSERT_EQ(generation_of(s), generation_of(f));
  EXPECT_EQ(table.find<Function>(s), nullptr);
  EXPECT_EQ(table.find<Stream>(f), nullptr);
  EXPECT_NE(table.find<Stream>(s), nullptr);
  EXPECT_NE(table.find<Function>(f), nullptr);
}

TEST_F(Handles, TheGenerationWrapsPastZeroWhenAnEntryIsUsedAgain) {
  std::set<uint32_t> handles;
  for (uint32_t i = 0; i < kEntries; ++i) handles.insert(add_stream());
  EXPECT_EQ(handles.size(), kEntries);
  EXPECT_EQ(handles.count(0), 0u);
  // A full kind refuses the next object and destroys it.
  EXPECT_EQ(add_stream(), 0u);
  EXPECT_EQ(destroyed, 1);

  // With every other entry in use, one entry is freed and taken again: its
  // generation runs 2 .. 15 and then comes back to 1, never to 0.
  uint32_t first = *handles.begin();
  uint32_t h = first;
  const uint32_t generations = (1u << kHandleGenerationBits) - 1;
  for (uint32_t n = 1; n <= generations; ++n) {
    ASSERT_TRUE(table.remove(h));
    uint32_t again = add_stream();
    EXPECT_EQ(index_of(again), index_of(first));
    EXPECT_EQ(generation_of(again), n % generations + 1);
    EXPECT_EQ(table.find<Stream>(h), nullptr) << n;
    EXPECT_NE(table.find<Stream>(again), nullptr) << n;
    h = again;
  }
  EXPECT_EQ(h, first);  // after a full turn the first word names the entry again
  EXPECT_EQ(table.live(HandleKind::kFileStream), static_cast<int>(kEntries));
}

TEST_F(Handles, TheTableDestroysWhatItStillHolds) {
  {
    HandleTable inner;
    inner.add(std::make_unique<Stream>(&destroyed));
    inner.add(std::make_unique<Stream>(&destroyed));
  }
  EXPECT_EQ(destroyed, 2);
}

// In Zub memory: the External holds the handle as a small integer.
TEST_F(Started, AnExternalHoldsItsHandleAsASmallInteger) {
  const uint32_t h = 0x3ABCu;
  Value e = handle_external(h);
  EXPECT_EQ(handle_of(e), h);
  EXPECT_EQ(Value{cell(e).w1}, make_small(static_cast<int16_t>(h)));
  EXPECT_EQ(handle_of(make_small(static_cast<int16_t>(h))), 0u);  // no External
  EXPECT_EQ(handle_of(make_external(h)), 0u);                    // its content no small integer
  EXPECT_EQ(handle_of(nil), 0u);
}

}  // namespace
