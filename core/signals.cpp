// Interrupts: the handler only raises a flag; the error is raised at the
// next safe point (leaving a critical section, the evaluator's poll).
#include <csignal>

#include "core/errors.h"
#include "core/state.h"
#include "core/startup.h"

namespace {
// The process's, outside Interp: a handler may touch nothing but this flag,
// and it stays installed across interp_reset.
volatile std::sig_atomic_t sigint_arrived = 0;

extern "C" void signals_on_interrupt(int) { sigint_arrived = 1; }

[[noreturn]] void signals_raise_interrupt() { error_signal("system", msg::kInterrupt, nil); }

// Moves an arrived interrupt into the pending flag.
void signals_collect() {
  if (sigint_arrived) {
    sigint_arrived = 0;
    interp.ctrl_c_pending = 1;
  }
}
}  // namespace

void signals_init() {
  struct sigaction sa = {};
  sa.sa_handler = signals_on_interrupt;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(SIGINT, &sa, nullptr);
  interp.gc_allowed = 1;
  interp.ctrl_c_pending = 0;
  interp.critical_section = 0;
  sigint_arrived = 0;
}

void signals_poll() {
  signals_collect();
  if (interp.ctrl_c_pending && interp.critical_section == 0) {
    interp.ctrl_c_pending = 0;
    signals_raise_interrupt();
  }
}

int32_t critical_set(int32_t flag) {
  int32_t previous = interp.critical_section;
  interp.critical_section = flag;
  if (flag == 0) signals_poll();
  return previous;
}

void interp_critical_restore(int32_t flag) { interp.critical_section = flag; }
