// The X11 backend's class, shared by the files of platform/x11.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/window/backend.h"

namespace plat {

// How a visual lays out red, green and blue in a pixel.
struct X11PixelFormat {
  unsigned long red_mask = 0, green_mask = 0, blue_mask = 0;
};
// A framebuffer pixel (0x00RRGGBB) in the visual's layout.
uint32_t x11_pixel(const X11PixelFormat& f, uint32_t rgb);

// The Windows ANSI byte a keysym types (0: none).
uint8_t x11_keysym_to_ansi(unsigned long keysym);
// The virtual key of a keysym that is not a character (0: none), and of a
// character key by its unshifted keysym (0: none).
uint16_t x11_special_vk(unsigned long keysym);
uint16_t x11_char_vk(unsigned long keysym);

class X11Backend final : public Backend {
 public:
  X11Backend(Display* dpy, Visual* visual, int depth);
  ~X11Backend() override;

  Rect screen() const override;
  void surface_create(uint32_t window, Surface* fb, Rect frame) override;
  void surface_destroy(uint32_t window) override;
  void surface_configure(uint32_t window, Rect frame, bool visible) override;
  void surface_set_title(uint32_t window, const std::string& title) override;
  void present(uint32_t window, Rect damage) override;
  bool poll_event(BackendEvent* out) override;
  bool wait_event(uint32_t timeout_ms) override;
  uint32_t now_ms() override;
  void beep(unsigned type) override;
  void set_cursor(int cursor_id) override;
  bool modal_begin(uint32_t) override { return true; }  // a user ends it
  // Kept inside the process until the X selection takes over.
  void clipboard_set(std::optional<std::string> cf_text) override { clipboard_ = std::move(cf_text); }
  std::optional<std::string> clipboard_get() override { return clipboard_; }
  bool clipboard_has_text() override { return clipboard_.has_value(); }

  unsigned long xwindow(uint32_t window) const;

 private:
  struct Shown {
    ::Window xw = 0;
    Surface* fb = nullptr;
    Rect frame;
    bool visible = false;
    std::deque<Rect> asked;  // geometries requested, not yet confirmed
  };

  bool alive() const;
  Shown* find(::Window xw, uint32_t* id = nullptr);
  void push(Shown& s, Rect r);
  void translate(XEvent& ev);
  void on_button(XButtonEvent& ev, Shown& s);
  void on_key(XKeyEvent& ev, bool press);
  void sync_modifiers(unsigned state, unsigned long xtime);
  void note_modifier(uint16_t vk, bool press);
  void on_configure(XConfigureEvent& ev, uint32_t id, Shown& s);
  void emit(BackendEvent e, unsigned long xtime);
  unsigned long cursor_for(int cursor_id);

  Display* dpy_;
  Visual* visual_;
  int depth_;
  Colormap colormap_ = 0;
  GC gc_ = nullptr;
  X11PixelFormat format_;
  Atom wm_protocols_, wm_delete_, net_wm_name_, utf8_string_, motif_hints_;
  std::map<uint32_t, Shown> shown_;
  std::deque<BackendEvent> events_;
  std::vector<uint32_t> scratch_;
  std::map<int, unsigned long> cursors_;
  int cursor_id_ = 0;
  uint16_t keys_down_[256] = {};  // the virtual key each X keycode pressed
  unsigned held_ = 0;             // Shift, Ctrl, Alt as the program was told
  bool caps_on_ = false;          // Caps Lock as the program was told
  bool focus_lost_ = false;      // focus left one of ours; none came back yet
  bool clock_synced_ = false;
  long clock_offset_ = 0;  // our clock minus the server's
  std::chrono::steady_clock::time_point start_;
  int errors_seen_ = 0;
  std::optional<std::string> clipboard_;
};

}  // namespace plat
