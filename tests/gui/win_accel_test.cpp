// Accelerators: virtual keys with Shift, Ctrl and Alt matched exactly; the
// command is sent at once; a greyed menu item stops it.
#include "win_fixture.h"

namespace wintest {

// Builds a window with a menu and an accelerator table, injects key presses and checks which
// WM_COMMAND messages come out. Every test goes through press(), which empties the queue and
// offers each message to accel_translate before the ordinary translation and dispatch. The hook
// set up here notes each command and whether it arrived during that call, which tells a sent
// command from a posted one. The tests change the menu's state, the hook or the table between
// presses.
class win_accel : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    table = accel_create({
        {ACC_VIRTKEY | ACC_CONTROL, 'S', 24351},
        {ACC_VIRTKEY | ACC_SHIFT, VK_INSERT, 24322},
        {ACC_VIRTKEY | ACC_ALT, 'L', 24353},
        {ACC_VIRTKEY, VK_F3, 24328},
        {ACC_VIRTKEY | ACC_CONTROL, VK_RETURN, 24354},
        {0, '?', 24399},  // a character entry
    });
    // Only 24351 and 24354 have menu items. The other table entries, such as F3's 24328, have none
    // and must still send their command.
    menu = menu_create();
    uint32_t control = menu_create_popup();
    menu_append(control, MF_STRING, 24351, "Evaluer &Selection\bCtrl+S");
    menu_append(control, MF_STRING, 24354, "Evaluer E&xpression\bCtrl+Enter");
    menu_append(menu, MF_POPUP, control, "&Controler");
    h = top();
    window_set_menu(h, menu);
    hooks()[h] = [this](Hwnd, uint32_t msg, WParam wp, LParam lp, LResult*) {
      if (msg == WM_COMMAND) commands.push_back({wp, lparam_hi(lp), depth_at_command()});
      if (msg == WM_INITMENUPOPUP) ++popups;
      return false;
    };
    headless_pump();
  }

  // 1 while accel_translate is running. A posted command would reach the hook later, from
  // msg_dispatch, and record 0.
  int depth_at_command() { return in_translate ? 1 : 0; }

  // Injects the keys, then takes each message and offers it to the table.
  void press(uint16_t vk, unsigned mods) {
    commands.clear();
    translated = 0;
    headless_key_press(vk, mods);
    Msg m;
    while (msg_peek(&m, 0, 0, 0, PM_REMOVE)) {
      in_translate = true;
      bool taken = accel_translate(h, table, m);
      in_translate = false;
      if (taken) {
        ++translated;
        continue;
      }
      // Has to come after the accelerator check, and what it queues returns through the same loop.
      // Shift+/ matches no virtual-key entry, so this call queues a character message; a later
      // turn finds '?' in the table and takes it, leaving translated at 1.
      msg_translate(m);
      msg_dispatch(m);
    }
  }

  struct Command {
    WParam id;
    uint16_t notify;
    int during_translate;
    bool operator==(const Command&) const = default;
  };

  uint32_t table = 0, menu = 0;
  Hwnd h = 0;
  std::vector<Command> commands;
  int translated = 0, popups = 0;
  bool in_translate = false;
};

TEST_F(win_accel, KeysWithExactModifiers) {
  // One modifier too many fails like one too few: Ctrl+Shift+S misses the Ctrl+S entry, and so
  // does S alone.
  struct Case {
    const char* name;
    uint16_t vk;
    unsigned mods;
    int command;  // 0: none
  } cases[] = {
      {"Ctrl+S", 'S', HEADLESS_CONTROL, 24351},
      {"S alone", 'S', 0, 0},
      {"Ctrl+Shift+S", 'S', HEADLESS_CONTROL | HEADLESS_SHIFT, 0},
      {"Shift+Insert", VK_INSERT, HEADLESS_SHIFT, 24322},
      {"Insert alone", VK_INSERT, 0, 0},
      {"Alt+L", 'L', HEADLESS_ALT, 24353},
      {"L alone", 'L', 0, 0},
      {"Ctrl+Alt+L", 'L', HEADLESS_ALT | HEADLESS_CONTROL, 0},
      {"F3", VK_F3, 0, 24328},
      {"Ctrl+Enter", VK_RETURN, HEADLESS_CONTROL, 24354},
      {"Shift+/ types '?'", VK_OEM_2, HEADLESS_SHIFT, 24399},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    press(c.vk, c.mods);
    if (c.command) {
      std::vector<Command> expected = {{static_cast<WParam>(c.command), NOTIFY_ACCELERATOR, 1}};
      EXPECT_EQ(commands, expected) << "sent during the translation, as from an accelerator";
      EXPECT_EQ(translated, 1);
    } else {
      EXPECT_TRUE(commands.empty());
      EXPECT_EQ(translated, 0);
    }
  }
}

TEST_F(win_accel, GreyedItemSendsNothing) {
  // The id is searched for from the bar down, as the item itself sits in the popup.
  menu_enable_item(menu, 24351, MF_BYCOMMAND | MF_GRAYED);
  press('S', HEADLESS_CONTROL);
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(translated, 1) << "the key is still the accelerator's";
  EXPECT_GE(popups, 1) << "the menu could update its items first";
  menu_enable_item(menu, 24351, MF_BYCOMMAND | MF_ENABLED);
  press('S', HEADLESS_CONTROL);
  EXPECT_EQ(commands.size(), 1u);
}

// A popup greyed on the bar greys its items for the keys too, whatever
// their own state.
TEST_F(win_accel, GreyedPopupSendsNothing) {
  // Position 0 is the bar's only entry, the popup; item 24351 inside it stays enabled.
  menu_enable_item(menu, 0, MF_BYPOSITION | MF_GRAYED);
  press('S', HEADLESS_CONTROL);
  EXPECT_TRUE(commands.empty());
  EXPECT_EQ(translated, 1);
  menu_enable_item(menu, 0, MF_BYPOSITION | MF_ENABLED);
  press('S', HEADLESS_CONTROL);
  EXPECT_EQ(commands.size(), 1u);
}

// The menu greys the item when it is told it may open (as the Input window
// does with an empty selection): the accelerator sees the new state.
TEST_F(win_accel, MenuUpdatedOnInitPopupDecides) {
  // Replaces the hook from SetUp, so popups is no longer counted and the last two fields of each
  // command are plain zeros. Only the number of commands means anything here.
  hooks()[h] = [this](Hwnd, uint32_t msg, WParam wp, LParam, LResult*) {
    if (msg == WM_INITMENUPOPUP) menu_enable_item(static_cast<uint32_t>(wp), 24351, MF_BYCOMMAND | MF_GRAYED);
    if (msg == WM_COMMAND) commands.push_back({wp, 0, 0});
    return false;
  };
  press('S', HEADLESS_CONTROL);
  EXPECT_TRUE(commands.empty());
  press(VK_RETURN, HEADLESS_CONTROL);
  EXPECT_EQ(commands.size(), 1u) << "an enabled item of the same popup still works";
}

TEST_F(win_accel, LoadedFromModuleResources) {
  uint32_t mod = res_module_create("ACCELTEST");
  AccelTable t;
  t.entries = {{ACC_VIRTKEY | ACC_CONTROL, 'G', 24352}};
  ASSERT_TRUE(res_add_accel(mod, "FileCommands", t));
  // The name is found although its case differs from the one it was stored under.
  uint32_t loaded = accel_load(mod, "filecommands");
  ASSERT_NE(loaded, 0u);
  // press() reads the member, so the loaded table takes its place while the local keeps the one
  // from SetUp, put back at the end.
  std::swap(table, loaded);
  press('G', HEADLESS_CONTROL);
  std::vector<Command> expected = {{24352, NOTIFY_ACCELERATOR, 1}};
  EXPECT_EQ(commands, expected);
  EXPECT_TRUE(accel_destroy(table));
  EXPECT_FALSE(accel_destroy(table));
  res_module_free(mod);
  table = loaded;
}

}  // namespace wintest
