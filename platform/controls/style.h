// The look of that era's window furniture, in one place: the window module,
// the menus and the controls decide what to draw and call these to draw it.
#pragma once

#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace plat {

// ---- The frame and the menus.

// Where the caption's boxes and title lie in a caption bar; a box the
// window's style does not have is empty.
struct CaptionLayout {
  Rect system, minimize, maximize, title;
};
CaptionLayout style_caption_layout(Rect bar, uint32_t window_style);

// The border bands of a frame `border` pixels wide, outlined in black.
void style_frame_border(uint32_t dc, Rect frame, int border, bool active);
// The caption bar with its boxes and centred title. `pressed_hit` is the
// HTMINBUTTON or HTMAXBUTTON held down (0: none); `zoomed` shows the
// maximise box as the restore box.
void style_caption(uint32_t dc, Rect bar, const std::string& title, uint32_t window_style,
                   bool active, bool zoomed, int pressed_hit);

// Menu bar: its background and the line under it, then each item.
void style_menu_bar(uint32_t dc, Rect bar);
void style_menu_bar_item(uint32_t dc, Rect item, const std::string& text, unsigned state,
                         bool highlighted);
// Room around a menu bar item's text.
constexpr int STYLE_MENU_BAR_PAD = 8;

// Popup menus: the frame, then each item. An item's text is split into its
// label and its key text (after '\t' in the key column, after '\b'
// against the right edge).
struct MenuItemLook {
  std::string label, key;
  bool key_right = false;
  unsigned state = 0;  // MF_GRAYED, MF_DISABLED, MF_CHECKED, MF_POPUP
  bool highlighted = false;
  int key_x = 0;  // where the key column starts, relative to the item
};
void style_menu_popup_frame(uint32_t dc, Rect r);
void style_menu_item(uint32_t dc, Rect item, const MenuItemLook& look);
void style_menu_separator(uint32_t dc, Rect item);
// The popup's measures: frame, the check-mark column on the left, the
// cascade-arrow column on the right, the gap before the key column, the
// height of a separator and the room above and below an item's text.
constexpr int STYLE_MENU_FRAME = 1;
constexpr int STYLE_MENU_CHECK_COLUMN = 16;
constexpr int STYLE_MENU_ARROW_COLUMN = 16;
constexpr int STYLE_MENU_KEY_GAP = 16;
constexpr int STYLE_MENU_SEPARATOR = 8;
constexpr int STYLE_MENU_ITEM_PAD = 2;

}  // namespace plat
