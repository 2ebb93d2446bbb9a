// Starting a headless run and running its queue dry.
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/headless/headless_backend.h"
#include "platform/window/internal.h"

namespace plat {

// Finds the headless backend by casting the current one, which gives null for any other kind,
// starts the window system on a new one, and drains the message queue by peek, translate and
// dispatch.
HeadlessBackend* headless_backend() { return dynamic_cast<HeadlessBackend*>(&window_backend()); }

void headless_init(int width, int height) {
  window_system_init(headless_backend_create(width, height));
}

bool headless_active() { return headless_backend() != nullptr; }

void headless_fail_next_create() {
  if (headless_active()) win::state().fail_next_create = true;
}

int headless_pump() {
  constexpr int kLimit = 1000000;  // a program that never settles
  int n = 0;
  Msg m;
  while (msg_peek(&m, 0, 0, 0, PM_REMOVE)) {
    if (m.message == WM_QUIT) {
      // The peek has removed WM_QUIT, so it is posted again with its exit code.
      msg_post_quit(static_cast<int>(m.wparam));
      break;
    }
    msg_translate(m);
    msg_dispatch(m);
    if (++n >= kLimit) throw PlatformStall("the message queue never empties");
  }
  return n;
}

}  // namespace plat
