// A timed wait for loops that watch the queue for one message while the
// clock runs (a conversation's closing wait).
#include "platform/dde.h"
#include "platform/headless.h"
#include "platform/window.h"

namespace plat {

bool msg_wait_timeout(uint32_t ms) {
  Backend& b = window_backend();
  uint32_t before = b.now_ms();
  bool news = b.wait_event(ms);
  // A headless run out of input refuses to wait; the caller's time must
  // still pass, or its loop would never end.
  if (!news && headless_active() && b.now_ms() == before) headless_clock_advance(ms);
  return news;
}

}  // namespace plat
