/*
 * Checks how the interpreter's hooks and step lists are filled. Some tests look at what a normal
 * start leaves in interp.hooks, others register something a second time through expect_refused.
 * The last one registers its own steps before the start and reads the order in which they ran from
 * the shared vector calls.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>
#include <vector>

#include "core/hooks.h"
#include "core/state.h"
#include "library/library.h"
#include "tests/support/fixture.h"

namespace {

// A registration made twice: fatal in a debug build; otherwise one BUG line
// naming it, and the first registration stays.
template <typename F>
void expect_refused(TestHost& host, F&& f, const std::string& what) {
#ifdef NDEBUG
  // Emptying the captured output first leaves just the text of f for the exact comparison below.
  host.take();
  f();
  EXPECT_EQ(host.take(), "**BUG dans " + what + " : deja enregistre\n");
#else
  // The death test runs f in a child process, so the parent's hooks stay untouched and the
  // callers' later checks hold in this build too.
  EXPECT_DEATH(f(), "registered twice");
  (void)host;
  (void)what;
#endif
}

TEST(Hooks, StartUpSetsEveryLibraryHookOnce) {
  TestHost host;
  ASSERT_EQ(test_start(host, {"-h20000"}), -1) << host.boot_text;
  EXPECT_EQ(host.terminal.find("**BUG"), std::string::npos) << host.terminal;
  const Hooks& h = interp.hooks;
  EXPECT_NE(h.file_open_read, nullptr);
  EXPECT_NE(h.help_path_convert, nullptr);
  for (auto make : h.reader_collections) EXPECT_NE(make, nullptr);
  EXPECT_NE(h.vm_prims, VmPrimitives{});
  EXPECT_NE(h.type_shared, TypeSharedHandlers{});
  EXPECT_EQ(h.pane_ops, TextPaneOps{});  // no text panes in this host
}

Value other_open(Value) { return nil; }
std::vector<int> calls;
void step_a() { calls.push_back(1); }

TEST_F(Started, SecondSettingOfAHookIsRefused) {
  auto first = interp.hooks.file_open_read;
  expect_refused(host, [] { hook_set(interp.hooks.file_open_read, other_open, "file_open_read"); },
                 "file_open_read");
  EXPECT_EQ(interp.hooks.file_open_read, first);
}

TEST_F(Started, SecondRegistrationOfAStepIsRefused) {
  // step_a is added after the start, so it is merely stored here. The refusal goes by the
  // function, not by the step: adding it to kBootMatcher fails too, and both lists stay at one
  // entry.
  boot_step_add(kBootWindows, step_a);
  expect_refused(host, [] { boot_step_add(kBootWindows, step_a); }, "boot_step_add");
  expect_refused(host, [] { boot_step_add(kBootMatcher, step_a); }, "boot_step_add");
  EXPECT_EQ(interp.hooks.boot_steps[kBootWindows].size(), 1u);
  EXPECT_EQ(interp.hooks.boot_steps[kBootMatcher].size(), 1u);  // the matcher's own

  abort_step_add(kAbortStepFiles, step_a);
  // Counted after the first add, so an entry left behind by the refused one would show.
  size_t steps = interp.hooks.abort_steps.size();
  expect_refused(host, [] { abort_step_add(kAbortStepPorts, step_a); }, "abort_step_add");
  EXPECT_EQ(interp.hooks.abort_steps.size(), steps);
}

void step_b() { calls.push_back(2); }
void step_c() { calls.push_back(3); }

// What a program does: its own registrants first, then the start.
TEST(Hooks, RegistrantsOfAStepRunInRegistrationOrder) {
  ASSERT_EQ(::chdir(test_directory().c_str()), 0);
  std::ofstream(test_directory() + "/init.zub", std::ios::binary) << "";
  interp_reset();
  calls.clear();
  // Registered as 2, 3, 1 but run as 3, 2, 1: steps go by their place in the boot, and within
  // kBootWindows step_b stays ahead of step_a because it was added first.
  boot_step_add(kBootWindows, step_b);
  boot_step_add(kBootMatcher, step_c);
  boot_step_add(kBootWindows, step_a);
  TestHost host;
  const char* words[] = {"zubw", "-h20000"};
  ASSERT_EQ(zub_start(host, 2, words), -1) << host.boot_text;
  EXPECT_EQ(calls, (std::vector<int>{3, 2, 1}));  // the matcher's step comes first
  EXPECT_EQ(host.terminal.find("**BUG"), std::string::npos) << host.terminal;
}

}  // namespace
