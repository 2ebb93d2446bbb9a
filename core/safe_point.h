// The safe point: where an interrupt that arrived (Ctrl+C), an abort asked
// for by the user (Ctrl+G, seen by the host's event pump) and the host's
// events are taken. The evaluator's pump reaches it; every native loop that
// Zub data can make unbounded counts its steps and reaches it every few
// thousand of them.
#pragma once

#include <cstdint>

// Steps a counted loop runs between two safe points.
inline constexpr uint32_t kSafePointSteps = 4096;

// Raises a pending interrupt ("control-c interrupt" under system) or the
// abort the user asked for, and lets the host take its events, at most
// every few milliseconds. The host's events may run Zub code, so a caller
// holds no body pointer across it.
void safe_point();

// The evaluator's form: the host was just pumped, so only the flags.
void safe_point_flags();

// A loop's own step counter, kept in a register: one add and one test a step.
class SafePointCounter {
 public:
  void step() {
    if (++steps_ == kSafePointSteps) {
      steps_ = 0;
      safe_point();
    }
  }

 private:
  uint32_t steps_ = 0;
};
