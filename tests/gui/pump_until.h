// Runs the window system's queue in real time until a condition holds or
// the time is up, for tests of a real backend: it never hangs.
#pragma once

#include <chrono>
#include <functional>

#include "platform/window.h"
#include "platform/window/backend.h"

inline bool pump_queue_until(const std::function<bool()>& done, int ms,
                             const std::function<void(const plat::Msg&)>& deliver) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (std::chrono::steady_clock::now() < deadline) {
    plat::Msg m;
    while (plat::msg_peek(&m, 0, 0, 0, plat::PM_REMOVE)) deliver(m);
    if (done()) return true;
    plat::window_backend().wait_event(10);
  }
  return done();
}
