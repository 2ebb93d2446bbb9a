// The window manager of our own desktop layer: window classes, the window
// tree, the message queue, painting, the caret, focus and activation,
// timers, menus and accelerators. Windows are named by small-integer handles
// (they fit a 16-bit word, as message parameters need), and every call
// validates the handle it gets: a stale or forged one is refused.
//
// One thread. Sent messages call the window procedure at once; posted and
// input messages wait in one queue; paint and timer messages are made up
// when the queue has nothing else for the caller.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/resources.h"
#include "platform/surface.h"
#include "platform/window/backend.h"
#include "platform/window/keys.h"
#include "platform/window/messages.h"
#include "platform/window/styles.h"

namespace plat {

using Hwnd = uint32_t;
using WndProc = LResult (*)(Hwnd, uint32_t msg, WParam, LParam);
using TimerProc = void (*)(Hwnd, uint32_t msg, uint16_t id, uint32_t time);

struct Msg {
  Hwnd hwnd = 0;
  uint32_t message = 0;
  WParam wparam = 0;
  LParam lparam = 0;
  uint32_t time = 0;  // the clock when it was queued
  Point pt;           // the cursor on the screen when it was queued
};

// ---- Start and reset.

// Installs a backend (the headless one when none is given) and starts from
// an empty state: no windows, classes, timers, queued messages or keys down.
void window_system_init(std::unique_ptr<Backend> backend = nullptr);
// Destroys every window and forgets everything; the backend stays.
void window_system_reset();
Backend& window_backend();

// ---- Classes.

struct WndClass {
  uint32_t style = 0;  // CS_*
  WndProc proc = nullptr;
  int class_extra = 0;
  int window_extra = 0;   // bytes of window_get_word/long storage
  uint32_t module = 0;    // 0: the current module
  uint32_t icon = 0;
  uint32_t cursor = 0;      // a cursor handle (cursor_load)
  uint32_t background = 0;  // a brush handle, or a system colour index + 1
  std::string menu_name;    // menu resource of the module, loaded for top-level windows
  std::string class_name;
};

// Answers the class atom, 0 when the name is taken or the record is bad.
uint16_t wclass_register(const WndClass& wc);
// Refused while windows of the class exist.
bool wclass_unregister(const std::string& class_name);
bool wclass_info(const std::string& class_name, WndClass* out);
std::string window_class_name(Hwnd h);

// ---- Creation and destruction.

// The record WM_NCCREATE and WM_CREATE point to (long parameter).
struct CreateStruct {
  void* params = nullptr;
  uint32_t module = 0;
  uint32_t menu = 0;  // menu handle, or the child id
  Hwnd parent = 0;
  int cy = 0, cx = 0, y = 0, x = 0;
  uint32_t style = 0;
  const char* name = "";
  const char* class_name = "";
  uint32_t exstyle = 0;
};

// The record WM_GETMINMAXINFO points to.
struct MinMaxInfo {
  Point reserved, max_size, max_position, min_track_size, max_track_size;
};

// Creates a window. Sends, in order: WM_GETMINMAXINFO (windows that are not
// children), WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE, WM_MOVE,
// WM_PARENTNOTIFY to the parent of a child; then, with WS_VISIBLE,
// WM_SHOWWINDOW, and for a top-level window WM_NCACTIVATE, WM_ACTIVATE and
// (from the default WM_ACTIVATE) WM_SETFOCUS. `menu_or_id` is the menu
// handle of a top-level window or the id of a child. Answers 0 when the
// class is unknown, the parent is not a window, or WM_NCCREATE answered 0
// or WM_CREATE answered -1.
Hwnd window_create(const std::string& class_name, const std::string& title, uint32_t style,
                   int x, int y, int width, int height, Hwnd parent = 0,
                   uint32_t menu_or_id = 0, uint32_t module = 0, void* params = nullptr,
                   uint32_t exstyle = 0);
// WM_DESTROY to the window, then its children are destroyed the same way,
// then WM_NCDESTROY; owned windows go first. The handle is refused from
// then on and the window's queued messages, timers, contexts and menu are
// dropped; its memory is freed when the outermost dispatch ends.
bool window_destroy(Hwnd h);
bool window_is(Hwnd h);
int window_live_count();

// Runs `destroy(obj)` once no dispatch or send is in progress (at once when
// none is): frameworks free their window objects through it. It may run
// while an exception unwinds, so it must not throw.
void window_defer_delete(void (*destroy)(void*), void* obj);

// ---- The tree.

Hwnd window_get_parent(Hwnd h);
Hwnd window_set_parent(Hwnd child, Hwnd parent);  // answers the previous parent
Hwnd window_get_related(Hwnd h, int relation);    // GW_*
bool window_is_child(Hwnd parent, Hwnd h);        // any depth
Hwnd window_top_level(Hwnd h);
std::vector<Hwnd> window_children(Hwnd parent);   // 0: the top-level windows; front first
Hwnd window_find(const std::string& class_name, const std::string& title);  // empty: any
Hwnd window_child_by_id(Hwnd parent, uint16_t id);
uint16_t window_get_id(Hwnd h);

// ---- Data.

LParam window_get_long(Hwnd h, int index);  // GWL_*, or a byte offset into the extra bytes
LParam window_set_long(Hwnd h, int index, LParam value);
uint16_t window_get_word(Hwnd h, int index);
uint16_t window_set_word(Hwnd h, int index, uint16_t value);
WndProc window_get_proc(Hwnd h);
WndProc window_set_proc(Hwnd h, WndProc proc);  // answers the previous one
// A pointer-sized slot for the framework's object.
void* window_user_data(Hwnd h);
bool window_set_user_data(Hwnd h, void* data);
uint32_t window_get_module(Hwnd h);

// The text goes through WM_SETTEXT / WM_GETTEXT, so controls answer theirs.
bool window_set_text(Hwnd h, const std::string& text);
std::string window_get_text(Hwnd h);
int window_get_text_length(Hwnd h);

// ---- Geometry (rectangles exclude their right and bottom edges).

Rect window_get_rect(Hwnd h);         // frame, screen coordinates
Rect window_get_client_rect(Hwnd h);  // {0, 0, width, height}
Point window_client_to_screen(Hwnd h, Point p);
Point window_screen_to_client(Hwnd h, Point p);
// The frame of a window of that style around client rectangle r.
Rect window_adjust_rect(Rect r, uint32_t style, bool has_menu, uint32_t exstyle = 0);
int system_metric(int index);  // SM_*

// Positions are in the parent's client coordinates (the screen's for
// top-level windows). Nothing is sent and nothing repainted when the
// rectangle does not change; otherwise WM_SIZE and/or WM_MOVE are sent.
bool window_move(Hwnd h, int x, int y, int width, int height, bool repaint);
bool window_set_pos(Hwnd h, Hwnd insert_after, int x, int y, int cx, int cy, unsigned flags);
// Answers whether the window was visible before.
bool window_show(Hwnd h, int show_command);
bool window_is_visible(Hwnd h);  // it and all its ancestors
bool window_is_iconic(Hwnd h);
bool window_is_zoomed(Hwnd h);
Hwnd window_from_point(Point screen);
Hwnd window_child_from_point(Hwnd parent, Point client);
bool window_bring_to_top(Hwnd h);

// ---- Messages.

// Delivers at once, nested in the caller (HWND_BROADCAST: every top-level
// window). Answers the procedure's result, 0 for a bad handle.
LResult msg_send(Hwnd h, uint32_t msg, WParam wp = 0, LParam lp = 0);
// Queues; HWND_BROADCAST queues one for every top-level window.
bool msg_post(Hwnd h, uint32_t msg, WParam wp = 0, LParam lp = 0);
void msg_post_quit(int exit_code);
// Takes the first message for `h` (0: any) whose number lies in min..max
// (0, 0: any), leaving the others queued in their order. Posted and input
// messages come first, then the quit message, then paint messages (parents
// before children), then timers.
bool msg_peek(Msg* out, Hwnd h = 0, uint32_t min = 0, uint32_t max = 0, unsigned flags = PM_REMOVE);
// Waits for a message; answers false for WM_QUIT. Throws PlatformStall
// when no message can ever arrive (a headless run out of input).
bool msg_get(Msg* out, Hwnd h = 0, uint32_t min = 0, uint32_t max = 0);
// Waits until a message is queued; false when none can ever arrive.
bool msg_wait();
// A key down queues its character (WM_CHAR, or WM_SYSCHAR with Alt) just
// ahead of everything else, carrying the key's long parameter (repeat
// count included). Answers whether a character was queued.
bool msg_translate(const Msg& m);
LResult msg_dispatch(const Msg& m);
uint32_t msg_time();  // the time of the last message taken
Point msg_pos();      // the cursor position of the last message taken
int msg_queue_length();  // posted and input messages waiting

// The procedure of the message being handled, for windows without their own.
// It runs the frame: a press on the caption moves the window, on a thick
// border sizes it (within WM_GETMINMAXINFO's tracking sizes), on a caption
// box acts on release, on the system box or the menu bar opens the menu;
// Alt, F10, Alt+letter and Alt+Space open menus through SC_KEYMENU; and
// SC_CLOSE is refused while the system menu's Close is greyed or disabled
// or the class has CS_NOCLOSE.
LResult window_def_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp);
// Calls a procedure as a delivery (for subclassed windows calling the one
// they replaced); not reported to the trace hook.
LResult window_call_proc(WndProc proc, Hwnd h, uint32_t msg, WParam wp, LParam lp);

// Every delivery to a window procedure, sent or dispatched, is reported to
// the hook before the procedure runs (tests record message orders with it).
struct TraceRecord {
  Hwnd hwnd;
  uint32_t message;
  WParam wparam;
  LParam lparam;
  bool sent;   // true: sent; false: taken from the queue and dispatched
  int depth;   // nesting of deliveries, 1 for the outermost
};
void msg_set_trace(std::function<void(const TraceRecord&)> hook);

// Thrown when a headless run would wait forever.
struct PlatformStall : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// A modal loop (dialog or message box) is about to start for `dialog`:
// headless runs hand it to the test's responder; throws PlatformStall when
// there is none.
void window_modal_begin(Hwnd dialog);

// ---- Timers (the backend's clock).

// Answers the timer id (made up for h == 0), 0 on failure. WM_TIMER goes to
// h, or to `proc` when given.
uint16_t timer_set(Hwnd h, uint16_t id, uint32_t interval_ms, TimerProc proc = nullptr);
bool timer_kill(Hwnd h, uint16_t id);
uint32_t clock_ms();  // the backend's clock

// ---- Painting.

struct PaintStruct {
  uint32_t dc = 0;
  bool erase = false;  // the background still needs erasing
  Rect paint;          // the part to paint, client coordinates
};

// Adds to the update region (nullptr: the whole client area); children
// under it are invalidated too unless the window clips its children. The
// parent is never touched.
bool window_invalidate(Hwnd h, const Rect* r, bool erase);
bool window_validate(Hwnd h, const Rect* r);
bool window_get_update_rect(Hwnd h, Rect* out);
// Sends WM_PAINT at once to the window and then to its children that need
// it, when they do.
bool window_update(Hwnd h);
// Validates the update region, erases the background (WM_ERASEBKGND; the
// default fills with the class brush) and answers a context clipped to it.
uint32_t paint_begin(Hwnd h, PaintStruct* ps);
bool paint_end(Hwnd h, const PaintStruct* ps);
// A context on the client area (window_get_window_dc: the whole window),
// clipped by the ancestors; released with window_release_dc.
uint32_t window_get_dc(Hwnd h);
uint32_t window_get_window_dc(Hwnd h);
bool window_release_dc(Hwnd h, uint32_t dc);
// The same as scoped objects, so an error escaping a handler releases them.
class PaintScope {
 public:
  explicit PaintScope(Hwnd h) : h_(h) { paint_begin(h, &ps_); }
  ~PaintScope() { paint_end(h_, &ps_); }
  PaintScope(const PaintScope&) = delete;
  PaintScope& operator=(const PaintScope&) = delete;
  uint32_t dc() const { return ps_.dc; }
  const PaintStruct& info() const { return ps_; }

 private:
  Hwnd h_;
  PaintStruct ps_;
};

class WindowDc {
 public:
  explicit WindowDc(Hwnd h) : h_(h), dc_(window_get_dc(h)) {}
  ~WindowDc() {
    if (dc_) window_release_dc(h_, dc_);
  }
  WindowDc(const WindowDc&) = delete;
  WindowDc& operator=(const WindowDc&) = delete;
  uint32_t dc() const { return dc_; }

 private:
  Hwnd h_;
  uint32_t dc_;
};

// Moves the client area's pixels (scroll: the part to move, clip: the part
// that may change; nullptr: the client area) and invalidates what was
// uncovered. Children move with the pixels when scroll is nullptr.
bool window_scroll(Hwnd h, int dx, int dy, const Rect* scroll = nullptr, const Rect* clip = nullptr);
// Redraws the frame (caption, borders, menu bar).
bool window_redraw_frame(Hwnd h);
// The framebuffer of a window's top-level window (nullptr for a bad handle)
// and where the window's client area lies in it.
Surface* window_surface(Hwnd h, Rect* client_in_surface = nullptr);

// ---- Caret (one for the whole system, owned by one window).

bool caret_create(Hwnd h, uint32_t bitmap, int width, int height);  // starts hidden
bool caret_destroy();
bool caret_show(Hwnd h);  // undoes one caret_hide (h == 0: whoever owns it)
bool caret_hide(Hwnd h);
bool caret_set_pos(int x, int y);
Point caret_get_pos();
void caret_set_blink_time(uint32_t ms);
uint32_t caret_blink_time();
Hwnd caret_owner();

// ---- Focus, activation, capture, enabling.

Hwnd window_set_focus(Hwnd h);  // answers the previous focus; 0 removes it
Hwnd window_get_focus();
Hwnd window_set_active(Hwnd h);  // answers the previous active window
Hwnd window_get_active();
Hwnd window_set_capture(Hwnd h);  // answers the previous capture
bool window_release_capture();
Hwnd window_get_capture();
bool window_enable(Hwnd h, bool enable);  // answers whether it was disabled
bool window_is_enabled(Hwnd h);

// ---- Keyboard and mouse state.

// As of the message being handled: bit 15 (negative) down, bit 0 toggled.
int16_t key_state(int vk);
// As the keyboard is now.
int16_t key_async_state(int vk);
// The key and Shift state that types a character on our keyboard layout:
// virtual key in the low byte, 1 in the high byte for Shift; -1 for none.
int16_t key_scan(uint8_t ch);
Point cursor_pos();
bool cursor_set_pos(Point screen);
uint32_t double_click_time();
void double_click_set_time(uint32_t ms);

// ---- Cursors and beeps.

// System cursors: module 0 and an IDC_* id. Answers 0 when unknown.
uint32_t cursor_load(uint32_t module, int id);
uint32_t cursor_set(uint32_t cursor);  // answers the previous cursor
uint32_t cursor_get();
void message_beep(unsigned type);

// ---- Menus: items with ids and states, popups, the menu bar of a window
// and its system menu. The frame opens them (a press on the bar or the
// system box, Alt, F10, Alt+letter, Alt+Space); accelerators look at the
// item states.

uint32_t menu_create();        // a menu bar
uint32_t menu_create_popup();  // a popup
bool menu_destroy(uint32_t menu);  // with its popups
bool menu_is(uint32_t menu);
// From a module's menu template; 0 when none.
uint32_t menu_load(uint32_t module, const std::string& name);
uint32_t menu_load(uint32_t module, int id);
// id_or_popup: the command id, or with MF_POPUP the popup's handle (which
// the menu then owns).
bool menu_append(uint32_t menu, unsigned flags, uint32_t id_or_popup, const std::string& text);
bool menu_insert(uint32_t menu, unsigned position, unsigned flags, uint32_t id_or_popup,
                 const std::string& text);
bool menu_modify(uint32_t menu, unsigned position, unsigned flags, uint32_t id_or_popup,
                 const std::string& text);
bool menu_remove(uint32_t menu, unsigned position, unsigned flags);  // keeps a popup alive
bool menu_delete(uint32_t menu, unsigned position, unsigned flags);  // destroys a popup
// The previous state (MF_GRAYED | MF_DISABLED bits), -1 when there is no
// such item. By command, popups are searched too.
int menu_enable_item(uint32_t menu, unsigned item, unsigned flags);
int menu_check_item(uint32_t menu, unsigned item, unsigned flags);
int menu_get_state(uint32_t menu, unsigned item, unsigned flags);  // -1: no item
int menu_item_count(uint32_t menu);
int menu_get_item_id(uint32_t menu, int position);  // -1 for a popup
uint32_t menu_get_sub_menu(uint32_t menu, int position);
std::string menu_get_string(uint32_t menu, unsigned item, unsigned flags);
int menu_live_count();
// An item showing one of the system's faces (MENU_BITMAP_*) instead of a
// text; with MF_HELP it stands against the right end of a menu bar, with
// the items after it.
bool menu_insert_bitmap(uint32_t menu, unsigned position, unsigned flags, uint32_t id_or_popup, uint32_t bitmap);
uint32_t menu_get_bitmap(uint32_t menu, unsigned item, unsigned flags);  // 0: a text item

uint32_t window_get_menu(Hwnd h);
bool window_set_menu(Hwnd h, uint32_t menu);  // the window owns it from then on
// The window's own copy of the system menu (Restore, Move, Size, Minimize,
// Maximize, Close); revert destroys the copy.
uint32_t window_get_system_menu(Hwnd h, bool revert);
bool window_draw_menu_bar(Hwnd h);

// Shows `menu` at the screen point (TPM_LEFTALIGN, TPM_CENTERALIGN or
// TPM_RIGHTALIGN about x; TPM_RIGHTBUTTON lets either button choose) and
// tracks it until a choice or a cancel; answers the chosen id, 0 for none.
// With `post`, the choice is also posted to the owner as WM_COMMAND(id, 0).
// The loop starts with window_modal_begin on the popup window.
int menu_track_popup(uint32_t menu, unsigned flags, int x, int y, Hwnd owner, bool post);
// For tests: the menu a popup window shows (0 when it is not one), and an
// item's screen rectangle.
uint32_t menu_popup_of(Hwnd popup_window);
Rect menu_item_rect(Hwnd popup_window, int position);

// ---- Accelerators.

uint32_t accel_create(const std::vector<AccelEntry>& entries);
uint32_t accel_load(uint32_t module, const std::string& name);
uint32_t accel_load(uint32_t module, int id);
bool accel_destroy(uint32_t table);
int accel_live_count();
// A key down (or a character, for character entries) matching an entry,
// modifiers exactly, sends WM_COMMAND (WM_SYSCOMMAND for a system menu
// item) to h at once and answers true. When the menu item of the command
// is greyed or disabled, or h is disabled, nothing is sent (the key still
// counts as translated).
bool accel_translate(Hwnd h, uint32_t table, const Msg& m);

}  // namespace plat
