/*
 * Registers step functions in interp.hooks for the bootstrap and the abort, and reports a function
 * registered twice instead of adding it again.
 */
#include "core/hooks.h"

#include <algorithm>
#include <cassert>

#include "core/errors.h"
#include "core/format.h"
#include "core/output.h"
#include "core/state.h"

void hooks_refuse(const char* what) {
  assert(!"a module registered twice" && what);
  terminal_puts(format_message(msg::kBugRegisteredTwice, what));
}

void boot_step_add(BootStep step, void (*fn)()) {
  // All steps are searched, not just the given one: a function may stand in one step only.
  for (const auto& fns : interp.hooks.boot_steps)
    if (std::find(fns.begin(), fns.end(), fn) != fns.end()) return hooks_refuse("boot_step_add");
  interp.hooks.boot_steps[step].push_back(fn);
}

void abort_step_add(AbortStep step, void (*fn)()) {
  auto& steps = interp.hooks.abort_steps;
  for (const auto& e : steps)
    if (e.second == fn) return hooks_refuse("abort_step_add");
  // upper_bound finds the place after equal numbers, which keeps registration order: a new 2 goes
  // into 0, 2, 3 just before the 3.
  auto at = std::upper_bound(steps.begin(), steps.end(), static_cast<int>(step),
                             [](int s, const std::pair<int, void (*)()>& e) { return s < e.first; });
  steps.insert(at, {static_cast<int>(step), fn});
}
