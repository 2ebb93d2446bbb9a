// Menus on screen: what the window module calls (drawing the bar, starting
// a tracking loop from the frame or the keyboard) and what the files of the
// menu module share (measuring items, the popup windows).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/window.h"

namespace plat::menus {

// ---- For the window module.

// The class of the popup windows; registered at every start of the window system.
void register_class();
// Paints the menu bar of h into `bar` (window-relative, the dc's coordinates).
void bar_paint(uint32_t dc, Hwnd h, Rect bar);
// A press at a screen point of h's menu bar.
void track_bar(Hwnd h, Point screen);
// The menu from the keyboard: Alt alone (ch 0), Alt+Space (' ') or Alt+letter.
void track_keyboard(Hwnd h, uint8_t ch);
// The system menu, from a press on the system box (by_mouse) or the keyboard.
void track_system(Hwnd h, bool by_mouse);

// ---- Shared by the menu files.

struct ItemText {
  std::string label, key;  // the key text follows a '\t' or a '\b'
  bool key_right = false;  // '\b': against the right edge
};
ItemText split_text(const std::string& text);
// The lower-case letter after the '&' of a label, 0 when none.
uint8_t mnemonic_of(const std::string& label);
bool choosable(unsigned state);  // neither greyed nor disabled

// The bar items' rectangles inside `bar` (in the same coordinates).
std::vector<Rect> bar_layout(uint32_t menu, Rect bar);
// The screen rectangle of h's menu bar (empty without one).
Rect bar_on_screen(Hwnd h);

// A popup's items, relative to its window, and the window's size.
struct PopupLayout {
  int width = 0, height = 0;
  std::vector<Rect> items;
  int key_x = 0;  // the key column, relative to an item
};
PopupLayout popup_layout(uint32_t menu);

// What a popup window shows; the tracking loop owns it and outlives the window.
struct PopupView {
  uint32_t menu = 0;
  PopupLayout layout;
  int selected = -1;
};
Hwnd popup_window_create(PopupView* view, Hwnd owner, Point at);
void popup_window_select(Hwnd popup, int position);

// The highlighted bar item of a window whose bar is being tracked, or -1.
int bar_highlight(Hwnd h);

}  // namespace plat::menus
