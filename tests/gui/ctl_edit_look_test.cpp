// What an edit control shows: the text in the system font on the window
// colour, the selection in the highlight colours, the caret where the
// selection ends, the selection hidden without the focus unless
// ES_NOHIDESEL, and both bars. Snapshots are written to look at.
#include "edit_fixture.h"

namespace wintest {

using ctl_edit_look = EditTest;

TEST_F(ctl_edit_look, SelectionAndCaretAtTheirPixels) {
  Hwnd h = control("EDIT", "abc def\r\nsecond", ES_MULTILINE | WS_BORDER, {10, 10, 210, 80}, 1);
  window_set_focus(h);
  msg_send(h, EM_SETSEL, 0, make_lparam(4, 7));
  headless_pump();
  Surface s = headless_capture(h, true);
  int lh = line_height(), x0 = 1 + width_of("abc "), x1 = 1 + width_of("abc def");
  // The highlight covers "def" on the first line and nothing else.
  Rect sel{x0, 0, x1, lh};
  int hl = count_px(s, sel, px(COLOR_HIGHLIGHT));
  EXPECT_GT(hl, sel.width() * lh / 2);
  EXPECT_GT(count_px(s, sel, px(COLOR_HIGHLIGHTTEXT)), 0);  // the glyphs
  EXPECT_EQ(hl + count_px(s, sel, px(COLOR_HIGHLIGHTTEXT)), sel.width() * lh - (s.at(x1 - 1, 0) == px(COLOR_HIGHLIGHT) ? 0 : lh));
  EXPECT_EQ(count_px(s, Rect{0, 0, x0, s.height}, px(COLOR_HIGHLIGHT)), 0);
  EXPECT_EQ(count_px(s, Rect{x1 + 1, 0, s.width, s.height}, px(COLOR_HIGHLIGHT)), 0);
  EXPECT_EQ(count_px(s, Rect{0, lh, s.width, s.height}, px(COLOR_HIGHLIGHT)), 0);
  EXPECT_GT(count_px(s, Rect{1, 0, x0, lh}, px(COLOR_WINDOWTEXT)), 0);  // "abc " in black
  // The caret stands at the selection's end, a line high.
  EXPECT_EQ(caret_owner(), h);
  EXPECT_EQ(caret_get_pos(), (Point{x1, 0}));
  // An empty selection at the start of the second line: the caret is the
  // one inverted column on the window colour there.
  msg_send(h, EM_SETSEL, 0, make_lparam(9, 9));
  headless_pump();
  EXPECT_EQ(caret_get_pos(), (Point{1, lh}));
  s = headless_capture(h, true);
  EXPECT_EQ(s.at(1, 2 * lh - 1), px(COLOR_WINDOWTEXT));
  EXPECT_EQ(s.at(0, 2 * lh - 1), px(COLOR_WINDOW));
  EXPECT_EQ(count_px(s, s.bounds(), px(COLOR_HIGHLIGHT)), 0);
}

TEST_F(ctl_edit_look, TheSelectionHidesWithoutTheFocusUnlessNoHideSel) {
  Hwnd plain = control("EDIT", "hidden when away", ES_MULTILINE | WS_BORDER, {10, 10, 200, 40}, 1);
  Hwnd keep = control("EDIT", "kept when away", ES_MULTILINE | ES_NOHIDESEL | WS_BORDER, {10, 50, 200, 80}, 2);
  msg_send(plain, EM_SETSEL, 0, make_lparam(0, 6));
  msg_send(keep, EM_SETSEL, 0, make_lparam(0, 4));
  window_set_focus(plain);
  headless_pump();
  uint32_t hl = px(COLOR_HIGHLIGHT);
  EXPECT_GT(count_px(headless_capture(plain, true), Rect{0, 0, 100, 10}, hl), 0);
  EXPECT_GT(count_px(headless_capture(keep, true), Rect{0, 0, 100, 10}, hl), 0);
  window_set_focus(parent);
  headless_pump();
  Surface a = headless_capture(plain, true), b = headless_capture(keep, true);
  EXPECT_EQ(count_px(a, a.bounds(), hl), 0);
  EXPECT_GT(count_px(b, b.bounds(), hl), 0);
  EXPECT_NE(caret_owner(), plain);
}

TEST_F(ctl_edit_look, EnChangeComesOnceTheScreenShowsTheChange) {
  Hwnd h = control("EDIT", "", ES_MULTILINE | WS_BORDER, {10, 10, 200, 40}, 1);
  window_set_focus(h);
  headless_pump();
  int ink_update = -1, ink_change = -1;
  on_notice = [&](const Notice& n) {
    Surface s = headless_capture(h, true);
    if (n.hi == EN_UPDATE) ink_update = count_px(s, s.bounds(), px(COLOR_WINDOWTEXT));
    if (n.hi == EN_CHANGE) ink_change = count_px(s, s.bounds(), px(COLOR_WINDOWTEXT));
  };
  msg_send(h, WM_CHAR, 'W', 1);
  EXPECT_GE(ink_update, 0);
  EXPECT_GT(ink_change, ink_update + 5);  // the W's strokes
  // A selection made then is shown at once, before the loop runs again.
  int lit = -1;
  on_notice = [&](const Notice& n) {
    if (n.hi != EN_CHANGE) return;
    msg_send(h, EM_SETSEL, 0, make_lparam(0, 1));
    Surface s = headless_capture(h, true);
    lit = count_px(s, s.bounds(), px(COLOR_HIGHLIGHT));
    msg_send(h, EM_SETSEL, 0, make_lparam(2, 2));
  };
  msg_send(h, WM_CHAR, ')', 1);
  EXPECT_GT(lit, 20);
  Surface s = headless_capture(h, true);
  EXPECT_EQ(count_px(s, s.bounds(), px(COLOR_HIGHLIGHT)), 0);
}

TEST_F(ctl_edit_look, TheParentChoosesTheColours) {
  uint32_t yellow = gdi_brush_create_solid(rgb(255, 255, 0));
  int asked = 0;
  extra = [&](uint32_t msg, WParam wp, LParam lp, LResult* r) {
    if (msg != WM_CTLCOLOR || lparam_hi(lp) != CTLCOLOR_EDIT) return false;
    ++asked;
    gdi_set_text_color(static_cast<uint32_t>(wp), rgb(255, 0, 0));
    *r = static_cast<LResult>(yellow);
    return true;
  };
  Hwnd h = control("EDIT", "MMM", ES_MULTILINE, {10, 10, 200, 40}, 1);
  headless_pump();
  EXPECT_GT(asked, 0);
  Surface s = headless_capture(h, true);
  EXPECT_EQ(s.at(150, 20), 0x00FFFF00u);
  EXPECT_GT(count_px(s, s.bounds(), 0x00FF0000u), 10);
  EXPECT_EQ(count_px(s, s.bounds(), px(COLOR_WINDOWTEXT)), 0);
  window_destroy(h);
  extra = nullptr;
  gdi_object_delete(yellow);
}

TEST_F(ctl_edit_look, SnapshotsWithBothBarsFocusedAndNot) {
  Hwnd h = control("EDIT", "", ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL | WS_BORDER | WS_VSCROLL | WS_HSCROLL,
                   {10, 10, 330, 200}, 1);
  Hwnd other = control("EDIT", "Single line, not focused", ES_AUTOHSCROLL | WS_BORDER, {10, 215, 330, 235}, 2);
  std::string t = "(define (square x)\r\n\t(* x x))\r\n\r\nCaf\xE9 cr\xE8me br\xFBl\xE9\x65 \x80 10\r\n";
  for (int i = 1; i <= 30; ++i) t += "Line " + std::to_string(i) + " of a text long enough to need the bar across\r\n";
  window_set_text(h, t);
  window_set_focus(h);
  msg_send(h, EM_SETSEL, 0, make_lparam(9, 40));
  headless_pump();
  ASSERT_TRUE(headless_snapshot(parent, ::testing::TempDir() + "ctl_edit_focused.png"));
  Surface s = headless_capture(h, true);
  EXPECT_GT(count_px(s, s.bounds(), px(COLOR_HIGHLIGHT)), 100);
  int lo = 0, hi = 0;
  ASSERT_TRUE(scroll_get_range(h, SB_HORZ, &lo, &hi));
  EXPECT_GT(hi, 0);
  ASSERT_TRUE(scroll_get_range(h, SB_VERT, &lo, &hi));
  EXPECT_GT(hi, 0);
  window_set_focus(other);
  headless_pump();
  ASSERT_TRUE(headless_snapshot(parent, ::testing::TempDir() + "ctl_edit_unfocused.png"));
  s = headless_capture(h, true);
  EXPECT_EQ(count_px(s, s.bounds(), px(COLOR_HIGHLIGHT)), 0);
}

}  // namespace wintest
