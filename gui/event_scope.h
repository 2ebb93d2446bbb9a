// Zub code run from a native event handler: in_event_callback is 1 while it
// runs, and is restored, not cleared, however it ends, so that a handler
// nested in another leaves the outer one's flag as it was.
#pragma once

#include <cstdint>

#include "core/state.h"

class EventCallbackScope {
 public:
  EventCallbackScope() : saved_(interp.in_event_callback) { interp.in_event_callback = 1; }
  ~EventCallbackScope() { interp.in_event_callback = saved_; }
  EventCallbackScope(const EventCallbackScope&) = delete;
  EventCallbackScope& operator=(const EventCallbackScope&) = delete;

 private:
  int16_t saved_;
};
