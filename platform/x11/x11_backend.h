// The X11 backend's class, shared by the files of platform/x11.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XShm.h>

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
// The virtual key of a character key from the keysyms of its levels: a
// letter or digit at any level first (the French "( 5" key is '5'), else
// the first level that has one (0: none).
uint16_t x11_levels_vk(const unsigned long* keysyms, int count);

// How the window manager is to treat a top-level window.
enum class X11WindowKind {
  placed,      // override-redirect: placed by us, never focused by the manager
  managed,     // managed, undecorated (we draw the frame), transient-for its owner
  fullscreen,  // managed, covering the screen
};
// The local files of a text/uri-list, as paths in the code page: file URIs
// of this host (none named, "localhost" or `host`), percent escapes decoded.
std::vector<std::string> x11_uri_list_paths(const std::string& uri_list, const std::string& host);

X11WindowKind x11_window_kind(const std::string& class_name, uint32_t style, bool owned,
                              Rect frame, Rect screen);

class X11Backend final : public Backend {
 public:
  X11Backend(Display* dpy, Visual* visual, int depth);
  ~X11Backend() override;

  Rect screen() const override;
  void surface_create(uint32_t window, Surface* fb, Rect frame) override;
  void surface_destroy(uint32_t window) override;
  void surface_configure(uint32_t window, Rect frame, SurfaceShow show) override;
  void surface_set_limits(uint32_t window, Point min, Point max) override;
  void surface_set_title(uint32_t window, const std::string& title) override;
  void present(uint32_t window, Rect damage) override;
  bool poll_event(BackendEvent* out) override;
  bool wait_event(uint32_t timeout_ms) override;
  uint32_t now_ms() override;
  void beep(unsigned type) override;
  void set_cursor(int cursor_id) override;
  bool modal_begin(uint32_t) override { return true; }  // a user ends it
  void sync() override;
  void set_pointer_grab(bool on) override;
  void surface_accept_files(uint32_t window, bool accept) override;
  // The CLIPBOARD selection.
  void clipboard_set(std::optional<std::string> cf_text) override;
  std::optional<std::string> clipboard_get() override;
  bool clipboard_has_text() override;

  unsigned long xwindow(uint32_t window) const;

 private:
  struct Shown {
    ::Window xw = 0;
    Surface* fb = nullptr;
    Rect frame;
    SurfaceShow show = SurfaceShow::hidden;
    bool visible() const { return show != SurfaceShow::hidden; }
    bool iconified = false;  // the manager unmapped it as minimised
    std::deque<Rect> asked;  // geometries requested, not yet confirmed
    Rect damage;             // changed pixels not pushed yet
    XIC ic = nullptr;
    bool accepts_files = false;
  };
  struct Limits {
    Point min, max;
  };

  bool alive() const;
  Shown* find(::Window xw, uint32_t* id = nullptr);
  void push(Shown& s, Rect r);
  void push_damage(bool force);
  bool shm_ready(int w, int h);
  void shm_free();
  void set_hints(const Shown& s, uint32_t window);
  void set_identity(::Window xw, uint32_t window);
  void set_icon(::Window xw, uint32_t window);
  void set_fullscreen(::Window xw);
  void open_input_method();
  void on_map(XEvent& ev, uint32_t id, Shown& s);
  void sync_locks(unsigned indicators);
  void note_lock(uint16_t vk);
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
  Atom net_wm_state_, net_wm_state_fullscreen_, net_wm_pid_, net_wm_icon_, wm_state_;
  std::map<uint32_t, Shown> shown_;
  std::map<uint32_t, Limits> limits_;
  // Presenting: damage goes out at most this often, and before any wait.
  static constexpr uint32_t kPresentMs = 16;
  uint32_t last_push_ = 0;
  bool damaged_ = false;
  bool shm_usable_ = false;
  XShmSegmentInfo shm_{};
  XImage* shm_image_ = nullptr;
  bool grabbed_ = false;
  XIM im_ = nullptr;
  int xkb_event_ = -1;  // the keyboard extension's event code
  unsigned lock_index_[3] = {};  // indicator bits of Caps, Num, Scroll Lock
  unsigned locks_ = 0;           // lock toggles as the program was told
  std::deque<BackendEvent> events_;
  std::vector<uint32_t> scratch_;
  std::map<int, unsigned long> cursors_;
  int cursor_id_ = 0;
  uint16_t keys_down_[256] = {};  // the virtual key each X keycode pressed
  unsigned held_ = 0;             // Shift, Ctrl, Alt as the program was told
  bool focus_lost_ = false;      // focus left one of ours; none came back yet
  bool clock_synced_ = false;
  long clock_offset_ = 0;  // our clock minus the server's
  std::chrono::steady_clock::time_point start_;
  int errors_seen_ = 0;
  // The clipboard: what we own (code-page bytes, CR LF, no NUL), the
  // hidden window that owns and asks, and transfers in pieces under way.
  struct Transfer {
    ::Window requestor = 0;
    Atom property = 0, type = 0;
    std::string data;
    size_t offset = 0;
    bool ended = false;  // the closing empty piece is written
    uint32_t last = 0;   // when the requestor last took a piece
  };
  std::optional<std::string> clipboard_;
  bool clip_owned_ = false;
  unsigned long clip_time_ = 0;
  ::Window clip_window_ = 0;
  Atom clipboard_atom_, targets_, incr_, text_atom_, private_target_, clip_property_, clip_stamp_,
      clipboard_manager_, save_targets_;
  std::vector<Transfer> transfers_;
  void clip_init();
  unsigned long clip_server_time();
  bool clip_on_event(XEvent& ev);
  void clip_answer(const XSelectionRequestEvent& r);
  bool clip_encode(Atom target, std::string* data, Atom* type) const;
  void clip_next_piece(Transfer& t);
  void clip_expire();
  bool clip_wait(XEvent* out, int (*match)(Display*, XEvent*, XPointer), XPointer arg, uint32_t ms);
  int clip_convert(Atom target, std::string* out);
  void clip_hand_over();

  // Files dragged here by another program, one drag at a time.
  struct Drag {
    ::Window source = 0;
    uint32_t window = 0;
    bool uri_list = false;  // the source offers text/uri-list
    bool converting = false;
    Point pt;
  };
  Drag drag_;
  Atom xdnd_aware_, xdnd_enter_, xdnd_position_, xdnd_status_, xdnd_leave_, xdnd_drop_, xdnd_finished_,
      xdnd_selection_, xdnd_copy_, xdnd_type_list_, uri_list_;
  void dnd_init();
  bool dnd_accepts(const Shown& s) const { return s.accepts_files && drag_.uri_list; }
  void dnd_on_message(const XClientMessageEvent& m, uint32_t id, Shown& s);
  void dnd_on_selection(const XSelectionEvent& ev, Shown& s);
  void dnd_reply(Atom type, const Shown& s, long accepted);
};

}  // namespace plat
