// Modules and their resources, and PNG files.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/resources.h"
#include "tests/gui/gdi_fixture.h"

namespace plat::test {
namespace {

// One character per pixel, shared by both pictures below, which differ only in how they colour the
// characters.
const char* const kArrowRows[] = {
    "..#..",
    ".###.",
    "#####",
};
// The palette pairs a character with an RRGGBB colour, so '#' becomes 0x00000080 and '.' white.
const ResArt kArrow{5, 3, ". FFFFFF # 000080", kArrowRows};
// The last argument names the see-through character, which therefore needs no palette entry.
const ResArt kArrowIcon{5, 3, "# FF0000", kArrowRows, '.'};

// Each test gets a fresh module named TESTLIB. A test that frees it early sets the field to 0, so
// TearDown does not pass on a handle already freed.
class gdi_resources : public ::testing::Test {
 protected:
  void SetUp() override { module = res_module_create("TESTLIB"); }
  void TearDown() override { res_module_free(module); }
  uint32_t module = 0;
};

TEST_F(gdi_resources, BitmapsLoadByNumberAsOneSharedHandle) {
  ASSERT_TRUE(res_add_bitmap_art(module, 2500, kArrow));
  int bitmaps = gdi_live_count(GDI_KIND_BITMAP);
  uint32_t a = res_load_bitmap(module, 2500);
  ASSERT_NE(a, 0u);
  EXPECT_EQ(res_load_bitmap(module, 2500), a);
  EXPECT_EQ(gdi_live_count(GDI_KIND_BITMAP), bitmaps);  // the module's, not the caller's
  EXPECT_EQ(gdi_bitmap_size(a), (Extent{5, 3}));
  // This refers to the bitmap's own surface, so it may be read only until the resource is replaced
  // further down.
  const Surface& s = *gdi_bitmap_surface(a);
  EXPECT_EQ(s.at(0, 0), 0x00FFFFFFu);
  EXPECT_EQ(s.at(2, 0), 0x00000080u);
  EXPECT_EQ(s.at(4, 2), 0x00000080u);
  EXPECT_TRUE(gdi_object_delete(a));  // a no-op: the next load answers it still
  EXPECT_EQ(gdi_object_kind(a), GDI_KIND_BITMAP);
  EXPECT_EQ(res_load_bitmap(module, 2500), a);
  EXPECT_EQ(res_load_bitmap(module, 2501), 0u);
  EXPECT_FALSE(res_has_bitmap(module, 2501));
  // An unknown module handle answers 0, just as an unknown number does.
  EXPECT_EQ(res_load_bitmap(module + 12345, 2500), 0u);
  // Replacing the resource retires the old handle.
  ASSERT_TRUE(res_add_bitmap_art(module, 2500, kArrow));
  EXPECT_EQ(gdi_object_kind(a), GDI_KIND_NONE);
  EXPECT_NE(res_load_bitmap(module, 2500), 0u);
}

TEST_F(gdi_resources, IconsAreSharedAndFreedWithTheirModule) {
  int icons = gdi_live_count(GDI_KIND_ICON);
  ASSERT_TRUE(res_add_icon_art(module, 2202, kArrowIcon));
  uint32_t icon = res_load_icon(module, 2202);
  ASSERT_NE(icon, 0u);
  EXPECT_EQ(res_load_icon(module, 2202), icon);
  EXPECT_TRUE(gdi_object_delete(icon));  // shared: left alone
  EXPECT_EQ(gdi_object_kind(icon), GDI_KIND_ICON);
  // The count was taken before the icon was added, so this shows that a module's icon is not
  // counted among the live ones.
  EXPECT_EQ(gdi_live_count(GDI_KIND_ICON), icons);

  Surface s(10, 10, 0x00123456);
  uint32_t dc = gdi_dc_create_for_surface(&s, {0, 0}, s.bounds());
  // Drawn at (1, 1), the art's '.' at (0, 0) lands on (1, 1) and keeps the background, while its
  // '#' at (2, 0) lands on (3, 1) in red.
  gdi_draw_icon(dc, 1, 1, icon);
  EXPECT_EQ(s.at(1, 1), 0x00123456u);  // '.' is see-through
  EXPECT_EQ(s.at(3, 1), 0x00FF0000u);
  gdi_dc_delete(dc);

  ASSERT_TRUE(res_module_free(module));
  EXPECT_EQ(gdi_object_kind(icon), GDI_KIND_NONE);
  // A second free of the same handle is refused and not repeated.
  EXPECT_FALSE(res_module_free(module));
  module = 0;
}

TEST_F(gdi_resources, TemplatesByNumberOrName) {
  MenuTemplate menu;
  menu.items.push_back({"&Fichier", 0, MT_POPUP, {{"&Ouvrir...\tCtrl+O", 24320, MT_STRING, {}}, {"", 0, MT_SEPARATOR, {}}}});
  ASSERT_TRUE(res_add_menu(module, "FileCommands", menu));
  AccelTable keys{{{ACC_VIRTKEY | ACC_CONTROL, 'O', 24320}}};
  // The menu already has this name; each kind of resource keeps its own names, so the two do not
  // clash.
  ASSERT_TRUE(res_add_accel(module, "FileCommands", keys));
  DialogTemplate dlg;
  dlg.caption = "Rechercher";
  dlg.items.push_back({"BUTTON", "OK", 1, 0, 10, 10, 40, 14});
  ASSERT_TRUE(res_add_dialog(module, 32528, dlg));

  // Names are matched without regard to case, here in lower case and below in capitals.
  const MenuTemplate* m = res_find_menu(module, "filecommands");
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->items[0].items[0].id, 24320);
  const AccelTable* a = res_find_accel(module, "FILECOMMANDS");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->entries[0].cmd, 24320);
  ASSERT_NE(res_find_dialog(module, 32528), nullptr);
  EXPECT_EQ(res_find_dialog(module, 32528)->items[0].text, "OK");
  EXPECT_EQ(res_find_dialog(module, "32528"), nullptr);  // a name is not a number
  EXPECT_EQ(res_find_menu(module, 1), nullptr);
}

TEST_F(gdi_resources, ModulesByName) {
  // The search ignores case, but the module's name comes back as it was given.
  EXPECT_EQ(res_module_find("testlib"), module);
  EXPECT_EQ(res_module_name(module), "TESTLIB");
  EXPECT_EQ(res_module_find("NOSUCH"), 0u);
  uint32_t program = res_module_current();
  EXPECT_NE(program, 0u);
  // Asking again gives the same handle, so the program's module is not made anew at each call.
  EXPECT_EQ(res_module_current(), program);
}

TEST(gdi_png, WriteThenReadGivesTheSamePixels) {
  Surface s(7, 5);
  // The top byte stays clear, since a PNG colour has no place for it and the pixels are compared
  // whole.
  for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = static_cast<uint32_t>(i * 0x030507) & 0xFFFFFF;
  std::string path = testing::TempDir() + "gdi_png_" + std::to_string(getpid()) + ".png";
  ASSERT_TRUE(png_write_surface(s, path));
  Surface back;
  ASSERT_TRUE(png_read_surface(path, &back));
  EXPECT_EQ(back.width, 7);
  EXPECT_EQ(back.height, 5);
  EXPECT_EQ(back.pixels, s.pixels);

  std::ifstream in(path, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  uint32_t module = res_module_create("PNGLIB");
  // The same file now goes in from memory, so both ways of reading must give equal pixels.
  ASSERT_TRUE(res_add_bitmap_png(module, 7, bytes.data(), bytes.size()));
  uint32_t bmp = res_load_bitmap(module, 7);
  ASSERT_NE(bmp, 0u);
  EXPECT_EQ(gdi_bitmap_surface(bmp)->pixels, s.pixels);
  res_module_free(module);
  // Removed here so that the read below meets a missing file.
  std::remove(path.c_str());

  EXPECT_FALSE(png_read_surface(path, &back));  // gone
  // A surface without pixels cannot be written as a picture.
  EXPECT_FALSE(png_write_surface(Surface(), path));
}

}  // namespace
}  // namespace plat::test
