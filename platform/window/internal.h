// State shared by the files of the window module (not for other modules).
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/handles.h"
#include "platform/region.h"
#include "platform/window.h"
#include "platform/window/backend.h"

namespace plat::win {

// Input pulls between two reads of the bus socket when no wait saw it
// readable (the evaluator's pump pulls every 31 evaluations).
constexpr uint32_t kBusPullInterval = 64;

struct ClassRec {
  WndClass wc;
  uint16_t atom = 0;
  int windows = 0;  // live windows of the class
};

// The numbers of a scroll bar: a window's own two bars and a scroll bar
// control's (SB_CTL) are kept with the window.
struct ScrollState {
  int min = 0, max = 100, pos = 0;
  bool disabled = false;  // shown without a thumb, not taking presses
};

struct WindowRec {
  Hwnd self = 0;
  ClassRec* cls = nullptr;
  uint32_t style = 0, exstyle = 0;
  Hwnd parent = 0, owner = 0;
  std::vector<Hwnd> children;  // front first
  uint16_t id = 0;
  uint32_t module = 0;
  std::string text;
  Rect rect;    // frame, in the parent's client coordinates (screen for top-level)
  Rect client;  // client area, same coordinates
  WndProc proc = nullptr;
  void* user = nullptr;
  std::vector<uint8_t> extra;
  uint32_t menu = 0;      // menu bar of a top-level window
  uint32_t sys_menu = 0;  // own copy of the system menu
  Rect update;            // bounding box of the update region, client coordinates
  bool erase = false;     // the update region wants its background erased
  bool frame_dirty = false;
  uint32_t paint_serial = 0;  // bumped whenever the update region is validated
  bool dead = false;          // destruction under way
  bool iconic = false, zoomed = false;
  bool active_caption = false;
  Rect restore;                  // frame before minimising or maximising
  std::unique_ptr<Surface> fb;   // top-level windows only
  std::array<ScrollState, 3> scroll;  // SB_HORZ, SB_VERT, SB_CTL
};

// One queued message; the pool is a singly linked list of free nodes, so a
// posted message costs no allocation once the pool has grown.
struct QueueNode {
  Msg msg;
  uint32_t next;
  // Keyboard input goes to whichever window has the focus when it is
  // taken, so keys typed ahead follow a focus that the keys before moved.
  bool to_focus = false;
};
constexpr uint32_t kNil = 0xFFFFFFFF;

struct Queue {
  std::vector<QueueNode> pool;
  uint32_t head = kNil, tail = kNil, free_list = kNil;
  int length = 0;
};

struct Timer {
  Hwnd hwnd = 0;
  uint16_t id = 0;
  uint32_t interval = 0;
  uint32_t due = 0;
  TimerProc proc = nullptr;
};

struct Caret {
  Hwnd owner = 0;
  int width = 0, height = 0;
  Point pos;
  int hide_count = 1;  // hidden until shown once
  bool drawn = false;  // the inverted pixels are on the screen
  uint32_t blink_ms = 500;
  uint32_t next_blink = 0;
};

struct DcRecord {
  uint32_t dc = 0;
  Hwnd hwnd = 0;
  Hwnd top = 0;
};

struct Deferred {
  void (*destroy)(void*);
  void* obj;
};

struct State {
  std::unique_ptr<Backend> backend;
  HandleTable<WindowRec, 10, 5> windows;  // handles fit a signed 16-bit word
  std::vector<std::unique_ptr<ClassRec>> classes;
  uint16_t next_atom = 0xC000;
  std::vector<Hwnd> tops;  // top-level windows, front first
  int cascade = 0;         // where the next default-placed window goes

  Queue queue;
  bool quit_pending = false;
  int quit_code = 0;
  int dirty = 0;  // windows whose update region or frame waits for painting
  std::vector<Timer> timers;
  uint16_t next_timer_id = 1;
  Msg last;  // the message taken last (time and position)

  std::function<void(const TraceRecord&)> trace;
  int depth = 0;  // deliveries under way
  std::vector<std::unique_ptr<WindowRec>> graveyard;
  std::vector<Deferred> deferred;

  Hwnd focus = 0, active = 0, capture = 0;
  Hwnd implicit_capture = 0;  // the window a held button went down in
  bool pointer_grabbed = false;  // the backend was told to grab the pointer
  std::array<uint8_t, 256> keys{};        // as of the message being handled
  std::array<uint8_t, 256> async_keys{};  // as the keyboard is now
  Point cursor;
  uint32_t cursor_handle = 0;
  int cursor_shown_id = 0;
  uint32_t dblclk_ms = 500;
  uint32_t bus_pulls = 0;  // input pulls since the bus socket was last read
  bool menu_key_tap = false;  // Alt went down and nothing else since: its release opens the menu
  struct {
    Hwnd hwnd = 0;
    uint32_t message = 0;
    uint32_t time = 0;
    Point pt;
  } last_click;

  bool fail_next_create = false;  // a test's way to make the next creation fail

  Caret caret;
  std::vector<DcRecord> dc_records;
  Surface desktop{1, 1};
};

// Inline: the evaluator's pump asks for the state and the backend a few
// times on each of its polls.
inline State& state() {
  static State s;
  return s;
}
Backend& backend_create_default();
inline Backend& backend() {
  State& s = state();
  return s.backend ? *s.backend : backend_create_default();
}
// Live, not yet destroyed; nullptr otherwise.
inline WindowRec* get(Hwnd h) { return state().windows.get(h); }
ClassRec* class_find(const std::string& name);

// Delivery (dispatch.cpp).
LResult deliver(WindowRec* w, uint32_t msg, WParam wp, LParam lp, bool sent);
// Counts a delivery under way. When the outermost one ends, windows
// destroyed meanwhile are freed; when it ends by an exception (an abort
// unwinding through the procedures) the mouse capture goes too, since the
// code that would have released it will not run.
class DeliveryScope {
 public:
  DeliveryScope();
  ~DeliveryScope();
  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;

 private:
  int unwinding_;  // exceptions in flight when the delivery started
};

// Queue (queue.cpp).
void queue_push(const Msg& m, bool to_focus = false);
void queue_push_front(const Msg& m);
Msg* queue_tail();
void queue_drop_window(Hwnd h);
void queue_clear();
void queue_take_bus();  // datagrams waiting on the bus, posted
uint32_t now();

// Input (input.cpp).
void input_pull();
// A queued message was taken: the key state follows it, and the cursor
// shape is asked for on mouse messages.
void input_taken(const Msg& m);
int layout_char(uint16_t vk, bool shift, bool ctrl, bool caps);
void input_forget_window(Hwnd h);
void input_show_cursor(int cursor_id);

// The frame's loops and commands (frame.cpp).
int frame_pressed_box(Hwnd h);  // HTMINBUTTON or HTMAXBUTTON held down on h, else 0
LResult frame_nc_button_down(WindowRec* w, WParam hit, LParam screen_point);
LResult frame_nc_double_click(WindowRec* w, WParam hit, LParam screen_point);
LResult frame_syscommand(WindowRec* w, WParam cmd, LParam lp);
// Whether the user may close the window (the system menu's Close, the
// class, not while disabled).
bool close_allowed(WindowRec* w);

// Geometry (geometry.cpp).
Point client_origin_on_screen(const WindowRec* w);
Point frame_origin_on_screen(const WindowRec* w);
int frame_border(uint32_t style, uint32_t exstyle);
int frame_caption(uint32_t style);
Rect client_from_frame(uint32_t style, uint32_t exstyle, bool has_menu, Rect frame);
bool has_menu_bar(const WindowRec* w);
Rect frame_rect_in_surface(const WindowRec* w);   // the frame, framebuffer coordinates
Rect client_rect_in_surface(const WindowRec* w);  // the client area, framebuffer coordinates
Rect visible_client_in_surface(const WindowRec* w);  // clipped by the ancestors; empty when hidden
Rect visible_frame_in_surface(const WindowRec* w);
// What a context of the window may draw on: the client (or the whole
// frame), less the siblings above it and above each ancestor that clips
// its siblings, and less its children when it clips them.
Region visible_region_in_surface(const WindowRec* w, bool whole, bool clip_children = true);
// Whether a child hides what is under it: visible, and not minimised (the
// parent draws the icon of a minimised one).
bool covers(const WindowRec* w);
WindowRec* top_of(WindowRec* w);
bool shown(const WindowRec* w);
bool within(const WindowRec* ancestor, Hwnd h);  // h is the ancestor or below it  // it and its ancestors visible, none minimised
void send_minmax(WindowRec* w, MinMaxInfo* mmi);
// The window under a point among the siblings behind w (0: none), for a
// window that lets the mouse through (HTTRANSPARENT).
Hwnd window_behind(WindowRec* w, Point screen);
std::vector<Hwnd>& siblings_of(WindowRec* w);
void configure_surface(WindowRec* w);

// Painting (paint.cpp).
// The whole window and everything in it needs painting (frames included).
void invalidate_tree(WindowRec* w);
void invalidate_frame(WindowRec* w);
// Everything w shows inside r (its parent's client coordinates): frame,
// client and all visible descendants, whatever their clipping styles.
void invalidate_under(WindowRec* w, Rect r);
// A child stopped covering `old` (its frame there) except what it covers at
// `now` (empty once hidden or gone): the parent and the siblings under it
// paint that again.
void paint_uncover(WindowRec* w, Rect old, Rect now);
// The child's place among its siblings changed from `before`: each window
// that came out from under another paints what the other hid of it.
void paint_restack(WindowRec* w, const std::vector<Hwnd>& before);
void paint_forget_window(WindowRec* w);
WindowRec* paint_find_dirty(Hwnd filter);
void paint_release_all_dcs(WindowRec* w);
void nonclient_paint(WindowRec* w);

// Focus (focus.cpp).
void focus_forget_window(WindowRec* w);
void activate_window(Hwnd h, uint16_t how);
void activate_next(WindowRec* leaving);  // another top-level window, or none

// Timers, caret, menus, cursor.
void timers_forget_window(Hwnd h);
bool timer_find_due(Hwnd filter, Msg* out, bool remove);
uint32_t timer_next_due(Hwnd filter);  // kWaitForever when none
void caret_forget_window(Hwnd h);
void caret_tick();
void caret_hide_for_paint(Hwnd h, bool hide);
uint32_t menu_make_system();
// The item's state, greyed too when the bar entry of its popup is.
int menu_state_of_command(uint32_t menu, uint16_t cmd, uint32_t* popup, int* position);
void menus_reset();
// Dropped files (drop.cpp): posted to the window under the point that
// takes them, or its nearest ancestor that does.
void drop_deliver(Point screen, const std::vector<std::string>& files);
void drops_reset();
void accels_reset();

}  // namespace plat::win
