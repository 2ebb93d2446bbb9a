// Handles: a stale or forged window handle is refused everywhere, and a
// window with its menus, contexts and drawing objects leaves no live object
// behind.
#include "win_fixture.h"

namespace wintest {

using win_handles = WinTest;

// Each call gets handles that name no window and must answer with its own failure value: false,
// zero or an empty rectangle.
TEST_F(win_handles, StaleAndForgedHandlesAreRefused) {
  Hwnd old = top();
  ASSERT_LT(old, 0x8000u) << "fits a signed 16-bit word";
  ASSERT_TRUE(window_destroy(old));
  // Takes over the slot just freed. If the generation were not compared, the old handle would now
  // reach this window.
  Hwnd reused = top();
  ASSERT_NE(reused, old) << "the slot is reused under a new generation";
  // One stale handle and three that were never given out: the largest that fits a signed 16-bit
  // word, one wider than 16 bits, and the one just below the broadcast value.
  for (Hwnd bad : {old, Hwnd{0x7FFF}, Hwnd{0x12345}, Hwnd{HWND_BROADCAST - 1}}) {
    SCOPED_TRACE(bad);
    EXPECT_FALSE(window_is(bad));
    EXPECT_FALSE(msg_post(bad, WM_USER, 0, 0));
    EXPECT_EQ(msg_send(bad, WM_GETTEXTLENGTH, 0, 0), 0);
    EXPECT_FALSE(window_set_text(bad, "x"));
    EXPECT_FALSE(window_move(bad, 0, 0, 10, 10, true));
    EXPECT_FALSE(window_show(bad, SW_SHOW));
    EXPECT_FALSE(window_invalidate(bad, nullptr, true));
    EXPECT_EQ(window_get_dc(bad), 0u);
    EXPECT_EQ(window_get_rect(bad), Rect{});
    EXPECT_EQ(window_set_focus(bad), 0u);
    EXPECT_EQ(timer_set(bad, 1, 10), 0);
    EXPECT_FALSE(caret_create(bad, 0, 1, 1));
    // A bad parent makes the creation fail; the child does not become a window without a parent.
    EXPECT_EQ(window_create("TestWin", "", WS_CHILD, 0, 0, 1, 1, bad), 0u);
    EXPECT_EQ(msg_dispatch(Msg{bad, WM_USER, 0, 0, 0, {}}), 0);
  }
  // The window in the reused slot has survived the calls made with the old handle, and the refused
  // creations have left no window behind.
  EXPECT_TRUE(window_is(reused));
  EXPECT_EQ(window_live_count(), 1);
}

TEST_F(win_handles, LiveCountsReturnToZero) {
  // The counts are compared with these starting values, so objects the window system keeps for
  // itself do not disturb the result.
  int dcs = gdi_live_count(GDI_KIND_DC), pens = gdi_live_count(GDI_KIND_PEN);
  int brushes = gdi_live_count(GDI_KIND_BRUSH), fonts = gdi_live_count(GDI_KIND_FONT);
  int menus = menu_live_count(), windows = window_live_count();
  {
    uint32_t bar = menu_create();
    uint32_t popup = menu_create_popup();
    menu_append(popup, MF_STRING, 1, "&Un");
    menu_append(bar, MF_POPUP, popup, "&Fichier");
    Hwnd h = top();
    // The popup hangs from the bar and the bar from the window, so destroying the window has to
    // free both.
    window_set_menu(h, bar);
    // The result is not needed; the call makes sure that the window has a system menu to give up.
    window_get_system_menu(h, false);
    Hwnd c = child(h, {0, 0, 50, 50});
    headless_pump();
    uint32_t pen = gdi_pen_create(PS_DOT, 1, rgb(1, 2, 3));
    uint32_t brush = gdi_brush_create_solid(rgb(4, 5, 6));
    LogFont lf;
    lf.height = 20;
    uint32_t font = gdi_font_create(lf);
    uint32_t dc = window_get_dc(c);
    uint32_t kept = window_get_dc(h);  // never released by the program
    uint32_t old_pen = gdi_select_object(dc, pen);
    uint32_t old_brush = gdi_select_object(dc, brush);
    uint32_t old_font = gdi_select_object(dc, font);
    gdi_rectangle(dc, Rect{1, 1, 40, 40});
    gdi_text_out(dc, 2, 2, "abc", 3);
    // The previous objects go back in before the context is released, so that the pen, brush and
    // font are selected nowhere when they are deleted.
    gdi_select_object(dc, old_pen);
    gdi_select_object(dc, old_brush);
    gdi_select_object(dc, old_font);
    window_release_dc(c, dc);
    ASSERT_NE(kept, 0u);
    // Shows that the counters do rise while the objects exist; without this, the equal counts at
    // the end would prove little.
    EXPECT_GT(gdi_live_count(GDI_KIND_DC), dcs);
    EXPECT_GT(menu_live_count(), menus);
    ASSERT_TRUE(window_destroy(h));
    // Drawing objects do not belong to the window. They outlive it, and the program deletes them
    // itself.
    EXPECT_TRUE(gdi_object_delete(pen));
    EXPECT_TRUE(gdi_object_delete(brush));
    EXPECT_TRUE(gdi_object_delete(font));
  }
  EXPECT_EQ(window_live_count(), windows);
  EXPECT_EQ(menu_live_count(), menus) << "the menu bar and system menu went with the window";
  EXPECT_EQ(gdi_live_count(GDI_KIND_DC), dcs) << "the context it kept was released";
  EXPECT_EQ(gdi_live_count(GDI_KIND_PEN), pens);
  EXPECT_EQ(gdi_live_count(GDI_KIND_BRUSH), brushes);
  EXPECT_EQ(gdi_live_count(GDI_KIND_FONT), fonts);
}

}  // namespace wintest
