/*
 * Checks how errors, warnings, interrupts and requests to quit travel from the place that raises
 * them to the terminal. An ordinary error writes its line, writes the abort line and unwinds to
 * the top level, running the registered abort steps on the way; a fatal error or an accepted quit
 * leaves as a ProgramExit with a status. The tests set the interpreter's flags directly, and they
 * check afterwards that the abort cleared them, since a flag left over would change how the next
 * error behaves.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/memory.h"
#include "core/startup.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "tests/support/fixture.h"

namespace {

TEST_F(Started, ErrorWarningAndInformationLines) {
  Value sym = symbol_intern("car");
  // An error does not return to its caller, so run answers false. Warnings and informations below
  // do return, and they give back their last argument.
  EXPECT_FALSE(run([&] { error_signal(sym, ErrorMessage[kErrNotList], make_small(5)); }));
  EXPECT_EQ(host.take(), "ERROR : car : ce n'est pas une liste : 5\n**ABORT**\n");

  Value r = error_warn(sym, "attention", make_small(3));
  EXPECT_EQ(r, make_small(3));
  EXPECT_EQ(host.take(), "WARNING : car : attention : 3\n");

  r = error_info(nil, "note", nil);
  EXPECT_EQ(host.take(), "INFO : () : note : ()\n");

  // The variants with a 3 take the message as a Zub string and not as a C string, but the line
  // they write has the same form.
  Value str = string_from_cstr("texte");
  EXPECT_EQ(error_warn3(sym, str, make_small(3)), make_small(3));
  EXPECT_EQ(host.take(), "WARNING : car : texte : 3\n");
  EXPECT_EQ(error_info3(sym, str, make_small(3)), make_small(3));
  EXPECT_EQ(host.take(), "INFO : car : texte : 3\n");
  EXPECT_FALSE(run([&] { error_signal3(sym, str, make_small(3)); }));
  EXPECT_EQ(host.take(), "ERROR : car : texte : 3\n**ABORT**\n");

  EXPECT_FALSE(run([] { abort_to_toplevel(); }));
  EXPECT_EQ(host.take(), "**ABORT**\n");
}

// At file scope so that the abort steps, which are lambdas without captures, can reach it. It
// outlives a single test, so each user clears it first.
std::vector<int> step_log;

// Registers the steps in a mixed order. The order in which they run comes from their stage and not
// from the order of registration.
TEST_F(Started, AbortRunsItsStepsInOrderAndClearsItsFlags) {
  step_log.clear();
  abort_step_add(kAbortStepMachine, [] { step_log.push_back(5); });
  abort_step_add(kAbortStepPorts, [] { step_log.push_back(2); });
  abort_step_add(kAbortStepCatchChain, [] { step_log.push_back(4); });
  abort_step_add(kAbortStepFiles, [] { step_log.push_back(3); });
  // Both flags are set as if the error came from inside an event callback with an abort already
  // requested; the abort has to reset them.
  interp.in_event_callback = 1;
  interp.abort_requested = 1;
  int restored = host.menus_restored;
  EXPECT_FALSE(run([] { error_signal("x", "y", nil); }));
  // The stacks and the catch chain are cleared before the ports' steps,
  // which may run Zub code.
  EXPECT_EQ(step_log, (std::vector<int>{5, 4, 2, 3}));
  EXPECT_EQ(interp.in_event_callback, 0);
  EXPECT_EQ(interp.abort_requested, 0);
  EXPECT_EQ(host.menus_restored, restored + 1);
  EXPECT_EQ(interp.critical_section, 0);
  EXPECT_EQ(interp.error_depth, 0);
}

// A step that fails writes its error to the terminal; the abort writes no
// second ABORT line and goes on with the steps after it.
TEST_F(Started, AFailingAbortStepEndsOnlyItself) {
  step_log.clear();
  abort_step_add(kAbortStepPorts, [] {
    step_log.push_back(2);
    error_signal("step", "boom", nil);
  });
  abort_step_add(kAbortStepFiles, [] { step_log.push_back(3); });
  EXPECT_FALSE(run([] { error_signal("x", "y", nil); }));
  EXPECT_EQ(step_log, (std::vector<int>{2, 3}));
  // The second error line comes after the abort line of the first and has none of its own, which
  // shows that the failing step did not start another abort.
  EXPECT_EQ(host.take(), "ERROR : x : y : ()\n**ABORT**\nERROR : step : boom : ()\n");
  EXPECT_EQ(interp.abort_stage, 0);
  EXPECT_EQ(interp.error_depth, 0);
  // Besides the stage and the depth, the data stack must be empty again, or the next evaluation
  // would start on old entries.
  EXPECT_EQ(interp.data_top, 0);
  // Each later error is reported whole again.
  step_log.clear();
  EXPECT_FALSE(run([] { error_signal("x", "z", nil); }));
  EXPECT_EQ(step_log, (std::vector<int>{2, 3}));
  EXPECT_EQ(host.take(), "ERROR : x : z : ()\n**ABORT**\nERROR : step : boom : ()\n");
}

// A terminal that fails while an error line is being written.
class FailingHost : public TestHost {
 public:
  // Lets the failure happen once. Without it the report of the second error would fail in the same
  // way, and so on without end.
  bool failed = false;
  void terminal_write(std::string_view text) override {
    // Relies on the prefix reaching the terminal as a write of its own. The error leaves this
    // method before the text is passed on, so that first prefix is never recorded.
    if (text == "ERROR : " && !failed) {
      failed = true;
      error_signal("port", ErrorMessage[kErrPortClosed], nil);
    }
    TestHost::terminal_write(text);
  }
};

// Uses TEST and starts the interpreter by hand, because the fixture brings its own host and this
// test needs the failing one.
TEST(ErrorPath, AnErrorWhileReportingDoesNotRecurse) {
  FailingHost host;
  ASSERT_EQ(test_start(host, {"-h5000"}), -1);
  // Drops what the start wrote, so that the later comparisons see only the errors.
  host.take();
  Value name = symbol_intern("car");
  symbol_intern("port");
  EXPECT_FALSE(toplevel_catch([&] { error_signal(name, "premier", make_small(1)); }));
  std::string out = host.take();
  // Searches instead of comparing the whole output, since the interrupted first report may have
  // left text before it.
  EXPECT_NE(out.find("ERROR : port : port ferme : ()\n**ABORT**\n"), std::string::npos) << out;
  EXPECT_TRUE(host.failed);
  // The interpreter goes on normally afterwards.
  EXPECT_FALSE(toplevel_catch([&] { error_signal(name, "second", make_small(2)); }));
  EXPECT_EQ(host.take(), "ERROR : car : second : 2\n**ABORT**\n");
}

// With gc_allowed at 0 the error counts as one inside a critical part. The application is still
// asked once whether it may close, but its answer changes nothing: the exit status is 255 both
// times.
TEST_F(Started, ErrorInsideACriticalPartIsFatalWhateverTheAnswer) {
  for (bool allow : {true, false}) {
    host.allow_close = allow;
    int asked = host.close_asked;
    interp.gc_allowed = 0;
    try {
      error_signal("gc", "boom", nil);
      FAIL() << "returned";
    } catch (const ProgramExit& e) {
      EXPECT_EQ(e.status, 255);
    }
    EXPECT_EQ(host.close_asked, asked + 1);
    EXPECT_EQ(host.take(),
              "ERROR : gc : boom : ()\nERREUR FATALE DURANT UNE PARTIE CRITIQUE\nQUITTEZ L'APPLICATION TOUT DE SUITE\n");
    // The exit skipped the normal abort and its cleaning up, so both fields are put back by hand
    // before the second round.
    interp.gc_allowed = 1;
    interp.error_depth = 0;
  }
}

// A signal is only noted when it arrives and becomes an error at a poll. While the critical
// section is set, even the poll leaves it pending.
TEST_F(Started, InterruptWaitsForTheEndOfACriticalSection) {
  int32_t previous = critical_set(1);
  std::raise(SIGINT);
  EXPECT_TRUE(run([] { signals_poll(); }));  // held back
  EXPECT_EQ(host.take(), "");
  // Restoring the previous state delivers the pending interrupt, so critical_set itself may fail
  // to return to its caller.
  EXPECT_FALSE(run([&] { critical_set(previous); }));
  EXPECT_EQ(host.take(), "ERROR : system : control-c interrupt : ()\n**ABORT**\n");
  // After that abort, an interrupt is raised at the next safe point again.
  std::raise(SIGINT);
  EXPECT_FALSE(run([] { signals_poll(); }));
  EXPECT_EQ(host.take(), "ERROR : system : control-c interrupt : ()\n**ABORT**\n");
}

// When the application refuses, quit returns nil and the program goes on. When it agrees, quit
// leaves as a ProgramExit with status 0, and reaching the line after it is a failure.
TEST_F(Started, QuitAsksTheApplication) {
  host.allow_close = false;
  EXPECT_EQ(quit_builtin(), nil);
  host.allow_close = true;
  try {
    quit_builtin();
    FAIL() << "returned";
  } catch (const ProgramExit& e) {
    EXPECT_EQ(e.status, 0);
  }
  EXPECT_EQ(host.close_asked, 2);
}

TEST_F(Started, FixedBlockBeyondTheMachineIsRefused) {
  // The request is for 2 to the power of 50, and it must end as an ordinary error that can be
  // caught, with the interpreter still running.
  EXPECT_FALSE(run([] { mem_alloc(uint64_t{1} << 50); }));
  EXPECT_EQ(host.take(), "ERROR : eval : Memoire insuffisante : ()\n**ABORT**\n");
}

}  // namespace
