// The headless backend's own promises: modal loops need a responder, beeps
// are recorded, snapshots are the framebuffer's pixels, the screen shows
// the windows stacked.
#include <cstdio>

#include "win_fixture.h"

namespace wintest {

using win_headless = WinTest;

// With nobody to answer, a modal loop would wait forever, so beginning one throws. With a
// responder set, the same call hands it the dialog's handle and returns.
TEST_F(win_headless, ModalLoopWithoutResponderFailsInsteadOfHanging) {
  Hwnd h = top();
  EXPECT_THROW(window_modal_begin(h), PlatformStall);
  Hwnd seen = 0;
  headless_set_modal_responder([&](Hwnd dialog) {
    seen = dialog;
    msg_post(dialog, WM_COMMAND, 1, 0);  // "OK"
  });
  window_modal_begin(h);
  EXPECT_EQ(seen, h);
  Msg m;
  // The responder's answer was posted, not dispatched, so it is still in the queue and this
  // filtered get finds it without waiting.
  ASSERT_TRUE(msg_get(&m, h, WM_COMMAND, WM_COMMAND));
  EXPECT_EQ(m.wparam, 1u);
}

TEST_F(win_headless, BeepsAreRecordedInOrder) {
  message_beep(MB_ICONASTERISK);
  message_beep(0);
  // A beep of type 0 is an entry of its own, not an empty record.
  EXPECT_EQ(headless_beeps(), (std::vector<unsigned>{MB_ICONASTERISK, 0}));
  headless_clear_records();
  EXPECT_TRUE(headless_beeps().empty());
}

// Sets one pixel, writes the client area to a file, reads it back and compares it with a direct
// capture. The client area is 228 - 100 = 128 by 148 - 100 = 48.
TEST_F(win_headless, SnapshotWritesTheWindowsPixels) {
  Hwnd h = top({100, 100, 228, 148});
  // Paints the background first; done later, it would wipe out the pixel set below.
  headless_pump();
  uint32_t dc = window_get_dc(h);
  gdi_set_pixel(dc, 10, 20, rgb(1, 2, 3));
  window_release_dc(h, dc);
  std::string path = ::testing::TempDir() + "win_headless_snapshot.png";
  ASSERT_EQ(window_get_client_rect(h), (Rect{0, 0, 128, 48}));
  ASSERT_TRUE(headless_snapshot(h, path, true));
  Surface back;
  ASSERT_TRUE(png_read_surface(path, &back));
  // Removed as soon as it is read, so that a failing assertion further down leaves no file behind.
  std::remove(path.c_str());
  Surface direct = headless_capture(h, true);
  ASSERT_EQ(back.width, 128);
  ASSERT_EQ(back.height, 48);
  EXPECT_EQ(back.pixels, direct.pixels);
  EXPECT_EQ(back.at(10, 20), pixel_from_color(rgb(1, 2, 3)));
  EXPECT_EQ(headless_capture(h).width, window_get_rect(h).width()) << "with its frame";
  // Made smaller than the window manager allows: framebuffer and frame agree.
  Hwnd small = top({0, 0, 10, 10});
  EXPECT_EQ(headless_capture(small).width, system_metric(SM_CXMINTRACK));
}

TEST_F(win_headless, ScreenStacksTheWindowsFrontOnTop) {
  WndClass wc;
  wc.proc = test_proc;
  wc.class_name = "Black";
  wc.background = gdi_stock_object(BLACK_BRUSH);
  ASSERT_NE(wclass_register(wc), 0);
  Hwnd back = top({100, 100, 300, 300});
  // A popup without a caption or border, so its whole square from 200 to 250 is black. Point (210,
  // 210) lies in both windows, (150, 150) in the back one alone and (5, 5) in neither.
  Hwnd front = window_create("Black", "", WS_POPUP | WS_VISIBLE, 200, 200, 50, 50);
  headless_pump();
  Surface scr = headless_screen();
  ASSERT_EQ(scr.width, 1024);
  ASSERT_EQ(scr.height, 768);
  EXPECT_EQ(scr.at(210, 210), 0x000000u);
  EXPECT_EQ(scr.at(150, 150), pixel_from_color(gdi_sys_color(COLOR_WINDOW)));
  EXPECT_EQ(scr.at(5, 5), pixel_from_color(gdi_sys_color(COLOR_BACKGROUND)));
  window_set_active(back);
  // Taken without a pump in between: the new stacking order shows at once.
  scr = headless_screen();
  EXPECT_EQ(scr.at(210, 210), pixel_from_color(gdi_sys_color(COLOR_WINDOW))) << "activated: in front";
  (void)front;
}

}  // namespace wintest
