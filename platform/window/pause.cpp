// The visible pause: paint, push, then wait in real or virtual time.
#include "platform/pause.h"

#include <chrono>
#include <thread>

#include "platform/headless.h"
#include "platform/window.h"

namespace plat {
namespace {

std::function<void(uint32_t)>& pause_hook() {
  static std::function<void(uint32_t)> hook;
  return hook;
}

}  // namespace

void headless_set_pause_hook(std::function<void(uint32_t)> hook) { pause_hook() = std::move(hook); }

void present_and_pause(uint32_t ms) {
  for (Hwnd h : window_children(0))
    if (window_is_visible(h)) window_update(h);
  window_backend().sync();
  if (headless_active()) {
    if (pause_hook()) pause_hook()(ms);
    headless_clock_advance(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace plat
