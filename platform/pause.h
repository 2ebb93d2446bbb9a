// A short visible pause: what is drawn so far reaches the screen, then the
// program waits without taking messages (the parenthesis flash of the
// editors).
#pragma once

#include <cstdint>
#include <functional>

namespace plat {

// How long a matching '(' stays selected after a ')' is typed.
constexpr uint32_t kParenFlashMs = 150;

// Paints every window that needs it, pushes the pixels out and waits `ms`
// (headless: the virtual clock moves and the pause hook runs instead).
void present_and_pause(uint32_t ms);
// For tests: called during each headless pause with its length.
void headless_set_pause_hook(std::function<void(uint32_t ms)> hook);

}  // namespace plat
