// Which backend a program runs on: ZUB_PLATFORM forces one, else an X
// display decides.
#include <cstdlib>
#include <cstring>

#include "platform/headless.h"
#include "platform/x11/x11.h"

namespace plat {

// Turns two strings into a backend kind, then that kind into a backend. A null or empty
// ZUB_PLATFORM counts as unset, and a false answer leaves *out unwritten, so the caller must stop
// there. Creation may still change the kind when x11 was only inferred from DISPLAY.
bool platform_backend_choose(const char* zub_platform, const char* display, BackendKind* out) {
  if (zub_platform && *zub_platform) {
    if (std::strcmp(zub_platform, "headless") == 0) {
      *out = BackendKind::headless;
      return true;
    }
    if (std::strcmp(zub_platform, "x11") == 0) {
      *out = BackendKind::x11;
      return true;
    }
    return false;
  }
  *out = (display && *display) ? BackendKind::x11 : BackendKind::headless;
  return true;
}

std::unique_ptr<Backend> platform_backend_from_environment(std::string* error, BackendKind* chosen) {
  const char* forced = std::getenv("ZUB_PLATFORM");
  BackendKind kind;
  if (!platform_backend_choose(forced, std::getenv("DISPLAY"), &kind)) {
    if (error) *error = std::string("ZUB_PLATFORM must be headless or x11, not ") + forced;
    return nullptr;
  }
  std::unique_ptr<Backend> b;
  if (kind == BackendKind::x11) {
    b = x11_backend_create("", error);
    if (!b && forced && *forced) return nullptr;
    if (!b) {
      kind = BackendKind::headless;
      // The fallback can succeed with *error filled, so callers must judge by the returned
      // pointer, not by an empty error text.
      if (error) *error += "; running headless";
    }
  }
  if (!b) b = headless_backend_create();
  if (chosen) *chosen = kind;
  return b;
}

}  // namespace plat
