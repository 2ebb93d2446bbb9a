// The title window: its bands for each screen height, the logo through its
// mask, the eyes over one movement, its three commands and nothing else,
// the notes viewer and what closing gives back.
#include <chrono>
#include <thread>

#include "setup/engine/texts.h"
#include "tests/setup/windows_fixture.h"

using namespace plat;

namespace {

// The base fixture opens a 640x480 screen before each test, so only tests that need another size
// or a clean restart call start themselves.
class TitleTest : public WindowsTest {
 protected:
  // Counted from the top, red falls by one and blue rises by two per band, each cut to 8 bits.
  // With base 7, band 0 is (130, 0, 7) and band 119 is (11, 0, 245).
  uint32_t band_colour(int i, int base) { return rgb_of((130 - i) & 255, 0, (2 * i + base) & 255); }
  // Ticks of the eyes' timer until `tick` reads n.
  void run_to_tick(TitleWindow* t, int n) {
    // A lower n is reached by going round through 0. The guard of 100 steps turns a timer that
    // never fires into a failed assertion instead of an endless loop.
    for (int guard = 0; t->tick != n && guard < 100; ++guard) {
      headless_clock_advance(kEyesTimerMs);
      headless_pump();
    }
    ASSERT_EQ(t->tick, n);
  }
  // Whether the eyes' place shows that picture.
  bool eyes_show(TitleWindow* t, int picture) {
    Surface screen = headless_capture(t->HWindow);
    const Surface* eyes = gdi_bitmap_surface(t->eyesBitmaps[picture - 1]);
    // The logo is centred across the screen and sits 75 pixels above the middle; the eyes are
    // placed from its top left corner.
    int x0 = (screen.width - kLogoWidth) / 2 + kEyesX, y0 = (screen.height - kLogoHeight) / 2 - 75 + kEyesY;
    for (int y = 0; y < eyes->height; ++y)
      for (int x = 0; x < eyes->width; ++x)
        if (screen.at(x0 + x, y0 + y) != eyes->at(x, y)) return false;
    return true;
  }
  std::string recorder() {
    std::string script = path("viewer.sh");
    // The script writes its own path and then each argument on a line of its own. The redirection
    // empties the log first, so it holds the latest run only.
    write_file(script, "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > \"" + path("viewer.log") + "\"\n");
    chmod(script.c_str(), 0755);
    return script;
  }
};

TEST_F(TitleTest, BandsForEachScreenHeight) {
  struct Case {
    int w, h, bands, band, base;
  };
  // The band height is the screen height divided by the number of bands, rounded down: 480 / 120 =
  // 4, 768 / 128 = 6, and 1080 / 128 = 8 with 56 rows left over.
  const Case cases[] = {{640, 480, 120, 4, 7}, {800, 600, 120, 5, 7}, {1024, 768, 128, 6, 0}, {1920, 1080, 128, 8, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.h);
    start(c.w, c.h);
    TitleWindow* t = open_title();
    Hwnd h = t->HWindow;
    EXPECT_EQ(window_get_rect(h), (Rect{0, 0, c.w, c.h}));
    EXPECT_EQ(pixel(h, 5, 0), band_colour(0, c.base));
    EXPECT_EQ(pixel(h, 5, c.band - 1), band_colour(0, c.base));
    EXPECT_EQ(pixel(h, 5, c.band), band_colour(1, c.base));
    EXPECT_EQ(pixel(h, 5, c.bands * c.band - 1), band_colour(c.bands - 1, c.base));
    // Only 1920x1080 gets here. Row 1024 is the first below the bands: when the window colour
    // isn't black it must match the bottom row, otherwise it must be 0.
    if (c.bands * c.band < c.h) {
      EXPECT_EQ(c.h - c.bands * c.band, 56);
      EXPECT_EQ(pixel(h, 5, c.bands * c.band), gdi_sys_color(COLOR_WINDOW) & 0xFFFFFF ? pixel(h, 5, c.h - 1) : 0u);
      EXPECT_NE(pixel(h, 5, c.bands * c.band), band_colour(c.bands, c.base)) << "rows below keep the background";
    }
    if (c.h == 480) snapshot(h, "setup_title_640x480.png");
    if (c.h == 768) snapshot(h, "setup_title_1024x768.png");
  }
}

TEST_F(TitleTest, EachBandsColourAt640x480AndTheLogoInItsShape) {
  TitleWindow* t = open_title();
  Hwnd h = t->HWindow;
  // Texts cross some rows: each band's colour fills a good part of its row.
  Surface shot = headless_capture(h, true);
  for (int i = 0; i < 120; ++i) {
    int same = 0;
    for (int x = 0; x < 640; ++x) same += shot.at(x, 4 * i + 1) == band_colour(i, 7);
    ASSERT_GT(same, 100) << i;
  }
  // These two colours are written out, so a slip in band_colour can't hide itself. Row 477 belongs
  // to band 477 / 4 = 119.
  EXPECT_EQ(pixel(h, 5, 1), rgb_of(130, 0, 7));
  EXPECT_EQ(pixel(h, 5, 477), rgb_of(11, 0, 245));
  int x0 = (640 - kLogoWidth) / 2, y0 = (480 - kLogoHeight) / 2 - 75;
  EXPECT_EQ(pixel(h, x0 + 40, y0 + 85), kFaceColour) << "inside the shape: the logo";
  EXPECT_EQ(pixel(h, x0 + 5, y0 + 100), band_colour((y0 + 100) / 4, 7)) << "outside: the bands";
  EXPECT_TRUE(eyes_show(t, 1));
  // The bar stands under the middle, its buttons in one row showing frame 0.
  Rect bar = window_get_rect(t->bar->HWindow);
  EXPECT_EQ(bar, (Rect{245, 300, 395, 350}));
  int ids[] = {CMD_NOTES, CMD_INSTALL, CMD_QUIT};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(t->bar->IdAt(i), ids[i]);
    Rect r = window_get_rect(t->bar->slots[i].button->HWindow);
    EXPECT_EQ(r.left - bar.left - 1, 50 * i);
    EXPECT_EQ(pixel(t->bar->slots[i].button->HWindow, 3, 3), picture_frame_colour(ids[i], FRAME_NORMAL)) << i;
  }
}

TEST_F(TitleTest, EyesMoveForOneAndAHalfSecondsEveryFive) {
  TitleWindow* t = open_title();
  EXPECT_EQ(t->tick, 0);
  run_to_tick(t, 3);
  EXPECT_TRUE(eyes_show(t, 2));
  run_to_tick(t, 6);
  EXPECT_TRUE(eyes_show(t, 3));
  run_to_tick(t, 7);
  EXPECT_TRUE(eyes_show(t, 4));
  run_to_tick(t, 8);
  EXPECT_TRUE(eyes_show(t, 3));
  run_to_tick(t, 14);
  EXPECT_TRUE(eyes_show(t, 1));
  run_to_tick(t, 20);
  EXPECT_TRUE(eyes_show(t, 1)) << "nothing drawn between movements";
  run_to_tick(t, 49);
  // A fresh window has tick 0 as well but still shows picture 1, while coming round to 0 draws the
  // first picture of the movement, 2.
  run_to_tick(t, 0);
  EXPECT_TRUE(eyes_show(t, 2)) << "the next movement";
  // The index is the tick: picture 3 at 6, 4 at 7, 3 again at 8, and 1 at 14, which ends the
  // movement.
  const int expected[kEyesTicks] = {2, 2, 2, 2, 2, 2, 3, 4, 3, 2, 2, 2, 2, 2, 1};
  for (int i = 0; i < kEyesTicks; ++i) EXPECT_EQ(title_eyes_picture(i), expected[i]) << i;
}

TEST_F(TitleTest, OnlyCommandsAct) {
  TitleWindow* t = open_title();
  Hwnd h = t->HWindow;
  for (WParam wp : {WParam{201}, WParam{202}, WParam{203}}) {
    msg_send(h, WM_KEYDOWN, wp, 0);
    msg_send(h, WM_CHAR, wp, 0);
    msg_send(h, WM_USER + 5, wp, 0);
  }
  headless_pump();
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(boxes.empty());
  EXPECT_TRUE(window_is(h));
  EXPECT_TRUE(t->viewers().empty());
}

TEST_F(TitleTest, NotesOpenInTheViewerReapedAtTheTicks) {
  write_file(path("dist/lisezmoi.txt"), "notes");
  setenv("VELMORA_VIEWER", recorder().c_str(), 1);
  TitleWindow* t = open_title();
  click(t->bar->slots[0].button->HWindow);
  ASSERT_EQ(t->viewers().size(), 1u);
  EXPECT_TRUE(boxes.empty());
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The viewer is a real process that needs real time to end, while it is reaped on ticks of the
  // headless clock, so the loop moves both. Once the list is empty the script has ended and its
  // log is complete.
  while (!t->viewers().empty() && std::chrono::steady_clock::now() < deadline) {
    headless_clock_advance(kEyesTimerMs);
    headless_pump();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(t->viewers().empty());
  EXPECT_EQ(read_file(path("viewer.log")), path("viewer.sh") + "\n" + path("dist/lisezmoi.txt") + "\n");
  unsetenv("VELMORA_VIEWER");
}

TEST_F(TitleTest, NotesThatCannotOpenShowABox) {
  struct Case {
    const char* viewer;
    bool notes;
  };
  for (Case c : {Case{"/nonexistent/viewer", true}, Case{nullptr, false}}) {
    // Restarting empties boxes, so the count of one below belongs to this case alone.
    start(640, 480);
    if (c.notes) write_file(path("dist/lisezmoi.txt"), "notes");
    if (c.viewer) setenv("VELMORA_VIEWER", c.viewer, 1);
    if (!c.viewer) setenv("VELMORA_VIEWER", recorder().c_str(), 1);
    // The first case left its notes in the folder, which start does not clear.
    if (!c.notes) fs::remove(path("dist/lisezmoi.txt"));
    TitleWindow* t = open_title();
    click(t->bar->slots[0].button->HWindow);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Impossible d'ouvrir lisezmoi.txt");
    EXPECT_EQ(boxes[0].caption, "Erreur");
    EXPECT_EQ(boxes[0].style & 0xF0, unsigned{MB_ICONWARNING});
    EXPECT_TRUE(t->viewers().empty());
    unsetenv("VELMORA_VIEWER");
  }
}

TEST_F(TitleTest, QuitClosesAndGivesEverythingBack) {
  // Counted before the window exists; each kind must be back at its number once the window is
  // closed.
  int windows = window_live_count(), bitmaps = gdi_live_count(GDI_KIND_BITMAP);
  int fonts = gdi_live_count(GDI_KIND_FONT), brushes = gdi_live_count(GDI_KIND_BRUSH);
  int dcs = gdi_live_count(GDI_KIND_DC);
  TitleWindow* t = open_title();
  // The six pictures and three faces are the module's, shared: not counted.
  EXPECT_EQ(gdi_live_count(GDI_KIND_BITMAP), bitmaps);
  // A hint open too, on the way out.
  Point c = centre(t->bar->slots[2].button->HWindow);
  headless_mouse_move(c);
  headless_click(c, 1);
  headless_pump();
  click(t->bar->slots[2].button->HWindow);
  EXPECT_EQ(app->MainWindow, nullptr);
  Msg m;
  // Closing the main window must also end the message loop; PM_NOREMOVE looks at the quit message
  // without taking it.
  EXPECT_TRUE(msg_peek(&m, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE));
  EXPECT_EQ(window_live_count(), windows);
  EXPECT_EQ(gdi_live_count(GDI_KIND_BITMAP), bitmaps);
  EXPECT_EQ(gdi_live_count(GDI_KIND_FONT), fonts);
  EXPECT_EQ(gdi_live_count(GDI_KIND_BRUSH), brushes);
  EXPECT_EQ(gdi_live_count(GDI_KIND_DC), dcs);
}

}  // namespace
