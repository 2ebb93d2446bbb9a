// The headless backend itself: the surfaces it was shown, the injected
// events, the clock and the records.
#include "platform/headless/headless_backend.h"

#include <memory>

#include "platform/window/backend.h"

namespace plat {

// Keeps one entry per window with its framebuffer, frame and show state, written by the surface_*
// calls, and a queue of events that inject fills and poll_event empties in order. Time is the
// counter clock_, which moves only in wait_event and advance. idle_ms_ sums the waits since the
// last injected event, and wait_event refuses to go past wait_limit_. Calls for an unknown window
// are ignored, except that its limits are held until surface_create takes them.
HeadlessBackend::HeadlessBackend(int width, int height) : screen_{0, 0, width, height} {}

void HeadlessBackend::surface_create(uint32_t window, Surface* fb, Rect frame) {
  Shown s;
  s.fb = fb;
  s.frame = frame;
  if (auto it = limits_.find(window); it != limits_.end()) {
    s.min_size = it->second.first;
    s.max_size = it->second.second;
    limits_.erase(it);
  }
  surfaces_[window] = s;
}

void HeadlessBackend::surface_destroy(uint32_t window) {
  surfaces_.erase(window);
  limits_.erase(window);
}

void HeadlessBackend::surface_configure(uint32_t window, Rect frame, SurfaceShow show) {
  auto it = surfaces_.find(window);
  if (it == surfaces_.end()) return;
  it->second.frame = frame;
  it->second.visible = show == SurfaceShow::shown;
  it->second.minimized = show == SurfaceShow::minimized;
}

void HeadlessBackend::surface_accept_files(uint32_t window, bool accept) {
  auto it = surfaces_.find(window);
  if (it != surfaces_.end()) it->second.accepts_files = accept;
}

void HeadlessBackend::surface_set_limits(uint32_t window, Point min, Point max) {
  auto it = surfaces_.find(window);
  if (it == surfaces_.end()) {
    limits_[window] = {min, max};
    return;
  }
  it->second.min_size = min;
  it->second.max_size = max;
}

void HeadlessBackend::surface_set_title(uint32_t window, const std::string& title) {
  auto it = surfaces_.find(window);
  if (it != surfaces_.end()) it->second.title = title;
}

bool HeadlessBackend::poll_event(BackendEvent* out) {
  if (events_.empty()) return false;
  *out = events_.front();
  events_.pop_front();
  return true;
}

bool HeadlessBackend::wait_event(uint32_t timeout_ms) {
  if (!events_.empty()) return true;
  // With a limit of 600000 and 599000 already skipped, a wait of 1000 passes and one of 1001
  // answers false, leaving the clock where it was.
  if (timeout_ms == kWaitForever || idle_ms_ + timeout_ms > wait_limit_) return false;
  clock_ += timeout_ms;
  idle_ms_ += timeout_ms;
  // True may only mean that time passed; poll_event can still find the queue empty.
  return true;
}

void HeadlessBackend::set_cursor(int cursor_id) { cursors_.push_back(cursor_id); }

bool HeadlessBackend::modal_begin(uint32_t dialog) {
  if (!responder_) return false;
  responder_(dialog);
  return true;
}

void HeadlessBackend::inject(BackendEvent e) {
  // Replaces any time the caller set, so events injected without an advance between them carry the
  // same time.
  e.time = clock_;
  idle_ms_ = 0;
  events_.push_back(e);
}

const HeadlessBackend::Shown* HeadlessBackend::shown(uint32_t window) const {
  auto it = surfaces_.find(window);
  return it == surfaces_.end() ? nullptr : &it->second;
}

std::unique_ptr<Backend> headless_backend_create(int width, int height) {
  return std::make_unique<HeadlessBackend>(width, height);
}

}  // namespace plat
