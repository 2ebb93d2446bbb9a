// Accelerator tables: keys that stand for menu commands. A match sends the
// command at once; a command whose menu item is greyed is not sent, after
// the menu had its chance (WM_INITMENU, WM_INITMENUPOPUP) to update it.
#include "platform/window/internal.h"

namespace plat {
namespace win {

struct Accel {
  std::vector<AccelEntry> entries;
};

static HandleTable<Accel>& accels() {
  static HandleTable<Accel> t;
  return t;
}

void accels_reset() {
  std::vector<uint32_t> all;
  accels().each([&](uint32_t h, Accel&) { all.push_back(h); });
  for (uint32_t h : all) accels().remove(h);
}

static bool held(int vk) { return key_state(vk) < 0; }

static bool entry_matches(const AccelEntry& e, const Msg& m) {
  bool key = m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN;
  bool chr = m.message == WM_CHAR || m.message == WM_SYSCHAR;
  if (e.key != (m.wparam & 0xFFFF)) return false;
  if (e.flags & ACC_VIRTKEY) {
    return key && ((e.flags & ACC_SHIFT) != 0) == held(VK_SHIFT) &&
           ((e.flags & ACC_CONTROL) != 0) == held(VK_CONTROL) &&
           ((e.flags & ACC_ALT) != 0) == held(VK_MENU);
  }
  return chr && ((e.flags & ACC_ALT) != 0) == (m.message == WM_SYSCHAR);
}

// The state of the command's item after the menu was told it may open, or
// -1 when no menu of the window has the command.
static int item_state(Hwnd h, uint16_t cmd, bool* system) {
  WindowRec* w = get(h);
  uint32_t popup = 0;
  int pos = -1;
  *system = false;
  uint32_t menu = w->menu;
  int st = menu_state_of_command(menu, cmd, &popup, &pos);
  if (st < 0 && w->sys_menu) {
    menu = w->sys_menu;
    st = menu_state_of_command(menu, cmd, &popup, &pos);
    *system = st >= 0;
  }
  if (st < 0 && (cmd & 0xF000) == 0xF000 && (w->style & WS_SYSMENU)) *system = true;
  if (st < 0 || state().capture) return st;
  msg_send(h, WM_INITMENU, menu, 0);
  if (popup != menu)
    msg_send(h, WM_INITMENUPOPUP, popup, make_lparam(static_cast<uint16_t>(pos), *system ? 1 : 0));
  if (!get(h)) return -1;
  return menu_state_of_command(menu, cmd, &popup, &pos);
}

static void fire(Hwnd h, uint16_t cmd) {
  WindowRec* w = get(h);
  if (!w || (w->style & WS_DISABLED)) return;
  bool system = false;
  int st = item_state(h, cmd, &system);
  if (st >= 0 && (st & (MF_GRAYED | MF_DISABLED))) return;
  if (!get(h)) return;
  if (system)
    msg_send(h, WM_SYSCOMMAND, cmd, 0);
  else
    msg_send(h, WM_COMMAND, cmd, make_lparam(0, NOTIFY_ACCELERATOR));
}

}  // namespace win

using namespace win;

uint32_t accel_create(const std::vector<AccelEntry>& entries) {
  auto a = std::make_unique<Accel>();
  a->entries = entries;
  return accels().add(std::move(a));
}

uint32_t accel_load(uint32_t module, const std::string& name) {
  const AccelTable* t = res_find_accel(module ? module : res_module_current(), ResKey(name));
  return t ? accel_create(t->entries) : 0;
}

uint32_t accel_load(uint32_t module, int id) {
  const AccelTable* t = res_find_accel(module ? module : res_module_current(), ResKey(id));
  return t ? accel_create(t->entries) : 0;
}

bool accel_destroy(uint32_t table) { return accels().remove(table); }

int accel_live_count() { return accels().live(); }

bool accel_translate(Hwnd h, uint32_t table, const Msg& m) {
  Accel* a = accels().get(table);
  if (!a || !get(h)) return false;
  for (const AccelEntry& e : a->entries) {
    if (!entry_matches(e, m)) continue;
    fire(h, e.cmd);
    return true;
  }
  return false;
}

}  // namespace plat
