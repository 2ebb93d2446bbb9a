// The headless backend's class, shared by the files of platform/headless.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/backend.h"

namespace plat {

class HeadlessBackend final : public Backend {
 public:
  struct Shown {
    Surface* fb = nullptr;
    Rect frame;
    bool visible = false;
    bool minimized = false;
    std::string title;
    Point min_size, max_size;  // the limits the window module gave
    bool accepts_files = false;
  };

  HeadlessBackend(int width, int height);

  Rect screen() const override { return screen_; }
  void surface_create(uint32_t window, Surface* fb, Rect frame) override;
  void surface_destroy(uint32_t window) override;
  void surface_configure(uint32_t window, Rect frame, SurfaceShow show) override;
  void surface_set_limits(uint32_t window, Point min, Point max) override;
  void set_pointer_grab(bool on) override { grabs_.push_back(on); }
  void surface_accept_files(uint32_t window, bool accept) override;
  void surface_set_title(uint32_t window, const std::string& title) override;
  void present(uint32_t, Rect) override {}  // the framebuffer is the screen
  bool poll_event(BackendEvent* out) override;
  bool wait_event(uint32_t timeout_ms) override;
  uint32_t now_ms() override { return clock_; }
  void beep(unsigned type) override { beeps_.push_back(type); }
  void set_cursor(int cursor_id) override;
  bool modal_begin(uint32_t dialog) override;
  // On the bus the clipboard is a file that headless programs share;
  // otherwise it lives in memory, for this run only.
  void clipboard_set(std::optional<std::string> cf_text) override;
  std::optional<std::string> clipboard_get() override;
  bool clipboard_has_text() override;

  void inject(BackendEvent e);
  void advance(uint32_t ms) { clock_ += ms; }
  void set_wait_limit(uint32_t ms) { wait_limit_ = ms; }
  void set_responder(std::function<void(uint32_t)> r) { responder_ = std::move(r); }
  const Shown* shown(uint32_t window) const;
  int pending() const { return static_cast<int>(events_.size()); }

  std::vector<unsigned> beeps_;
  std::vector<int> cursors_;
  std::vector<bool> grabs_;
  unsigned held_modifiers = 0;  // HEADLESS_* bits the test holds down

 private:
  Rect screen_;
  std::map<uint32_t, Shown> surfaces_;
  std::map<uint32_t, std::pair<Point, Point>> limits_;  // until the surface comes
  std::deque<BackendEvent> events_;
  uint32_t clock_ = 0;
  uint32_t idle_ms_ = 0;  // virtual time waits skipped since the last input
  uint32_t wait_limit_ = 10 * 60 * 1000;
  std::function<void(uint32_t)> responder_;
  std::optional<std::string> clipboard_;
};

// The current backend when it is headless, else nullptr.
HeadlessBackend* headless_backend();

}  // namespace plat
