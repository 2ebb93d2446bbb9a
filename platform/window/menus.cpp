// Menus as data: items with command ids, texts and states, popups owned by
// the menu holding them, a window's menu bar and its copy of the system
// menu. Accelerators consult the states; drawing is the frame's business.
#include <algorithm>

#include "platform/window/internal.h"

namespace plat {
namespace win {

// Keeps every menu in one handle table, where an item refers to its popup by handle, so a menu bar
// is a tree of table entries. Items are reached either by position in one menu or by command id
// through the whole tree, and the editing and state calls share those two lookups. Destroying a
// menu takes its popups with it, while removing an item only detaches its popup. Windows store a
// menu handle for their bar and create their system menu on first request.
struct MenuItem {
  std::string text;
  uint16_t id = 0;
  unsigned flags = 0;  // MF_* state and kind bits, never MF_BYPOSITION
  uint32_t popup = 0;
  uint32_t bitmap = 0;  // with MF_BITMAP: which of the system's faces it shows
};

struct Menu {
  bool popup = false;
  std::vector<MenuItem> items;
};

// Handles fit a 16-bit word: WM_MENUSELECT carries one in a word of its
// long parameter.
static HandleTable<Menu, 10, 5>& menus() {
  static HandleTable<Menu, 10, 5> t;
  return t;
}

// Only bits in these two masks are stored in an item or reported as its state; lookup flags such
// as MF_BYPOSITION are dropped.
static constexpr unsigned kStateBits = MF_GRAYED | MF_DISABLED | MF_CHECKED;
static constexpr unsigned kKindBits = MF_POPUP | MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK | MF_HELP | MF_BITMAP | MF_OWNERDRAW;

// Where a search ended: the menu directly holding the item, which may be a popup below the one
// searched. It goes stale once that menu's items are inserted or erased.
struct ItemRef {
  Menu* menu = nullptr;
  size_t index = 0;
  uint32_t handle = 0;
};

// Searches depth first in item order, so the first match wins when an id occurs twice. An entry
// with a popup is searched through but never matched itself, and out is left alone on failure. The
// depth limit ends the recursion even if popups refer back to each other.
static bool find_command(uint32_t h, uint16_t cmd, ItemRef* out, int depth = 0) {
  Menu* m = menus().get(h);
  if (!m || depth > 16) return false;
  for (size_t i = 0; i < m->items.size(); ++i) {
    const MenuItem& it = m->items[i];
    if (it.popup) {
      if (find_command(it.popup, cmd, out, depth + 1)) return true;
    } else if (it.id == cmd && !(it.flags & MF_SEPARATOR)) {
      *out = ItemRef{m, i, h};
      return true;
    }
  }
  return false;
}

// By position, only the items of h itself count, separators included; by command, popups below h
// are searched too. The returned pointer lies inside the item vector, so it must not be used after
// an insertion or erasure there.
static MenuItem* find_item(uint32_t h, unsigned item, unsigned flags, ItemRef* ref = nullptr) {
  ItemRef r;
  if (flags & MF_BYPOSITION) {
    Menu* m = menus().get(h);
    if (!m || item >= m->items.size()) return nullptr;
    r = ItemRef{m, item, h};
  } else if (!find_command(h, static_cast<uint16_t>(item), &r)) {
    return nullptr;
  }
  if (ref) *ref = r;
  return &r.menu->items[r.index];
}

// Builds a fresh item with no bitmap. Attaching a menu with MF_POPUP also marks that menu as a
// popup, even if it was created as a bar.
static MenuItem make_item(unsigned flags, uint32_t id_or_popup, const std::string& text) {
  MenuItem it;
  it.flags = flags & (kStateBits | kKindBits);
  if (flags & MF_POPUP) {
    it.popup = id_or_popup;
    if (Menu* p = menus().get(id_or_popup)) p->popup = true;
  } else {
    it.id = static_cast<uint16_t>(id_or_popup);
  }
  if (!(flags & MF_SEPARATOR)) it.text = text;
  return it;
}

static bool item_valid(unsigned flags, uint32_t id_or_popup) {
  return !(flags & MF_POPUP) || menus().valid(id_or_popup);
}

// A popup's items are built before the popup is appended, because menu_append refuses a handle
// that is not live. The template's MT_POPUP bit is exchanged for MF_POPUP on the way.
static uint32_t build(const std::vector<MenuItemTemplate>& items, bool popup) {
  uint32_t h = popup ? menu_create_popup() : menu_create();
  for (const auto& t : items) {
    if (t.flags & MT_POPUP)
      menu_append(h, (t.flags & ~MT_POPUP) | MF_POPUP, build(t.items, true), t.text);
    else
      menu_append(h, t.flags, t.id, t.text);
  }
  return h;
}

uint32_t menu_make_system() {
  struct Row {
    uint16_t id;
    const char* text;
  };
  // The row without text becomes the separator. In the SC_MINIMIZE text the letter d is written
  // \x64, since a plain d after \xE9 would be read as one more hex digit.
  static const Row rows[] = {
      {SC_RESTORE, "&Restauration"},  {SC_MOVE, "&D\xE9placement"},
      {SC_SIZE, "&Dimension"},        {SC_MINIMIZE, "R\xE9\x64uct&ion"},
      {SC_MAXIMIZE, "Agran&dissement"}, {0, nullptr},
      {SC_CLOSE, "&Fermeture\tAlt+F4"},
  };
  uint32_t h = menu_create_popup();
  for (const Row& r : rows)
    if (r.text)
      menu_append(h, MF_STRING, r.id, r.text);
    else
      menu_append(h, MF_SEPARATOR, 0, "");
  return h;
}

// Returns -1 with popup and position untouched when the command is not found. For an item in the
// second bar entry's popup, position is 1; for one nested deeper, popup is still the bar entry's
// own popup.
int menu_state_of_command(uint32_t menu, uint16_t cmd, uint32_t* popup, int* position) {
  Menu* bar = menus().get(menu);
  if (!bar) return -1;
  ItemRef r;
  if (!find_command(menu, cmd, &r)) return -1;
  // The bar entry whose popup holds the item (the bar itself when it is there).
  // A greyed entry greys everything in its popup.
  *popup = menu;
  *position = -1;
  uint32_t entry_state = 0;
  for (size_t i = 0; i < bar->items.size(); ++i) {
    ItemRef inner;
    if (bar->items[i].popup && find_command(bar->items[i].popup, cmd, &inner)) {
      *popup = bar->items[i].popup;
      *position = static_cast<int>(i);
      // Only the grey bits are taken over, so the entry's MF_POPUP does not appear in the item's
      // state.
      entry_state = bar->items[i].flags & (MF_GRAYED | MF_DISABLED);
      break;
    }
  }
  return static_cast<int>((r.menu->items[r.index].flags & (kStateBits | kKindBits)) | entry_state);
}

// Handles are collected first so that the table does not change while it is walked. Popups have
// entries of their own, so no recursion is needed.
void menus_reset() {
  std::vector<uint32_t> all;
  menus().each([&](uint32_t h, Menu&) { all.push_back(h); });
  for (uint32_t h : all) menus().remove(h);
}

}  // namespace win

using namespace win;

uint32_t menu_create() { return menus().add(std::make_unique<Menu>()); }

uint32_t menu_create_popup() {
  auto m = std::make_unique<Menu>();
  m->popup = true;
  return menus().add(std::move(m));
}

// The menu leaves the table before its popups are destroyed, so a popup leading back to it finds
// nothing and the recursion ends.
bool menu_destroy(uint32_t h) {
  std::unique_ptr<Menu> m = menus().take(h);
  if (!m) return false;
  for (auto& it : m->items)
    if (it.popup) menu_destroy(it.popup);
  return true;
}

bool menu_is(uint32_t h) { return menus().valid(h); }

// Module 0 stands for the current module; the result is 0 when there is no such template. The
// caller gets a new menu on each load.
uint32_t menu_load(uint32_t module, const std::string& name) {
  const MenuTemplate* t = res_find_menu(module ? module : res_module_current(), ResKey(name));
  return t ? build(t->items, false) : 0;
}

uint32_t menu_load(uint32_t module, int id) {
  const MenuTemplate* t = res_find_menu(module ? module : res_module_current(), ResKey(id));
  return t ? build(t->items, false) : 0;
}

bool menu_append(uint32_t h, unsigned flags, uint32_t id_or_popup, const std::string& text) {
  Menu* m = menus().get(h);
  if (!m || !item_valid(flags, id_or_popup)) return false;
  m->items.push_back(make_item(flags, id_or_popup, text));
  return true;
}

// By position, a value past the end appends. By command, the new item goes before the match only
// if that match is directly in h; a match inside a popup, or none, appends to h.
bool menu_insert(uint32_t h, unsigned position, unsigned flags, uint32_t id_or_popup,
                 const std::string& text) {
  Menu* m = menus().get(h);
  if (!m || !item_valid(flags, id_or_popup)) return false;
  size_t at = m->items.size();
  if (flags & MF_BYPOSITION) {
    at = std::min<size_t>(position, m->items.size());
  } else {
    ItemRef r;
    if (find_command(h, static_cast<uint16_t>(position), &r) && r.menu == m) at = r.index;
  }
  m->items.insert(m->items.begin() + static_cast<long>(at), make_item(flags, id_or_popup, text));
  return true;
}

bool menu_modify(uint32_t h, unsigned position, unsigned flags, uint32_t id_or_popup,
                 const std::string& text) {
  MenuItem* it = find_item(h, position, flags);
  if (!it || !item_valid(flags, id_or_popup)) return false;
  // Read before the item is overwritten. The old popup is destroyed only if the new item does not
  // keep the same one.
  uint32_t old_popup = it->popup;
  *it = make_item(flags, id_or_popup, text);
  if (old_popup && old_popup != it->popup) menu_destroy(old_popup);
  return true;
}

// Leaves the item's popup alive under its handle, so it can be attached elsewhere; menu_delete
// destroys it.
bool menu_remove(uint32_t h, unsigned position, unsigned flags) {
  ItemRef r;
  if (!find_item(h, position, flags, &r)) return false;
  r.menu->items.erase(r.menu->items.begin() + static_cast<long>(r.index));
  return true;
}

bool menu_delete(uint32_t h, unsigned position, unsigned flags) {
  ItemRef r;
  MenuItem* it = find_item(h, position, flags, &r);
  if (!it) return false;
  // Saved now because the erasure below invalidates the item pointer.
  uint32_t popup = it->popup;
  r.menu->items.erase(r.menu->items.begin() + static_cast<long>(r.index));
  if (popup) menu_destroy(popup);
  return true;
}

// Returns the previous grey bits, 0 for an enabled item, or -1 when there is none. Passing neither
// bit enables the item.
int menu_enable_item(uint32_t h, unsigned item, unsigned flags) {
  MenuItem* it = find_item(h, item, flags);
  if (!it) return -1;
  int old = static_cast<int>(it->flags & (MF_GRAYED | MF_DISABLED));
  it->flags = (it->flags & ~(MF_GRAYED | MF_DISABLED)) | (flags & (MF_GRAYED | MF_DISABLED));
  return old;
}

int menu_check_item(uint32_t h, unsigned item, unsigned flags) {
  MenuItem* it = find_item(h, item, flags);
  if (!it) return -1;
  int old = static_cast<int>(it->flags & MF_CHECKED);
  it->flags = (it->flags & ~MF_CHECKED) | (flags & MF_CHECKED);
  return old;
}

int menu_get_state(uint32_t h, unsigned item, unsigned flags) {
  MenuItem* it = find_item(h, item, flags);
  return it ? static_cast<int>(it->flags & (kStateBits | kKindBits)) : -1;
}

int menu_item_count(uint32_t h) {
  Menu* m = menus().get(h);
  return m ? static_cast<int>(m->items.size()) : -1;
}

// Entries with a popup answer -1, the same as a position out of range.
int menu_get_item_id(uint32_t h, int position) {
  Menu* m = menus().get(h);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return -1;
  const MenuItem& it = m->items[static_cast<size_t>(position)];
  return it.popup ? -1 : it.id;
}

uint32_t menu_get_sub_menu(uint32_t h, int position) {
  Menu* m = menus().get(h);
  if (!m || position < 0 || static_cast<size_t>(position) >= m->items.size()) return 0;
  return m->items[static_cast<size_t>(position)].popup;
}

// A missing item and a separator both give an empty string.
std::string menu_get_string(uint32_t h, unsigned item, unsigned flags) {
  MenuItem* it = find_item(h, item, flags);
  return it ? it->text : std::string();
}

int menu_live_count() { return menus().live(); }

bool menu_insert_bitmap(uint32_t h, unsigned position, unsigned flags, uint32_t id_or_popup, uint32_t bitmap) {
  Menu* m = menus().get(h);
  if (!m || !item_valid(flags, id_or_popup)) return false;
  // Unlike menu_insert, a position given without MF_BYPOSITION is not looked up as a command: the
  // item is appended.
  size_t at = (flags & MF_BYPOSITION) ? std::min<size_t>(position, m->items.size()) : m->items.size();
  MenuItem it = make_item(flags | MF_BITMAP, id_or_popup, "");
  it.bitmap = bitmap;
  m->items.insert(m->items.begin() + static_cast<long>(at), it);
  return true;
}

uint32_t menu_get_bitmap(uint32_t h, unsigned item, unsigned flags) {
  MenuItem* it = find_item(h, item, flags);
  return it && (it->flags & MF_BITMAP) ? it->bitmap : 0;
}

uint32_t window_get_menu(Hwnd h) {
  WindowRec* w = get(h);
  return (w && !(w->style & WS_CHILD)) ? w->menu : 0;
}

bool window_set_menu(Hwnd h, uint32_t menu) {
  WindowRec* w = get(h);
  if (!w || (w->style & WS_CHILD) || (menu && !menu_is(menu))) return false;
  // The former menu is not destroyed and stays with whoever holds its handle; 0 takes the bar
  // away.
  w->menu = menu;
  // The client area changes with the menu bar.
  window_set_pos(h, 0, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  // Looked up again in case the window was destroyed during the call above.
  if ((w = get(h))) invalidate_frame(w);
  return true;
}

// Each window gets its own copy, so changes to one leave the others alone. Reverting destroys the
// copy and returns 0; the next plain call makes a new one with the standard items.
uint32_t window_get_system_menu(Hwnd h, bool revert) {
  WindowRec* w = get(h);
  if (!w) return 0;
  if (revert) {
    if (w->sys_menu) menu_destroy(w->sys_menu);
    w->sys_menu = 0;
    return 0;
  }
  if (!w->sys_menu) w->sys_menu = menu_make_system();
  return w->sys_menu;
}

bool window_draw_menu_bar(Hwnd h) {
  WindowRec* w = get(h);
  if (!w) return false;
  invalidate_frame(w);
  return true;
}

}  // namespace plat
