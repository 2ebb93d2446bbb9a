// Pictures and icons on the screen: which module a number is found in (the
// program's, then the loaded libraries in load order), the stretch to the
// component's box, an icon's mask and its lookup at every draw, the one
// shared handle per bitmap, what junk in pictureData does, and zubw's own
// numbered pictures.
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/services.h"
#include "core/symbols.h"
#include "gui/draw/picture.h"
#include "gui/shell/resources.h"
#include "gui/windows/window.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "platform/tools/pictures.h"
#include "platform/window.h"
#include "zubwin_fixture.h"

namespace {

using namespace plat;

constexpr uint32_t kWhite = 0xFFFFFF;

std::vector<uint8_t> png_of(const Surface& image, const Surface& mask = {}) {
  std::vector<uint8_t> bytes;
  EXPECT_TRUE(png_encode(image, mask, &bytes));
  return bytes;
}

void write_bytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A library file of plain bitmaps, each one colour, in the test directory.
void write_library(const std::string& name, const std::vector<std::pair<uint16_t, uint32_t>>& bitmaps) {
  std::vector<ResPicture> pictures;
  for (auto [id, colour] : bitmaps) pictures.push_back({RES_TYPE_BITMAP, id, png_of(Surface(8, 8, colour))});
  write_bytes(test_directory() + "/" + name, res_packed_write(pictures));
}

class PictureTest : public ZubWinTest {
 protected:
  uint32_t own = 0;  // the program's module

  void SetUp() override {
    ZubWinTest::SetUp();
    own = res_module_create("OWN");
    app = std::make_unique<TApplication>("Zub", own, 0, "", SW_SHOWNORMAL);
    gui_application_set(app.get());
    evaluate("(define w (send Window 'make-instance 'left 10 'top 10 'width 300 'height 200))");
  }
  void TearDown() override {
    evaluate("(do () ((null? *windows*)) (send (car *windows*) 'dispose))");
    ZubWinTest::TearDown();
    res_module_free(own);
  }

  Value global(const char* name) { return symbol_value(symbol_find(name)); }
  Hwnd hwnd(const char* name) { return window_hwnd(global(name)); }
  uint32_t pixel(int x, int y) { return headless_capture(hwnd("w"), true).at(x, y); }
  void snapshot(const std::string& file) {
    headless_snapshot(hwnd("w"), test_directory() + "/" + file);
  }
  // A Picture of the number at (x, y), 20 by 20, drawn; answers what that
  // wrote.
  std::string picture(const std::string& name, int id, int x, int y) {
    return evaluate("(define " + name + " (send Picture 'make-instance 'name '" + name + " 'partOf w 'pictureId " +
                    std::to_string(id) + " 'left " + std::to_string(x) + " 'top " + std::to_string(y) +
                    " 'width 20 'height 20)) (send " + name + " 'draw)");
  }
};

// The program's module first, then the libraries in the order they were
// loaded: the first that has the number wins.
TEST_F(PictureTest, TheFirstModuleWithTheNumberWins) {
  res_add_bitmap(own, 10, Surface(8, 8, 0x102030));
  res_add_bitmap(own, 40, Surface(8, 8, 0x405060));
  write_library("PICSA.DLL", {{30, 0xA03000}, {40, 0xA04000}});
  write_library("PICSB.DLL", {{20, 0xB02000}, {30, 0xB03000}});
  ASSERT_EQ(evaluate("(list (loadlibrary \"PICSA\") (loadlibrary \"PICSB\"))"), "(PICSA.DLL PICSB.DLL)\n");
  const struct {
    int id;
    uint32_t colour;
  } kCases[] = {
      {10, 0x102030},  // the program's only
      {20, 0xB02000},  // the second library's only
      {30, 0xA03000},  // both libraries: the one loaded first
      {40, 0x405060},  // the program's before any library's
  };
  int x = 0;
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    EXPECT_EQ(picture("p", c.id, x, 0), "p\n#<a Picture : p>\n");
    EXPECT_EQ(pixel(x + 10, 10), c.colour);
    x += 30;
  }
  EXPECT_EQ(picture("q", 50, 0, 50), "ERROR : #<a Picture : q> : Identificateur invalide : 50\n**ABORT**\n");
  EXPECT_EQ(evaluate("q"), "ERROR : eval : variable indefinie : q\n**ABORT**\n") << "init stopped before the define";
}

// A library that is no library of pictures is a module without any, and
// a folder of pictures is one.
TEST_F(PictureTest, AFileOfSomethingElseHasNoPicturesAndAFolderHasThem) {
  std::ofstream(test_directory() + "/JUNK.DLL") << "not pictures";
  std::string dir = test_directory() + "/FOLDER.DLL";
  std::filesystem::create_directories(dir + "/bitmap");
  write_bytes(dir + "/bitmap/77.png", png_of(Surface(8, 8, 0x00C0FE)));
  ASSERT_EQ(evaluate("(list (loadlibrary \"JUNK\") (loadlibrary \"FOLDER\"))"), "(JUNK.DLL FOLDER.DLL)\n");
  EXPECT_EQ(picture("p", 77, 0, 0), "p\n#<a Picture : p>\n");
  EXPECT_EQ(pixel(10, 10), 0x00C0FEu);
}

// The whole bitmap goes into the box, stretched: each 16 by 16 quarter of a
// 32 by 32 bitmap fills a quarter of 100 by 50, again after a repaint. The
// number is read as 16 bits unsigned: -1 is 65535.
TEST_F(PictureTest, APictureStretchesItsBitmapToItsBox) {
  Surface s(32, 32);
  const uint32_t kQuarters[] = {0xFF0000, 0x00FF00, 0x0000FF, 0x808000};
  for (int y = 0; y < 32; ++y)
    for (int x = 0; x < 32; ++x) s.row(y)[x] = kQuarters[(y / 16) * 2 + x / 16];
  res_add_bitmap(own, 65535, s);
  evaluate("(define p (send Picture 'make-instance 'name 'p 'partOf w 'pictureId -1 'left 20 'top 30 'width 100 'height 50))");
  evaluate("(send p 'draw)");
  auto check = [&] {
    const struct {
      int x, y, quarter;
    } kPoints[] = {{20, 30, 0},  {69, 54, 0}, {70, 30, 1},  {119, 54, 1},
                   {20, 55, 2},  {69, 79, 2}, {70, 55, 3},  {119, 79, 3}};
    for (const auto& p : kPoints) EXPECT_EQ(pixel(p.x, p.y), kQuarters[p.quarter]) << p.x << "," << p.y;
    EXPECT_EQ(pixel(120, 30), kWhite);
    EXPECT_EQ(pixel(20, 80), kWhite);
  };
  check();
  snapshot("picture_stretched.png");
  window_invalidate(hwnd("w"), nullptr, true);
  headless_pump();
  check();
}

// Every Picture of a number shares the module's one bitmap: 2000 of them
// make no bitmap of their own.
TEST_F(PictureTest, PicturesOfOneNumberShareOneHandle) {
  res_add_bitmap(own, 12, Surface(8, 8, 0x123456));
  int bitmaps = gdi_live_count(GDI_KIND_BITMAP);
  EXPECT_EQ(evaluate("(define ps (do ((i 0 (+ i 1)) (l () (cons (send Picture 'make-instance 'partOf w 'pictureId 12"
                     " 'left 0 'top 0 'width 5 'height 5) l))) ((= i 2000) l)))"
                     "(define d (getval (car ps) 'pictureData))"
                     "(do ((l ps (cdr l)) (n 0 (if (= d (getval (car l) 'pictureData)) n (+ n 1)))) ((null? l) n))"
                     "(integer? d)"),
            "ps\nd\n0\n#t\n");
  EXPECT_EQ(gdi_live_count(GDI_KIND_BITMAP), bitmaps);
}

// pictureData that is no bitmap's handle is refused at draw.
TEST_F(PictureTest, JunkInPictureDataIsAnInvalidIdentifier) {
  res_add_bitmap(own, 12, Surface(8, 8, 0x123456));
  picture("p", 12, 0, 0);
  uint32_t gone = gdi_bitmap_create(4, 4);
  gdi_object_delete(gone);
  const std::string kJunk[][2] = {{"0", "0"}, {"12345", "12345"}, {std::to_string(gone), std::to_string(gone)},
                                  {"'x", "x"}};
  for (const auto& [junk, printed] : kJunk) {
    SCOPED_TRACE(junk);
    int dcs = gdi_live_count(GDI_KIND_DC);
    EXPECT_EQ(evaluate("(setval p 'pictureData " + junk + ") (send p 'draw)"),
              printed + "\nERROR : #<a Picture : p> : Identificateur invalide : 12\n**ABORT**\n");
    EXPECT_EQ(gdi_live_count(GDI_KIND_DC), dcs);
  }
}

// An icon is 32 by 32 whatever it was given, keeps its size and place, is
// see-through outside its mask, and is looked up at every draw: a library
// loaded after a failed draw supplies it.
TEST_F(PictureTest, AnIconIsLookedUpAtEveryDrawAndShowsTheWindowThroughItsMask) {
  Surface image(32, 32, 0x0000FF), mask(32, 32, 0);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) mask.row(y)[x] = 0xFFFFFF;
  write_bytes(test_directory() + "/ICONS.DLL", res_packed_write({{RES_TYPE_ICON, 9, png_of(image, mask)}}));
  EXPECT_EQ(evaluate("(define i (send Icon 'make-instance 'partOf w 'pictureId 9 'left 40 'top 40 'width 100))"
                     "(list (getval i 'width) (getval i 'height))"
                     "(send i 'resize 10 10)"
                     "(list (getval i 'width) (getval i 'height) (getval i 'left) (getval i 'top))"),
            "i\n(32 32)\n#<a Icon : i>\n(32 32 40 40)\n");
  {
    WindowDc dc(hwnd("w"));
    gdi_fill_rect(dc.dc(), {0, 0, 200, 100}, gdi_stock_object(GRAY_BRUSH));
  }
  uint32_t grey = pixel(41, 41);
  for (int n = 0; n < 2; ++n)
    EXPECT_EQ(evaluate("(send i 'draw)"), "ERROR : #<a Icon : i> : Identificateur invalide : 9\n**ABORT**\n") << n;
  EXPECT_EQ(evaluate("(loadlibrary \"ICONS\") (send i 'draw)"), "ICONS.DLL\n#<a Icon : i>\n");
  snapshot("icon.png");
  EXPECT_EQ(pixel(41, 41), grey) << "the masked corner shows the window";
  EXPECT_EQ(pixel(60, 60), 0x0000FFu);
  EXPECT_EQ(pixel(71, 71), 0x0000FFu);
  EXPECT_EQ(pixel(72, 72), grey);
}

// Every number zubw's library refers to is in its own module, each in a
// colour of its own at (1, 1).
TEST_F(PictureTest, EveryShippedNumberLoadsFromZubwsModule) {
  zubw_resources_register(own);
  std::set<uint32_t> colours;
  for (const ZubresPicture& p : zubres_pictures()) {
    SCOPED_TRACE(p.id);
    if (p.type == RES_TYPE_BITMAP) {
      uint32_t h = picture_find_bitmap(p.id);
      ASSERT_NE(h, 0u);
      EXPECT_EQ(gdi_bitmap_surface(h)->at(1, 1), pixel_from_color(zubres_colour(p.id)));
    } else {
      EXPECT_NE(picture_find_icon(p.id), 0u);
    }
    EXPECT_TRUE(colours.insert(zubres_colour(p.id)).second);
  }
  const int kBitmaps[] = {1000, 2500, 2521, 2530, 2532, 3000, 3001, 3006, 3043, 5000, 5021};
  for (int id : kBitmaps) EXPECT_NE(picture_find_bitmap(static_cast<uint16_t>(id)), 0u) << id;
  for (int id : {1, 4, 2201, 2202}) EXPECT_NE(picture_find_icon(static_cast<uint16_t>(id)), 0u) << id;
  EXPECT_EQ(picture_find_bitmap(2522), 0u);
  EXPECT_EQ(picture_find_icon(5), 0u);
}

}  // namespace
