// The look of that era's desktop, in one place: controls, scroll bars, the
// window frame and the menus decide what to draw and call these to draw it,
// so behaviour and appearance stay apart. Everything draws in the system
// colours; rectangles are in the context's logical coordinates.
#pragma once

#include <cstdint>
#include <string>

#include "platform/surface.h"

namespace plat {

// ==== Controls and scroll bars =====================================

// A brush handle for a system colour, as the fill calls take it.
constexpr uint32_t style_sys_brush(int color_index) { return static_cast<uint32_t>(color_index + 1); }

// A raised face (highlight above and left, shadow below and right, `depth`
// pixels of each), or a sunken one.
void style_bevel(uint32_t dc, Rect r, bool raised, int depth);

// A push button's frame and face, pressed or not; the default button's
// border is thicker. Answers where its text goes (already moved when
// pressed).
Rect style_push_button(uint32_t dc, Rect r, bool pushed, bool is_default);

// The square of a check box and the circle of a radio button (`box` is the
// square they sit in; style_check_size() wide). check: 0 clear, 1 marked,
// 2 indeterminate (three-state boxes). A pushed box has a heavier frame.
int style_check_size();
void style_check_box(uint32_t dc, Rect box, int check, bool pushed, bool disabled);
void style_radio_button(uint32_t dc, Rect box, bool checked, bool pushed, bool disabled);

// A group box: its frame around `r` and its caption over the top line; the
// inside is left alone. `background` erases behind the caption.
void style_group_box(uint32_t dc, Rect r, const std::string& text, uint32_t background,
                     bool disabled);

// Control text with '&' mnemonics (unless `format` has DT_NOPREFIX), in the
// context's text colour, or in grey when disabled. Answers the rectangle
// the text covers (for the focus frame).
Rect style_text(uint32_t dc, Rect r, const std::string& text, unsigned format, bool disabled);

// The dotted focus frame around a rectangle.
void style_focus(uint32_t dc, Rect r);

// Arrow buttons of scroll bars.
enum class StyleArrow { up, down, left, right };
void style_arrow_button(uint32_t dc, Rect r, StyleArrow direction, bool pushed, bool disabled);

// The parts of a scroll bar, first (top or left) to last.
enum class StyleBarPart { none, arrow1, arrow2, shaft_before, shaft_after, thumb };

// A scroll bar: arrows at both ends, the shaft and the thumb. The engine
// gives the parts' rectangles; thumb empty means none is drawn. A pushed
// arrow shows pushed, a pushed part of the shaft dark.
struct StyleScrollBar {
  Rect bar, arrow1, arrow2, thumb;
  bool vertical = true;
  StyleBarPart pushed = StyleBarPart::none;
  bool disabled = false;
  uint32_t shaft_brush = style_sys_brush(0);  // COLOR_SCROLLBAR
};
void style_scroll_bar(uint32_t dc, const StyleScrollBar& s);

// The square between a window's two scroll bars.
void style_scroll_corner(uint32_t dc, Rect r);

// A list box line, selected (inverted in the highlight colours) or not.
void style_list_line(uint32_t dc, Rect r, const std::string& text, bool selected, bool tabs,
                     uint32_t background);

// ==== End of controls and scroll bars =====================================

// ==== The frame and the menus =============================================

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
// A bar item showing a system face (MENU_BITMAP_*), and how wide it is.
void style_menu_bar_bitmap(uint32_t dc, Rect item, uint32_t bitmap, bool highlighted);
constexpr int STYLE_MENU_BITMAP_WIDTH = 18;
// A minimised window's icon cell: the icon (0: a plain window face) and
// the title under it, highlighted for the active one.
void style_icon_cell(uint32_t dc, Rect cell, uint32_t icon, const std::string& title, bool active);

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
