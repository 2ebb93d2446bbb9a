// The look of the controls: a window with each kind in each state, written
// as a PNG snapshot (to look at) and checked at the pixels that tell the
// states apart.
#include "ctl_fixture.h"

namespace wintest {

using ctl_look = CtlTest;

constexpr uint32_t kBlackPx = 0x00000000;
constexpr uint32_t kWhitePx = 0x00FFFFFF;
constexpr uint32_t kFacePx = 0x00C0C0C0;
constexpr uint32_t kShadowPx = 0x00808080;

TEST_F(ctl_look, EveryControlInEveryState) {
  Hwnd normal = control("BUTTON", "&Normal", BS_PUSHBUTTON, {10, 10, 100, 36}, 1);
  Hwnd def = control("BUTTON", "&Default", BS_DEFPUSHBUTTON, {110, 10, 200, 36}, 2);
  Hwnd pressed = control("BUTTON", "Pressed", BS_PUSHBUTTON, {210, 10, 300, 36}, 3);
  Hwnd focused = control("BUTTON", "Focused", BS_PUSHBUTTON, {310, 10, 400, 36}, 4);
  Hwnd off = control("BUTTON", "Disabled", BS_PUSHBUTTON | WS_DISABLED, {10, 46, 100, 72}, 5);
  Hwnd group = control("BUTTON", "&Group", BS_GROUPBOX, {10, 80, 200, 230}, 6);
  Hwnd c0 = control("BUTTON", "Check &box", BS_AUTOCHECKBOX, {20, 100, 190, 120}, 7);
  Hwnd c1 = control("BUTTON", "Checked", BS_AUTOCHECKBOX, {20, 122, 190, 142}, 8);
  Hwnd c2 = control("BUTTON", "Three-state", BS_AUTO3STATE, {20, 144, 190, 164}, 9);
  Hwnd r1 = control("BUTTON", "Radio on", BS_AUTORADIOBUTTON | WS_GROUP, {20, 166, 190, 186}, 10);
  Hwnd r0 = control("BUTTON", "Radio off", BS_AUTORADIOBUTTON, {20, 188, 190, 208}, 11);
  Hwnd c3 = control("BUTTON", "Disabled", BS_AUTOCHECKBOX | WS_DISABLED, {210, 100, 390, 120}, 12);
  Hwnd lt = control("BUTTON", "Left text", BS_AUTOCHECKBOX | BS_LEFTTEXT, {210, 122, 390, 142}, 13);
  control("STATIC", "Left &static text that wraps at a word", SS_LEFT, {210, 150, 390, 185}, 14);
  control("STATIC", "Centred", SS_CENTER, {210, 190, 390, 206}, 15);
  control("STATIC", "Right", SS_RIGHT, {210, 210, 390, 226}, 16);
  Hwnd grey = control("STATIC", "Disabled static", SS_LEFT | WS_DISABLED, {210, 230, 390, 246}, 17);
  Hwnd hbar = control("SCROLLBAR", "", SBS_HORZ, {10, 250, 200, 267}, 18);
  Hwnd vbar = control("SCROLLBAR", "", SBS_VERT, {370, 40, 387, 95}, 19);
  Hwnd list = control("LISTBOX", "", LBS_NOTIFY | WS_VSCROLL | WS_BORDER, {10, 275, 200, 340}, 20);
  for (const char* t : {"First line", "Second line", "Third line", "Fourth line", "Fifth line", "Sixth"})
    msg_send(list, LB_ADDSTRING, 0, reinterpret_cast<LParam>(t));
  msg_send(list, LB_SETCURSEL, 1);
  Hwnd list2 = control("LISTBOX", "", WS_VSCROLL | WS_BORDER | LBS_DISABLENOSCROLL, {210, 275, 390, 340}, 21);
  msg_send(list2, LB_ADDSTRING, 0, reinterpret_cast<LParam>("Fits"));
  scroll_set_pos(hbar, SB_CTL, 30, true);
  msg_send(c1, BM_SETCHECK, 1);
  msg_send(c2, BM_SETCHECK, 2);
  msg_send(c3, BM_SETCHECK, 1);
  msg_send(r1, BM_SETCHECK, 1);
  msg_send(lt, BM_SETCHECK, 1);
  msg_send(pressed, BM_SETSTATE, 1);
  window_set_focus(focused);
  headless_pump();
  ASSERT_TRUE(headless_snapshot(parent, ::testing::TempDir() + "ctl_look_controls.png"));
  Surface s = headless_capture(parent, true);

  // Push buttons: a frame without corners, a thicker one for the default.
  EXPECT_EQ(s.at(10, 10), kWhitePx);
  EXPECT_EQ(s.at(11, 10), kBlackPx);
  EXPECT_EQ(s.at(11, 11), kWhitePx);  // highlight inside a plain frame
  EXPECT_EQ(s.at(111, 11), kBlackPx);  // second line of the default's frame
  EXPECT_EQ(s.at(211, 11), kShadowPx);  // pressed: shadow above, no highlight
  EXPECT_EQ(s.at(98, 34), kShadowPx);   // not pressed: shadow below right
  EXPECT_EQ(s.at(298, 34), kFacePx);
  // The focused button has dots around its text; the plain one has none.
  auto dots = [&](Hwnd b) {
    Rect r = window_get_rect(b);
    Point o = window_screen_to_client(parent, Point{r.left, r.top});
    int n = 0;
    for (int x = o.x + 4; x < o.x + r.width() - 4; ++x)
      for (int y = o.y + 4; y < o.y + r.height() - 4; ++y) n += s.at(x, y) == 0x003F3F3Fu;  // the face inverted
    return n;
  };
  EXPECT_GT(dots(focused), 0);
  EXPECT_EQ(dots(normal), 0);
  // The list box: the selected line in the highlight colour, a bar.
  Rect lr = window_get_rect(list);
  Point lo = window_screen_to_client(parent, Point{lr.left, lr.top});
  TextMetrics tm;
  uint32_t dc = window_get_dc(list);
  gdi_text_metrics(dc, &tm);
  window_release_dc(list, dc);
  EXPECT_EQ(s.at(lo.x + 1, lo.y + 1 + tm.height + 1), 0x00000080u);
  EXPECT_EQ(s.at(lo.x + 1, lo.y + 1 + 1), 0x00FFFFFFu);
  EXPECT_NE(window_get_long(list, GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_NE(window_get_long(list2, GWL_STYLE) & WS_VSCROLL, 0);

  window_set_focus(list);
  headless_pump();
  ASSERT_TRUE(headless_snapshot(parent, ::testing::TempDir() + "ctl_look_list_focus.png"));
  (void)def, (void)off, (void)group, (void)c0, (void)r0, (void)vbar, (void)grey;
}

}  // namespace wintest
