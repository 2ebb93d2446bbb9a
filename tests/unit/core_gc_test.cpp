#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/gc.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "core/zone.h"
#include "tests/support/fixture.h"

namespace {

// Makes a pair nothing refers to and answers its index disguised, so that no
// word of the stack holds it.
__attribute__((noinline)) uint32_t make_garbage_hidden() {
  Value g = cons(make_small(11), make_small(22));
  return g.bits ^ 0x5A5A5A5Au;
}

// The scan is conservative: any word of the stack that happens to equal an
// index keeps that cell, so garbage is judged over many cells.
constexpr int kGarbage = 400;
int count_freed(const uint32_t* hidden, int n) {
  int freed = 0;
  for (int i = 0; i < n; ++i) freed += interp.cells[hidden[i] ^ 0x5A5A5A5Au].type == kFree;
  return freed;
}

// Overwrites the stack below the caller, where dead frames keep old words.
__attribute__((noinline)) void scrub_stack() {
  volatile char pad[16384];
  for (size_t i = 0; i < sizeof pad; ++i) pad[i] = 0;
}

class Gc : public Started {
 protected:
  void collect() {
    ASSERT_TRUE(run([] { gc_run(); }));
    host.take();
    host.take_collector();
  }
};

TEST_F(Gc, LocalsSurviveAndGarbageGoes) {
  if (stress_from_env()) GTEST_SKIP() << "garbage cells are reused at once";
  Value kept = cons(make_small(1), cons(make_small(2), nil));
  uint32_t hidden[kGarbage];
  for (uint32_t& h : hidden) h = make_garbage_hidden();
  scrub_stack();
  collect();
  EXPECT_EQ(cell_type(kept), kPair);
  EXPECT_EQ(car(kept), make_small(1));
  EXPECT_EQ(car(cdr(kept)), make_small(2));
  EXPECT_GE(count_freed(hidden, kGarbage), kGarbage * 95 / 100);
}

// The bytes of a String are never taken for values: a String spelling the
// indices of garbage cells (as 4-byte words) keeps none of them.
__attribute__((noinline)) void make_string_naming_garbage(Value* keep, uint32_t* hidden) {
  std::string bytes;
  for (int i = 0; i < kGarbage; ++i) {
    hidden[i] = make_garbage_hidden();
    uint32_t g = hidden[i] ^ 0x5A5A5A5Au;
    for (int k = 0; k < 4; ++k) bytes += static_cast<char>(g >> (8 * k));
  }
  *keep = string_from_bytes(bytes);  // the high bytes are 0: the text stops at the first
  std::fill(bytes.begin(), bytes.end(), '\0');
}

TEST_F(Gc, StringBytesKeepNothingAlive) {
  if (stress_from_env()) GTEST_SKIP() << "garbage cells are reused at once";
  static Value holder = nil;
  gc_root_add(&holder);
  uint32_t hidden[kGarbage];
  make_string_naming_garbage(&holder, hidden);
  // Copy every index into the body whatever NULs it holds.
  holder = object_alloc(interp.class_String, kGarbage + 1);
  for (int i = 0; i < kGarbage; ++i) body(holder)[2 + i] = hidden[i] ^ 0x5A5A5A5Au;
  scrub_stack();
  collect();
  EXPECT_GE(count_freed(hidden, kGarbage), kGarbage * 95 / 100);
  EXPECT_TRUE(is_string(holder));
  EXPECT_EQ(gc_verify(), "");
}

TEST_F(Gc, EachCollectionWritesItsLinesInOrder) {
  for (int i = 0; i < 100; ++i) cons(nil, nil);
  host.take_collector();
  ASSERT_TRUE(run([] { gc_run(); }));
  std::string out = host.take_collector();
  std::regex lines(
      "\\[starting GC\\]\n"
      "ovnis recuperes: 0\n"
      "\\[GC [0-9.e+-]+ secondes cpu, [0-9]+ cons recuperes, [0-9]+ objets recuperes\\]\n"
      "nombre de cons restant: ([0-9]+)\n"
      "espace des objets: ([0-9]+)\n");
  std::smatch m;
  ASSERT_TRUE(std::regex_match(out, m, lines)) << out;
  EXPECT_EQ(std::stol(m[1]), cells_free());
  EXPECT_EQ(std::stol(m[2]), zone_free_words());
}

TEST_F(Gc, CollectionFreeingNoBodyKeepsTheTop) {
  if (stress_from_env()) GTEST_SKIP() << "the stress modes change the layout between the collections";
  collect();
  uint32_t top = interp.zone_top;
  collect();
  EXPECT_EQ(interp.zone_top, top);
}

// A live body beyond a page end slides back into the room a dead one left.
TEST_F(Gc, LiveBodyMovesAcrossAPageEndIntoFreedSpace) {
  if (stress_from_env()) GTEST_SKIP() << "exact layout";
#if defined(__SANITIZE_ADDRESS__)
  // The test needs the dead body unreachable, but the conservative scan
  // may find its index in a word the sanitizer's frames leave behind; the
  // optimised build checks the layout.
  GTEST_SKIP() << "exact layout: stale words in the sanitizer's frames";
#endif
  collect();
  uint32_t page_offset = interp.zone_top % kPageWords;
  int32_t dead_slots = static_cast<int32_t>(kPageWords - page_offset) - 2 - 200;
  __attribute__((unused)) Value dead = nil;
  uint32_t dead_hidden = [&]() __attribute__((noinline)) {
    return object_alloc(nil, dead_slots).bits ^ 0x5A5A5A5Au;
  }();
  Value live = object_alloc(nil, 300);  // does not fit the page's rest
  ASSERT_EQ(cell(live).w1 % kPageWords, 0u);
  for (int k = 0; k < 300; ++k) slot_set(live, k, make_small(k));
  scrub_stack();
  collect();
  EXPECT_EQ(interp.cells[dead_hidden ^ 0x5A5A5A5Au].type, kFree);
  EXPECT_EQ(cell(live).w1 % kPageWords, page_offset);
  EXPECT_EQ(body(live)[1], live.bits);
  for (int k = 0; k < 300; ++k) ASSERT_EQ(slot(live, k), make_small(k)) << k;
  EXPECT_EQ(gc_verify(), "");
}

class GcBig : public Gc {
  std::vector<std::string> options() override { return {"-h1100000"}; }
};
TEST_F(GcBig, MillionDeepStructureSurvives) {
  if (stress_from_env()) GTEST_SKIP() << "a million collections";
  Value deep = nil;
  for (int i = 0; i < 1000000; ++i) deep = cons(deep, make_small(i % 100));
  collect();
  int depth = 0;
  for (Value v = deep; is_pair(v); v = car(v)) ++depth;
  EXPECT_EQ(depth, 1000000);
}

TEST_F(Gc, UnreachableNativeClosureIsReclaimed) {
  uint32_t hidden = []() __attribute__((noinline)) {
    Value c = object_alloc(nil, 6);
    cell(c).type = kCClosure;
    return c.bits ^ 0x5A5A5A5Au;
  }();
  scrub_stack();
  host.take_collector();
  ASSERT_TRUE(run([] { gc_run(); }));
  std::string out = host.take_collector();
  EXPECT_NE(out.find("ovnis recuperes: 1\n"), std::string::npos) << out;
  EXPECT_EQ(interp.cells[hidden ^ 0x5A5A5A5Au].type, kFree);
  EXPECT_EQ(gc_verify(), "");
}

TEST_F(Gc, ValueBeyondTheTableIsReportedNotFollowed) {
  static Value bogus = nil;
  bogus = Value{static_cast<uint32_t>(interp.cell_count + 50)};
  gc_root_add(&bogus);
  ASSERT_TRUE(run([] { gc_run(); }));
  EXPECT_NE(host.take_collector().find("**BUG dans gc_mark : "), std::string::npos);
  bogus = nil;
}

TEST_F(Gc, SeeMarkTracesOneCollectionOnly) {
  interp.see_mark = 1;
  collect();
  EXPECT_EQ(interp.see_mark, 0);
  ASSERT_TRUE(run([] { gc_run(); }));
  EXPECT_EQ(host.take_collector().find("\n("), std::string::npos);
}

// Cells held from slots, not chained: a word of the stack that happens to
// name one of them keeps that one only.
TEST_F(Gc, OutOfCellsAfterACollectionThatFreesNothing) {
  static Value holders = nil;
  gc_root_add(&holders);
  holders = cons(object_alloc(nil, 16000), cons(object_alloc(nil, 16000), nil));
  bool ok = run([] {
    for (Value h = holders; is_pair(h); h = cdr(h))
      for (int k = 0; k < 16000; ++k) slot_set(car(h), k, cons(nil, nil));
  });
  EXPECT_FALSE(ok);
  std::string out = host.take();
  EXPECT_NE(out.find("ERROR : eval : merde, ya plus de place!! : ()\n**ABORT**\n"), std::string::npos);
  for (Value h = holders; is_pair(h); h = cdr(h))
    for (int k = 0; k < 16000; ++k) slot_set(car(h), k, nil);
  collect();
  EXPECT_GT(cells_free(), 15000);
}

TEST_F(Gc, FullZoneAfterOneCollectionKeepsTheObjects) {
  static Value all = nil;
  gc_root_add(&all);
  int made = 0;
  bool ok = run([&] {
    for (;;) {
      Value o = object_alloc(nil, 1000);
      slot_set(o, 0, make_small(made));
      all = cons(o, all);
      ++made;
    }
  });
  EXPECT_FALSE(ok);
  EXPECT_NE(host.take().find("ERROR : allocation : ** ERREUR fatale, zone des objets pleine : ()\n"), std::string::npos);
  int n = made;
  for (Value l = all; is_pair(l); l = cdr(l)) EXPECT_EQ(slot(car(l), 0), make_small(--n));
  EXPECT_EQ(n, 0);
  EXPECT_EQ(gc_verify(), "");
  all = nil;
}

// A mixed workload whose results must not depend on when collections run.
std::string workload() {
  static Value keep = nil;
  static bool rooted = false;
  if (!rooted) gc_root_add(&keep);
  rooted = true;
  keep = nil;
  std::string result;
  for (int round = 0; round < 40; ++round) {
    Value list = nil;
    for (int i = 0; i < 50; ++i) list = cons(make_small(i * round), list);
    Value obj = object_alloc(nil, 4);
    slot_set(obj, 0, list);
    slot_set(obj, 1, string_from_cstr(("s" + std::to_string(round)).c_str()));
    slot_set(obj, 2, symbol_intern(("w" + std::to_string(round % 7)).c_str()));
    keep = cons(obj, keep);
    for (int i = 0; i < 30; ++i) cons(nil, nil);  // garbage
  }
  for (Value l = keep; is_pair(l); l = cdr(l)) {
    Value obj = car(l);
    long sum = 0;
    for (Value x = slot(obj, 0); is_pair(x); x = cdr(x)) sum += small(car(x));
    result += std::to_string(sum) + ":" + string_chars(slot(obj, 1)) + ":" +
              string_chars(symbol_name(slot(obj, 2))) + ";";
  }
  return result;
}

TEST_F(Gc, StressModesGiveTheSameResults) {
  std::string plain = workload();
  gc_set_modes(kGcEveryAlloc | kGcMoveAll | kGcVerify);
  uint32_t before = interp.gc_count;
  std::string stressed = workload();
  EXPECT_GT(interp.gc_count - before, 1000u);
  gc_set_modes(0);
  EXPECT_EQ(plain, stressed);
  EXPECT_EQ(gc_verify(), "");
}

TEST_F(Gc, MoveModeMovesEveryBody) {
  Value o = object_alloc(nil, 3);
  slot_set(o, 2, make_small(9));
  gc_set_modes(kGcMoveAll);
  uint32_t at = cell(o).w1;
  collect();
  EXPECT_NE(cell(o).w1, at);
  at = cell(o).w1;
  collect();
  EXPECT_NE(cell(o).w1, at);
  EXPECT_EQ(slot(o, 2), make_small(9));
  EXPECT_EQ(gc_verify(), "");
}

TEST_F(Gc, VerifierFindsABrokenOwner) {
  Value o = object_alloc(nil, 2);
  EXPECT_EQ(gc_verify(), "");
  body(o)[1] = 0;
  EXPECT_NE(gc_verify().find("body owner does not point back"), std::string::npos);
  body(o)[1] = o.bits;
  Value p = cons(nil, nil);
  cell(p).w0 = interp.free_list;  // a pair holding a free cell
  EXPECT_NE(gc_verify().find("pair holds a dead value"), std::string::npos);
  cell(p).w0 = 0;
}

TEST_F(Gc, BuiltinsAnswerAsGiven) {
  EXPECT_EQ(gc_builtin_see_mark(), interp.sym_true);
  EXPECT_EQ(gc_builtin_unsee_mark(), nil);
  EXPECT_EQ(gc_builtin_see_sweep(), interp.sym_true);
  EXPECT_EQ(gc_builtin_unsee_sweep(), nil);
  EXPECT_EQ(gc_builtin_room(), interp.sym_true);
  std::string out = host.take();
  EXPECT_EQ(out.rfind("doublets: ", 0), 0u) << out;
  EXPECT_NE(out.find("taille totale: 1300000 octets\n\n"), std::string::npos) << out;
  Value r;
  ASSERT_TRUE(run([&] { r = gc_builtin_gc(); }));
  EXPECT_EQ(r, nil);
}

}  // namespace
