// The X11 backend (plain Xlib) and the choice of backend for a program.
// Top-level windows become X windows; their framebuffers are pushed with
// XPutImage; X events become the window module's input when it pulls them.
#pragma once

#include <memory>
#include <string>

#include "platform/window/backend.h"

namespace plat {

// Connects to `display` (empty: $DISPLAY). Answers nullptr, with the reason
// in *error, when there is no server or no 32-bit TrueColor visual.
std::unique_ptr<Backend> x11_backend_create(const std::string& display = "",
                                            std::string* error = nullptr);
bool x11_backend_is(const Backend& b);
// The X window showing a top-level window (0: none), for tests.
unsigned long x11_window_of(const Backend& b, uint32_t window);
// X protocol errors seen so far (reported, never thrown, from Xlib's handler).
int x11_error_count();

enum class BackendKind { headless, x11 };
// ZUB_PLATFORM (headless or x11) forces a backend; otherwise x11 when
// DISPLAY is set, headless when not. False for an unknown ZUB_PLATFORM.
bool platform_backend_choose(const char* zub_platform, const char* display, BackendKind* out);
// The backend the environment asks for. When DISPLAY is set but the server
// cannot be reached the headless one is used; when x11 was forced, nullptr.
// *error tells why either happened.
std::unique_ptr<Backend> platform_backend_from_environment(std::string* error = nullptr,
                                                           BackendKind* chosen = nullptr);

}  // namespace plat
