#include "core/safe_point.h"

#include <chrono>

#include "core/errors.h"
#include "core/host.h"
#include "core/state.h"

namespace {

// The host's pump polls its message queue: a native loop reaches the safe
// point far more often than a user can press a key, so it pumps at most
// this often.
constexpr int64_t kPumpIntervalNs = 10'000'000;

int64_t safe_point_now_ns() {
  using namespace std::chrono;
  return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

bool safe_point_pump_due() {
  int64_t now = safe_point_now_ns();
  if (now - interp.safe_point_pumped_at < kPumpIntervalNs) return false;
  interp.safe_point_pumped_at = now;
  return true;
}

}  // namespace

void safe_point_flags() {
  signals_poll();
  if (interp.abort_requested) abort_to_toplevel();
}

void safe_point() {
  // No event is taken while an error is being reported.
  if (interp.host && interp.error_depth == 0 && safe_point_pump_due()) interp.host->pump_event();
  safe_point_flags();
}
