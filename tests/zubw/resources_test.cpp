// zubw's resources as the program registers them.
#include <gtest/gtest.h>

#include "gui/output/outputwin.h"
#include "gui/shell/resources.h"
#include "gui/shell/shell.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/resources.h"

namespace zubwtest {
namespace {

using namespace plat;

// The table is compared entry by entry in order, so moving a row fails the test just as changing
// one does.
TEST(ZubwResources, TheAcceleratorTableInItsOrder) {
  headless_init();
  uint32_t module = res_module_create("zubw-test");
  zubw_resources_register(module);
  const AccelTable* t = res_find_accel(module, "filecommands");
  ASSERT_TRUE(t);
  constexpr uint8_t V = ACC_VIRTKEY, A = ACC_ALT, C = ACC_CONTROL, S = ACC_SHIFT;
  struct Row {
    uint8_t flags;
    uint16_t key, cmd;
  } want[] = {
      {V | A, 'N', 24329},      {V | A, 'O', 24330},       {V | C, 'X', 24320}, {V | C, 'C', 24321},
      {V | C, 0x2C, 24321},     {V | S, 0x2D, 24322},      {V | C, 0x2E, 24324}, {V | A, 0x08, 24325},
      {V, 0x72, 24328},         {V | C, 'E', 24350},       {V | C, 'S', 24351}, {V | A, 'L', 24353},
      {V | C, 0x0D, 24354},     {V | C, 'G', 24352},       {V | C, 'I', 24360},
  };
  // The loop below indexes t->entries by the length of want, so a table of another length must
  // stop the test here, before an entry past its end is read.
  ASSERT_EQ(t->entries.size(), std::size(want));
  for (size_t i = 0; i < std::size(want); ++i) {
    EXPECT_EQ(t->entries[i].flags, want[i].flags) << i;
    EXPECT_EQ(t->entries[i].key, want[i].key) << i;
    EXPECT_EQ(t->entries[i].cmd, want[i].cmd) << i;
  }
  res_module_free(module);
}

// The drawn pictures: the stand-in bitmap for a missing picture and the icon.
TEST(ZubwResources, TheDrawnPictures) {
  headless_init();
  uint32_t module = res_module_create("zubw-test");
  zubw_resources_register(module);
  EXPECT_EQ(gdi_bitmap_size(res_load_bitmap(module, 1000)), (Extent{64, 64}));
  uint32_t icon = res_load_icon(module, kZubwIcon);
  EXPECT_EQ(gdi_icon_size(icon), (Extent{32, 32}));
  res_module_free(module);
}

// Texts in the code page, 0x08 before the key names.
TEST(ZubwResources, TheMenuTexts) {
  headless_init();
  uint32_t module = res_module_create("zubw-test");
  zubw_resources_register(module);
  uint32_t bar = menu_load(module, kFileCommands);
  ASSERT_TRUE(bar);
  std::vector<std::string> popups;
  // Positions, not command ids, address the titles, so a reordered bar fails even when its texts
  // are right.
  for (int i = 0; i < menu_item_count(bar); ++i) popups.push_back(menu_get_string(bar, i, MF_BYPOSITION));
  EXPECT_EQ(popups, (std::vector<std::string>{"&Fichier", "&Editer", "&Chercher", "&Controler", "&Outils"}));
  // Both numbers count from 0, and separators take a position too: {3, 4} is the fifth entry of
  // the Controler popup, counted with the separator at position 1.
  struct Item {
    int popup, position;
    // The literals are split after \x08 because a hex escape takes in the hex digits that follow
    // it: the A of Alt, the C of Ctrl and the F of F3 would join the number.
    const char* text;
  } items[] = {
      {0, 1, "&Ouvrir...  \x08" "Alt+O"}, {0, 6, "&Quitter\x08" "Alt+X"},  {1, 0, "&Annuler\x08" "Alt+BkSp"},
      {1, 6, "&Tout effacer"},             {2, 2, "&Suivant\x08" "F3"},      {3, 4, "Evaluer E&xpression  \x08" "Ctrl+Enter"},
      {3, 7, "&Place restante"},           {4, 0, "&Inspecteur\x08" "Ctrl+I"},
  };
  for (const Item& it : items)
    EXPECT_EQ(menu_get_string(menu_get_sub_menu(bar, it.popup), it.position, MF_BYPOSITION), it.text);
  // 24352 is also the command of Ctrl+G in the accelerator table, so menu and key lead to the same
  // one.
  EXPECT_EQ(menu_get_item_id(menu_get_sub_menu(bar, 3), 0), 24352);
  EXPECT_EQ(menu_get_item_id(menu_get_sub_menu(bar, 3), 1), 0);  // a separator
  menu_destroy(bar);
  res_module_free(module);
}

}  // namespace
}  // namespace zubwtest
