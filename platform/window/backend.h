// The seam between the window module and the machine it shows windows on.
// The window module owns every framebuffer and all window state; a backend
// only shows top-level framebuffers, reports what the user did, keeps time
// and makes noises. It never calls into the window module: events are
// pulled (the module asks for them while it looks for messages).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/surface.h"

namespace plat {

struct BackendEvent {
  enum class Kind : uint8_t {
    mouse_move,   // pt: pointer position on the screen
    button_down,  // button: 0 left, 1 right, 2 middle; pt as for a move
    button_up,
    key_down,  // vk, repeat (an auto-repeat when the key is already down)
    key_up,    // vk
    key_char,  // ch: a character typed without a key of its own (no key down)
    wm_move,   // window: new frame position pt
    wm_resize,  // window: new frame size width x height
    wm_close,   // window: the user asked to close it
    wm_focus,   // window: the window manager activated it (0: none of ours)
    wm_restore,  // window: the user brought a minimised window back
    files_dropped,  // files (their paths) let go at the screen point pt
  };
  Kind kind = Kind::mouse_move;
  uint32_t window = 0;
  Point pt;
  int width = 0, height = 0;
  uint8_t button = 0;
  uint8_t ch = 0;
  uint16_t vk = 0;
  uint16_t repeat = 1;
  uint32_t time = 0;
  std::vector<std::string> files;
};

constexpr uint32_t kWaitForever = 0xFFFFFFFF;

// How a top-level window is shown: a minimised one stays with the window
// manager (an icon, a task bar entry) so that the user can bring it back.
enum class SurfaceShow : uint8_t { hidden, shown, minimized };

class Backend {
 public:
  virtual ~Backend() = default;

  virtual Rect screen() const = 0;

  // A top-level window got its framebuffer (owned by the window module; the
  // pointer stays valid until surface_destroy, its pixels may be
  // reallocated on a resize, which surface_configure reports).
  virtual void surface_create(uint32_t window, Surface* fb, Rect frame) = 0;
  virtual void surface_destroy(uint32_t window) = 0;
  virtual void surface_configure(uint32_t window, Rect frame, SurfaceShow show) = 0;
  // The frame sizes the user may give a top-level window by hand (the
  // tracking sizes of WM_GETMINMAXINFO); may come before surface_create.
  virtual void surface_set_limits(uint32_t, Point /*min*/, Point /*max*/) {}
  virtual void surface_set_title(uint32_t window, const std::string& title) = 0;
  // Pixels inside `damage` (framebuffer coordinates) changed.
  virtual void present(uint32_t window, Rect damage) = 0;

  // Answers the next pending event, if any, without waiting.
  virtual bool poll_event(BackendEvent* out) = 0;
  // Waits until an event may be pending or timeout_ms passed. Answers false
  // when nothing can ever arrive (a headless run with no more input).
  virtual bool wait_event(uint32_t timeout_ms) = 0;
  virtual uint32_t now_ms() = 0;

  virtual void beep(unsigned type) = 0;
  virtual void set_cursor(int cursor_id) = 0;
  // A modal loop for `dialog` starts. Answers false when it could never end
  // (headless without a responder).
  virtual bool modal_begin(uint32_t dialog) = 0;
  // Waits until the display has done everything asked of it so far.
  virtual void sync() {}
  // While a window of ours has the mouse captured, presses and moves
  // anywhere on the screen come to us.
  virtual void set_pointer_grab(bool /*on*/) {}
  // Whether files dragged from other programs may be dropped on the
  // top-level window (some window in it accepts them).
  virtual void surface_accept_files(uint32_t, bool) {}

  // The clipboard's text (CF_TEXT: code-page bytes with their terminating
  // NUL, as the clipboard module hands them over).
  virtual void clipboard_set(std::optional<std::string> cf_text) = 0;
  virtual std::optional<std::string> clipboard_get() = 0;
  virtual bool clipboard_has_text() = 0;
};

}  // namespace plat
