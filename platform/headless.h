// The headless backend: a virtual screen in memory (1024x768 unless set),
// one framebuffer per top-level window, input that tests inject, a virtual
// clock that moves only when asked (or when a wait would otherwise sleep),
// a record of beeps and cursor shapes, and a responder for modal loops, so
// that no test can hang: a wait with nothing left to come throws
// PlatformStall instead.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/surface.h"
#include "platform/window.h"

namespace plat {

class Backend;

std::unique_ptr<Backend> headless_backend_create(int width = 1024, int height = 768);
// A fresh run: the window system starts over on a new headless backend.
void headless_init(int width = 1024, int height = 768);
// The headless_* calls below do nothing unless the current backend is headless.
bool headless_active();

// ---- Input, queued in order; the window module takes it when it looks
// for messages. Mouse positions are screen coordinates; button 0 is the
// left one, 1 the right, 2 the middle.
enum : unsigned { HEADLESS_SHIFT = 1, HEADLESS_CONTROL = 2, HEADLESS_ALT = 4 };
void headless_mouse_move(Point screen);
void headless_mouse_down(Point screen, int button = 0);
void headless_mouse_up(Point screen, int button = 0);
// Press and release; two clicks within the double-click time are a double
// click, as they would be for a user.
void headless_click(Point screen, int button = 0);
void headless_double_click(Point screen, int button = 0);
void headless_key_down(uint16_t vk);
void headless_key_up(uint16_t vk);
// The key held long enough to repeat `count` times (it must be down).
void headless_key_repeat(uint16_t vk, int count);
// Down and up, with the given modifiers held around it.
void headless_key_press(uint16_t vk, unsigned modifiers = 0);
// A character with no key of its own on the layout.
void headless_char(uint8_t ch);
// Each byte as the key presses that type it, or as a character.
void headless_type(const std::string& text);
// Presses or releases Shift, Ctrl and Alt to match.
void headless_set_modifiers(unsigned modifiers);

// ---- The window manager's doing.
void headless_wm_move(Hwnd top, Point frame_position);
void headless_wm_resize(Hwnd top, int width, int height);
void headless_wm_close(Hwnd top);
void headless_wm_focus(Hwnd top);  // 0: the focus went to another program
void headless_wm_restore(Hwnd top);  // the user brings a minimised window back
// Another program's files let go at a screen point.
void headless_drop_files(Point screen, const std::vector<std::string>& paths);

// The next window_create fails as when the system has no room left.
void headless_fail_next_create();

// ---- The clock.
uint32_t headless_clock();
void headless_clock_advance(uint32_t ms);
// How much virtual time waits may skip with no new input before they give
// up (10 minutes unless set).
void headless_set_wait_limit(uint32_t ms);

// ---- What the program asked of the machine.
const std::vector<unsigned>& headless_beeps();
const std::vector<int>& headless_cursors();  // each change of shape, in order
const std::vector<bool>& headless_pointer_grabs();  // each grab and its end, in order
void headless_clear_records();

// ---- Modal loops: the responder is called as each one starts, with the
// dialog; it injects input or ends the dialog itself.
void headless_set_modal_responder(std::function<void(Hwnd dialog)> responder);

// ---- Pixels.
const Surface* headless_surface(Hwnd top);  // a top-level window's framebuffer
// A copy of a window's pixels: its frame, or only its client area.
Surface headless_capture(Hwnd h, bool client_only = false);
bool headless_snapshot(Hwnd h, const std::string& path, bool client_only = false);
// The visible top-level windows on the desktop colour, back to front.
Surface headless_screen();
bool headless_snapshot_screen(const std::string& path);

// ---- Running the queue in tests: takes, translates and dispatches until
// nothing is left (a WM_QUIT is left pending and stops it). Answers the
// number of messages dispatched.
int headless_pump();

}  // namespace plat
