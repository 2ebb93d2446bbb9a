// Endless loops that only an interrupt ends: Ctrl+C through the signal
// flag, from another thread, and Ctrl+G through the host's event pump. Each
// ends its request and the next request works.
#include <pthread.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <string>
#include <string_view>
#include <thread>

#include "core/safe_point.h"
#include "tests/support/fixture.h"

namespace {

class SafePoints : public Started {
 protected:
  // Evaluates the text while another thread sends SIGINT to this one until
  // the evaluation ends.
  std::string evaluate_interrupted(std::string_view text) {
    std::atomic<bool> done{false};
    pthread_t self = pthread_self();
    std::thread sender([&] {
      while (!done) {
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        if (!done) pthread_kill(self, SIGINT);
      }
    });
    std::string out = evaluate(text);
    done = true;
    sender.join();
    // A signal sent as the evaluation ended is taken here, not by the next one.
    run([] { signals_poll(); });
    host.take();
    return out;
  }
};

constexpr const char* kInterrupted = "ERROR : system : control-c interrupt : ()\n**ABORT**\n";

// Each loop gives the evaluator, the machine or a native walk no way out.
const char* const kEndless[] = {
    "(while t)",
    "(do)",
    "(let ((l (list 1 2 3))) (set-cdr! (cddr l) l) (length l))",
    "(let ((l (list 1 2 3))) (set-cdr! (cddr l) l) (memq 4 l))",
    "(let ((l (list 1 2 3))) (set-cdr! (cddr l) l) (list->vector l))",
    "(let ((l (list 1))) (set-cdr! l l) (asSet l))",
    "(let ((l (list 3 1 2))) (set-cdr! (cddr l) l) (sort l <))",
    "(let ((l (list 1 2))) (set-cdr! (cdr l) l) (assq 'x l))",
    "(interpret (vector 28 -1) '())",
    "(let ((b (make-instance Bag))) (add b 1) (set-cdr! (getvar b 3) (getvar b 3)) (prinToString b))",
    "(let ((d (make-instance Dictionary))) (atput d 'a 1) (set-cdr! (getvar d 3) (getvar d 3)) (prinToString d))",
};

TEST_F(SafePoints, CtrlCEndsAnEndlessLoop) {
  for (const char* text : kEndless) {
    EXPECT_EQ(evaluate_interrupted(text), kInterrupted) << text;
    EXPECT_EQ(evaluate("(+ 1 2)"), "3\n") << "after " << text;
  }
}

TEST_F(SafePoints, CtrlCEndsALookupInACircularEnvironment) {
  // A closure whose environment's one frame is its own environment's rest.
  evaluate("(define f (let ((a 1)) (lambda () b)))");
  evaluate("(let ((e (getval f 'env))) (set-cdr! e e))");
  EXPECT_EQ(evaluate_interrupted("(f)"), kInterrupted);
  EXPECT_EQ(evaluate("(+ 1 2)"), "3\n");
}

// Ctrl+G is seen by the host's pump, which the safe point calls at a
// bounded rate even inside a native loop.
TEST_F(SafePoints, CtrlGReachesANativeLoop) {
  int pumps = 0;
  host.on_pump = [&] {
    if (++pumps == 3) interp.abort_requested = 1;
  };
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(evaluate("(let ((l (list 1 2 3))) (set-cdr! (cddr l) l) (length l))"), "**ABORT**\n");
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(pumps, 3);
  // Three pumps at the bounded rate take some milliseconds, never seconds.
  EXPECT_LT(elapsed, std::chrono::seconds(5));
  host.on_pump = nullptr;
  EXPECT_EQ(evaluate("(+ 1 2)"), "3\n");
}

// The counter reaches the safe point once every kSafePointSteps steps.
TEST_F(SafePoints, CounterReachesTheSafePointEveryFewThousandSteps) {
  SafePointCounter steps;
  interp.abort_requested = 1;
  uint32_t taken = 0;
  bool aborted = !run([&] {
    for (; taken < 3 * kSafePointSteps; ++taken) steps.step();
  });
  EXPECT_TRUE(aborted);
  EXPECT_EQ(taken, kSafePointSteps - 1);
  EXPECT_EQ(interp.abort_requested, 0);
}

}  // namespace
