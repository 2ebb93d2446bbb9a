// List boxes: a press selects at once, a double click is LBN_DBLCLK, the
// keys move the selection, the LB_* messages answer LB_ERR for what is not
// there, and the bar appears only when the lines do not fit.
#include <cstring>

#include "ctl_fixture.h"

namespace wintest {

// Fixture for the list box tests. It finds lines by measuring the list's font, so presses land in
// the middle of a line whatever the font's size, and the parent it inherits records what the list
// sends.
class ctl_listbox : public CtlTest {
 protected:
  // Adds the items in the order given, through the same message a program would use, then pumps so
  // that creation and painting are done before a test presses anything. The id 40 is what the
  // recorded notices carry.
  Hwnd make(uint32_t style, std::initializer_list<const char*> items, Rect r = {10, 10, 160, 110}) {
    Hwnd lb = control("LISTBOX", "", style, r, 40);
    for (const char* s : items) msg_send(lb, LB_ADDSTRING, 0, reinterpret_cast<LParam>(s));
    headless_pump();
    return lb;
  }
  // Measures SYSTEM_FONT in the list's own device context and gives the context back before
  // returning. The points and page sizes below hold only while the list draws in that font with no
  // extra spacing.
  static int line_height(Hwnd lb) {
    uint32_t dc = window_get_dc(lb);
    gdi_select_object(dc, gdi_stock_object(SYSTEM_FONT));
    TextMetrics tm;
    gdi_text_metrics(dc, &tm);
    window_release_dc(lb, dc);
    return tm.height;
  }
  // The screen point on line i (counted from the top line shown).
  static Point line(Hwnd lb, int i) { return at(lb, 20, i * line_height(lb) + line_height(lb) / 2); }
  // LB_GETTEXT is given no buffer size, so items read through here must stay under 64 bytes with
  // their terminator. A refusal comes back as a visible "<err>" and not as an empty string, which
  // could pass for a real item.
  std::string text(Hwnd lb, int i) {
    char buf[64] = {};
    if (msg_send(lb, LB_GETTEXT, static_cast<WParam>(i), reinterpret_cast<LParam>(buf)) == LB_ERR) return "<err>";
    return buf;
  }
};

TEST_F(ctl_listbox, APressSelectsAtOnceAndADoubleClickNotifies) {
  Hwnd lb = make(LBS_NOTIFY | WS_VSCROLL | WS_BORDER, {"alpha", "beta", "gamma"});
  // Only the press is sent, so the selection and the capture checked next belong to a button that
  // is still down.
  headless_mouse_down(line(lb, 1));
  headless_pump();
  EXPECT_EQ(msg_send(lb, LB_GETCURSEL), 1);  // before the button comes up
  EXPECT_EQ(window_get_capture(), lb);
  ASSERT_EQ(commands(LBN_SELCHANGE).size(), 1u);
  // For WM_COMMAND the low word holds the list's handle and the high word the notification code.
  EXPECT_EQ(commands(LBN_SELCHANGE)[0], (Notice{WM_COMMAND, 40, static_cast<uint16_t>(lb), LBN_SELCHANGE}));
  // A drag moves the selection.
  headless_mouse_move(line(lb, 2));
  headless_mouse_up(line(lb, 2));
  headless_pump();
  EXPECT_EQ(msg_send(lb, LB_GETCURSEL), 2);
  EXPECT_EQ(window_get_capture(), 0u);
  headless_double_click(line(lb, 0));
  headless_pump();
  EXPECT_EQ(msg_send(lb, LB_GETCURSEL), 0);
  EXPECT_EQ(commands(LBN_DBLCLK).size(), 1u);
  EXPECT_EQ(commands(LBN_SELCHANGE).size(), 3u);  // 1, 2, then 0 at the first click
  EXPECT_EQ(window_get_focus(), lb);
  // The first press took the focus and the later clicks found it already there, so it is announced
  // once.
  EXPECT_EQ(commands(LBN_SETFOCUS).size(), 1u);
}

TEST_F(ctl_listbox, WithoutNotifyNothingIsSentButTheSelectionMoves) {
  Hwnd lb = make(0, {"a", "b"});
  // The double click would bring focus, selection and double-click notices from a list with
  // LBS_NOTIFY; here the recorder must stay empty.
  headless_double_click(line(lb, 1));
  headless_pump();
  EXPECT_EQ(msg_send(lb, LB_GETCURSEL), 1);
  EXPECT_TRUE(notices.empty());
}

TEST_F(ctl_listbox, MessagesAnswerTheirTableAndLbErrForWhatIsNotThere) {
  Hwnd lb = make(0, {"one", "two", "three"});
  char buf[16];
  auto lp = [](const char* s) { return reinterpret_cast<LParam>(s); };
  struct Row {
    const char* name;
    uint32_t msg;
    WParam wp;
    LParam lp;
    LResult want;
  } rows[] = {
      {"count", LB_GETCOUNT, 0, 0, 3},
      {"nothing selected", LB_GETCURSEL, 0, 0, LB_ERR},
      {"text length", LB_GETTEXTLEN, 2, 0, 5},
      {"text length past the end", LB_GETTEXTLEN, 3, 0, LB_ERR},
      {"text of -1", LB_GETTEXT, 0xFFFF, reinterpret_cast<LParam>(buf), LB_ERR},
      {"insert at 1", LB_INSERTSTRING, 1, lp("one and a half"), 1},
      {"insert at -1 appends", LB_INSERTSTRING, 0xFFFF, lp("four"), 4},
      {"insert past the end", LB_INSERTSTRING, 9, lp("x"), LB_ERR},
      {"find by prefix, any case", LB_FINDSTRING, 0xFFFF, lp("TH"), 3},
      {"find wraps after the start", LB_FINDSTRING, 1, lp("one"), 0},
      {"find nothing", LB_FINDSTRING, 0xFFFF, lp("zz"), LB_ERR},
      {"select past the end", LB_SETCURSEL, 7, 0, LB_ERR},
      {"select 2", LB_SETCURSEL, 2, 0, 2},
      {"select by prefix", LB_SELECTSTRING, 0xFFFF, lp("fo"), 4},
      {"selected now", LB_GETCURSEL, 0, 0, 4},
      {"delete before the selection", LB_DELETESTRING, 0, 0, 4},
      {"selection follows", LB_GETCURSEL, 0, 0, 3},
      {"delete past the end", LB_DELETESTRING, 4, 0, LB_ERR},
      {"delete the selected", LB_DELETESTRING, 3, 0, 3},
      {"selection gone", LB_GETCURSEL, 0, 0, LB_ERR},
      {"top line", LB_GETTOPINDEX, 0, 0, 0},
      {"reset", LB_RESETCONTENT, 0, 0, 0},
      {"empty", LB_GETCOUNT, 0, 0, 0},
      {"find in an empty list", LB_FINDSTRING, 0xFFFF, lp(""), LB_ERR},
  };
  for (const Row& r : rows) EXPECT_EQ(msg_send(lb, r.msg, r.wp, r.lp), r.want) << r.name;
  EXPECT_TRUE(notices.empty());  // messages change the selection without telling
}

TEST_F(ctl_listbox, SortedListsKeepTheirOrderWhateverTheCase) {
  // Items are added unsorted, so the index each ends at comes from the list: "pear" goes in first
  // and ends at 3.
  Hwnd lb = make(LBS_SORT, {"pear", "Apple", "fig", "banana"});
  std::vector<std::string> got;
  for (int i = 0; i < 4; ++i) got.push_back(text(lb, i));
  EXPECT_EQ(got, (std::vector<std::string>{"Apple", "banana", "fig", "pear"}));
}

TEST_F(ctl_listbox, KeysMoveTheSelectionAndALetterFindsTheNextLine) {
  Hwnd lb = make(LBS_NOTIFY | WS_VSCROLL, {"ant", "bee", "bat", "cat", "cow", "dog", "eel", "elk", "emu", "fox",
                                          "gnu", "hen"});
  window_set_focus(lb);
  struct Step {
    const char* name;
    uint16_t vk;
    char ch;
    LResult sel;
  } steps[] = {
      {"down from nothing", VK_DOWN, 0, 0}, {"down", VK_DOWN, 0, 1},   {"up", VK_UP, 0, 0},
      {"end", VK_END, 0, 11},               {"home", VK_HOME, 0, 0},   {"letter c", 0, 'c', 3},
      {"c again", 0, 'c', 4},               {"c wraps", 0, 'c', 3},    {"no such letter", 0, 'z', 3},
  };
  for (const Step& s : steps) {
    if (s.vk)
      headless_key_press(s.vk);
    else
      headless_char(static_cast<uint8_t>(s.ch));
    headless_pump();
    EXPECT_EQ(msg_send(lb, LB_GETCURSEL), s.sel) << s.name;
  }
  headless_key_press(VK_END);
  headless_pump();
  EXPECT_GT(msg_send(lb, LB_GETTOPINDEX), 0);  // the last line was brought into view
  EXPECT_EQ(scroll_get_pos(lb, SB_VERT), msg_send(lb, LB_GETTOPINDEX));
}

TEST_F(ctl_listbox, TheBarAppearsOnlyWhenTheLinesDoNotFit) {
  Hwnd lb = make(WS_VSCROLL | WS_BORDER, {"a"});
  // Taken while the single line fits, as the width to compare with once the bar has taken its
  // strip.
  Rect inside = window_get_client_rect(lb);
  EXPECT_EQ(window_get_long(lb, GWL_STYLE) & WS_VSCROLL, 0);
  for (int i = 0; i < 20; ++i) msg_send(lb, LB_ADDSTRING, 0, reinterpret_cast<LParam>("more"));
  EXPECT_NE(window_get_long(lb, GWL_STYLE) & WS_VSCROLL, 0);
  EXPECT_EQ(window_get_client_rect(lb).width(), inside.width() - system_metric(SM_CXVSCROLL));
  int lo = -1, hi = -1;
  scroll_get_range(lb, SB_VERT, &lo, &hi);
  EXPECT_EQ(lo, 0);
  // The range ends at the last useful top line: with 21 lines and, say, 6 shown whole, that is 15.
  EXPECT_EQ(hi, 21 - window_get_client_rect(lb).height() / line_height(lb));
  // A click on the bar's lower arrow scrolls by a line.
  Rect frame = window_get_rect(lb);
  // The bar lies outside the client area, so the point is taken from the window's outer rectangle.
  headless_click(Point{frame.right - 5, frame.bottom - 5});
  headless_pump();
  EXPECT_EQ(msg_send(lb, LB_GETTOPINDEX), 1);
  msg_send(lb, LB_RESETCONTENT);
  EXPECT_EQ(window_get_long(lb, GWL_STYLE) & WS_VSCROLL, 0);

  // With LBS_DISABLENOSCROLL the bar stays, disabled.
  Hwnd kept = make(WS_VSCROLL | LBS_DISABLENOSCROLL, {"a"}, {200, 10, 350, 110});
  EXPECT_NE(window_get_long(kept, GWL_STYLE) & WS_VSCROLL, 0);
  Rect kf = window_get_rect(kept);
  headless_click(Point{kf.right - 5, kf.bottom - 5});
  headless_pump();
  EXPECT_EQ(msg_send(kept, LB_GETTOPINDEX), 0);
}

TEST_F(ctl_listbox, WholeLinesUnlessToldOtherwise) {
  int ih = 0;
  // The height of 55 is a request; without LBS_NOINTEGRALHEIGHT the list settles on a multiple of
  // the line height.
  Hwnd fitted = make(0, {}, {10, 10, 100, 10 + 55});
  ih = line_height(fitted);
  EXPECT_EQ(window_get_client_rect(fitted).height() % ih, 0);
  Hwnd free_height = make(LBS_NOINTEGRALHEIGHT, {}, {110, 10, 200, 10 + 55});
  EXPECT_EQ(window_get_client_rect(free_height).height(), 55);
}

TEST_F(ctl_listbox, APressReplayedAfterTheButtonWentUpSelectsAndLeavesNoCapture) {
  Hwnd lb = make(LBS_NOTIFY, {"a", "b", "c"});
  // The press is kept and handed over only once the button is up, as a
  // framework does that asks its program first.
  WndProc original = window_get_proc(lb);
  headless_click(line(lb, 2));
  Msg m;
  // The filter takes only the press and leaves the release queued for the later pump, which must
  // not add a second LBN_SELCHANGE.
  ASSERT_TRUE(msg_peek(&m, lb, WM_LBUTTONDOWN, WM_LBUTTONDOWN, PM_REMOVE));
  // The button is already up by the time the press is handled.
  EXPECT_GE(key_async_state(VK_LBUTTON), 0);
  window_call_proc(original, lb, m.message, m.wparam, m.lparam);
  EXPECT_EQ(msg_send(lb, LB_GETCURSEL), 2);
  EXPECT_EQ(window_get_capture(), 0u);
  headless_pump();
  EXPECT_EQ(commands(LBN_SELCHANGE).size(), 1u);
}

TEST_F(ctl_listbox, ADragPastTheEdgeScrolls) {
  Hwnd lb = make(LBS_NOTIFY | WS_VSCROLL, {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
  // Only whole lines count. If all 12 fitted there would be nothing to scroll, hence the assert.
  int shown = window_get_client_rect(lb).height() / line_height(lb);
  ASSERT_LT(shown, 12);
  headless_mouse_down(line(lb, 0));
  headless_pump();
  Point below = at(lb, 20, window_get_client_rect(lb).height() + 5);
  for (int i = 0; i < 3; ++i) {
    headless_mouse_move(Point{below.x, below.y + i});  // each move is one more line
    headless_pump();
  }
  EXPECT_EQ(msg_send(lb, LB_GETTOPINDEX), 3);
  EXPECT_EQ(msg_send(lb, LB_GETCURSEL), 3 + shown - 1);  // the bottom line shown
  // Above the top edge the list scrolls back one line, from 3 to 2, and the selection jumps to the
  // new top line.
  headless_mouse_move(at(lb, 20, -5));
  headless_pump();
  EXPECT_EQ(msg_send(lb, LB_GETTOPINDEX), 2);
  EXPECT_EQ(msg_send(lb, LB_GETCURSEL), 2);
  // The button comes up outside the list, which still gets the release because it holds the
  // capture.
  headless_mouse_up(at(lb, 20, -5));
  headless_pump();
  EXPECT_EQ(window_get_capture(), 0u);
}

}  // namespace wintest
