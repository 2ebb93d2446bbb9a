// What the client keeps in its frame's menus and caption: a maximised
// child's system box and restore box on the menu bar, its title in the
// caption, and the window list at the end of the window popup.
#include <algorithm>

#include "platform/mdi/internal.h"

namespace plat::mdi {

// Keeps what a frame shows in step with its client's state: the caption is the frame's own text
// plus a maximised child's title, the menu bar carries that child's two boxes, and one popup ends
// in a numbered list of children. The Client record links the steps: putting the boxes stores the
// bar in boxes_bar for their later removal, and building the list stores its length in
// list_entries for the later clearing. The caption goes straight to the default window procedure,
// since a WM_SETTEXT sent to the frame could be stored as the frame's own text and gain the title
// twice.
void compose_caption(Client& c) {
  if (!window_is(c.frame)) return;
  std::string text = c.frame_text;
  if (c.maximised) text += " - [" + window_get_text(c.maximised) + "]";
  if (window_get_text(c.frame) != text) window_def_proc(c.frame, WM_SETTEXT, 0, reinterpret_cast<LParam>(text.c_str()));
}

void take_boxes(Client& c) {
  uint32_t bar = c.boxes_bar;
  c.boxes_bar = 0;
  if (!menu_is(bar)) return;
  // Backwards, because taking an item out shifts the later ones down and an upward scan would skip
  // its neighbour.
  for (int i = menu_item_count(bar) - 1; i >= 0; --i) {
    uint32_t bm = menu_get_bitmap(bar, static_cast<unsigned>(i), MF_BYPOSITION);
    // The system menu stays the child's.
    if (bm == MENU_BITMAP_SYSTEM) menu_remove(bar, static_cast<unsigned>(i), MF_BYPOSITION);
    if (bm == MENU_BITMAP_RESTORE) menu_delete(bar, static_cast<unsigned>(i), MF_BYPOSITION);
  }
  if (window_is(c.frame)) window_draw_menu_bar(c.frame);
}

void put_boxes(Client& c) {
  uint32_t bar = window_get_menu(c.frame);
  if (!c.maximised || !bar) return;
  uint32_t sys = window_get_system_menu(c.maximised, false);
  const struct {
    uint16_t id;
    bool on;
  } states[] = {{SC_RESTORE, true}, {SC_MOVE, false}, {SC_SIZE, false}, {SC_MINIMIZE, true}, {SC_MAXIMIZE, false}};
  for (const auto& s : states) menu_enable_item(sys, s.id, MF_BYCOMMAND | (s.on ? MF_ENABLED : MF_GRAYED));
  menu_insert_bitmap(bar, 0, MF_BYPOSITION | MF_POPUP, sys, MENU_BITMAP_SYSTEM);
  // MF_HELP makes bar_layout push this item to the right end. Its id SC_RESTORE comes back as a
  // WM_COMMAND, which mdi_frame_def_proc passes to the child.
  menu_insert_bitmap(bar, static_cast<unsigned>(menu_item_count(bar)), MF_BYPOSITION | MF_HELP, SC_RESTORE,
                     MENU_BITMAP_RESTORE);
  c.boxes_bar = bar;
  window_draw_menu_bar(c.frame);
}

void list_clear(Client& c) {
  uint32_t popup = c.window_menu;
  int n = c.list_entries;
  c.list_entries = 0;
  if (!menu_is(popup) || n == 0) return;
  for (int i = menu_item_count(popup) - 1; i >= 0; --i) {
    int id = menu_get_item_id(popup, i);
    if (id >= c.first_id && id < c.first_id + MDI_LIST_MAX) menu_delete(popup, static_cast<unsigned>(i), MF_BYPOSITION);
  }
  int last = menu_item_count(popup) - 1;
  if (last >= 0 && (menu_get_state(popup, static_cast<unsigned>(last), MF_BYPOSITION) & MF_SEPARATOR))
    menu_delete(popup, static_cast<unsigned>(last), MF_BYPOSITION);
}

std::vector<Hwnd> list_children(const Client& c) {
  std::vector<Hwnd> v(c.order.begin(), c.order.begin() + std::min<size_t>(c.order.size(), MDI_LIST_MAX));
  // With a limit of nine and the twelfth child active, places one to eight keep their children and
  // the ninth names the twelfth.
  if (c.active && !v.empty() && std::find(v.begin(), v.end(), c.active) == v.end()) v.back() = c.active;
  return v;
}

void list_build(Client& c) {
  list_clear(c);
  if (!menu_is(c.window_menu) || c.order.empty()) return;
  menu_append(c.window_menu, MF_SEPARATOR, 0, "");
  std::vector<Hwnd> v = list_children(c);
  for (size_t i = 0; i < v.size(); ++i) {
    unsigned flags = MF_STRING | (v[i] == c.active ? MF_CHECKED : MF_UNCHECKED);
    std::string label = "&";
    label += std::to_string(i + 1);
    label += ' ';
    label += window_get_text(v[i]);
    menu_append(c.window_menu, flags, c.first_id + static_cast<uint32_t>(i), label);
  }
  c.list_entries = static_cast<int>(v.size());
}

}  // namespace plat::mdi
