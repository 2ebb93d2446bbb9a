// Edit controls driven as a user and a program drive them: keys, the
// mouse, the EM_* messages and their 32-bit companions, notifications, the
// clipboard, and what the control shows.
#include "edit_fixture.h"
#include "platform/clipboard.h"
#include "platform/controls/edit_model.h"

namespace wintest {

// Both scroll styles are on so that neither the client width nor its height limits what goes in.
// Tests about those limits build their style without them.
constexpr uint32_t kMulti = ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL;

// Most tests follow one pattern: build a control with make, drive it by keys, mouse or messages,
// then compare text, sel and the recorded notices. The notices of all controls under the parent
// share one list, so a count covers every control unless the list was cleared in between.
class ctl_edit : public EditTest {
 protected:
  // The capacity is set by a call that names no window, so it belongs to no single control.
  // Putting it back here covers tests that stop early at an ASSERT too.
  void TearDown() override {
    edit_set_capacity_for_tests(0);
    EditTest::TearDown();
  }
  // The rectangle holds edges, not sizes: the default is 240 wide and 100 high. Notices are
  // cleared after the pump, so counts start from a finished control. Making a second control also
  // drops what the first has recorded.
  Hwnd make(uint32_t style, const char* text = "", Rect r = {10, 10, 250, 110}, uint16_t id = 30) {
    Hwnd h = control("EDIT", text, style | WS_BORDER, r, id);
    headless_pump();
    notices.clear();
    return h;
  }
  // Copies the text out, so a value taken before an edit stays as it was after it.
  static std::string text(Hwnd h) { return std::string(edit_text(h)); }
  // The pair comes back in ascending order whichever end the caret is at, so it cannot show the
  // direction of a selection. Tests that care collapse the selection or read the caret position.
  static std::pair<uint32_t, uint32_t> sel(Hwnd h) {
    uint32_t s = 0, e = 0;
    edit_get_sel(h, &s, &e);
    return {s, e};
  }
  // Each end is cut to 16 bits: -1 travels as 0xFFFF, and 70000 as 4464. Offsets past 65535 need
  // edit_set_sel instead.
  static LParam sel_lp(int start, int end) { return make_lparam(static_cast<uint16_t>(start), static_cast<uint16_t>(end)); }
  // The client point of a character's left half on a line (multi-line margin 1).
  static Point char_point(Hwnd h, int line, const char* before) {
    // One pixel past the preceding text lands in the left half of the next character, so a hit
    // test rounds to the offset before it. The result is in screen coordinates for the headless
    // mouse calls, and it holds only while the control is not scrolled.
    return at(h, 1 + width_of(before) + 1, line * line_height() + line_height() / 2);
  }
  // The pump runs the queued key messages before returning, so a test can check the outcome on its
  // next line.
  void press(uint16_t vk, unsigned mods = 0) {
    headless_key_press(vk, mods);
    headless_pump();
  }
  void type(const std::string& s) {
    headless_type(s);
    headless_pump();
  }
  int count(uint16_t code) const { return static_cast<int>(commands(code).size()); }
  // Keeps the order of arrival, which count loses. Only WM_COMMAND records carry a notification
  // code in their high word, so the others are skipped.
  std::vector<uint16_t> codes() const {
    std::vector<uint16_t> out;
    for (const Notice& n : notices)
      if (n.message == WM_COMMAND) out.push_back(n.hi);
    return out;
  }
};

TEST_F(ctl_edit, TypingEnterAndBackspaceEditTheTextOnceEach) {
  Hwnd h = make(kMulti);
  window_set_focus(h);
  headless_pump();
  // Taking the focus sends EN_SETFOCUS, which would spoil the exact comparison with codes() below.
  notices.clear();
  type("ab");
  press(VK_RETURN);
  type("c");
  EXPECT_EQ(text(h), "ab\r\nc");
  // Two letters, one Enter and one more letter make four changes: the CR LF pair counts as one
  // edit although it adds two characters.
  EXPECT_EQ(count(EN_CHANGE), 4);
  EXPECT_EQ(count(EN_UPDATE), 4);
  // Each change: EN_UPDATE, then EN_CHANGE.
  std::vector<uint16_t> want;
  for (int i = 0; i < 4; ++i) want.insert(want.end(), {EN_UPDATE, EN_CHANGE});
  EXPECT_EQ(codes(), want);
  // The text is "ab\r\nc" with the caret at 5. Left moves it to 4, just before the "c", so
  // Backspace removes offsets 2 and 3 together and leaves the caret at 2.
  press(VK_LEFT);
  press(VK_BACK);  // after CR LF: both go
  EXPECT_EQ(text(h), "abc");
  EXPECT_EQ(sel(h), std::make_pair(2u, 2u));
  press(VK_TAB);
  EXPECT_EQ(text(h), "ab\tc");
  // Alt+Backspace undoes the last run (Backspace then Tab), and undoes the undo.
  press(VK_BACK, HEADLESS_ALT);
  // One undo takes back both edits, so the text returns to what it was before the Backspace and
  // not to "abc".
  EXPECT_EQ(text(h), "ab\r\nc");
  press(VK_BACK, HEADLESS_ALT);
  EXPECT_EQ(text(h), "ab\tc");
  // What a dialog leaves to the control.
  Msg enter{h, WM_KEYDOWN, VK_RETURN, 0, 0, {}};
  // A null message asks what the control wants in general; a message asks about that one key.
  auto code = [](Hwnd c, const Msg* m) { return msg_send(c, WM_GETDLGCODE, 0, reinterpret_cast<LParam>(m)); };
  const LResult base = DLGC_HASSETSEL | DLGC_WANTCHARS | DLGC_WANTARROWS;
  EXPECT_EQ(code(h, nullptr), base | DLGC_WANTALLKEYS);
  // Without ES_WANTRETURN the control gives up Enter when asked about it, so a dialog can use it
  // for its default button. The Enter typed above still made a break because no dialog stood in
  // between.
  EXPECT_EQ(code(h, &enter), base);
  Hwnd wants = make(kMulti | ES_WANTRETURN, "", {10, 150, 200, 190}, 32);
  EXPECT_EQ(code(wants, &enter), base | DLGC_WANTALLKEYS);
  // A single-line control ignores Enter and Tab characters.
  Hwnd one = make(ES_AUTOHSCROLL, "x", {10, 120, 200, 140}, 31);
  window_set_focus(one);
  msg_send(one, EM_SETSEL, 0, sel_lp(1, 1));
  press(VK_RETURN);
  // Sent as a character, so the result rests on how the control treats the tab itself and not on
  // key translation.
  msg_send(one, WM_CHAR, '\t', 1);
  EXPECT_EQ(text(one), "x");
  EXPECT_EQ(code(one, nullptr), base);
}

TEST_F(ctl_edit, ShiftAndCtrlWithArrowsMoveAndSelect) {
  Hwnd h = make(kMulti, "one two three\r\nfour");
  window_set_focus(h);
  msg_send(h, EM_SETSEL, 0, sel_lp(0, 0));
  headless_pump();
  // The rows run in order on one control, each starting from the selection the row before left.
  // The line break is at 13 and 14, "four" starts at 15 and the text ends at 19. Plain Left after
  // (4, 9) gives 8, not 4: it moves from the caret at 9 and does not jump to the start of the
  // selection. Shift+Down from column 13 meets a line of four characters, so it stops at 15 + 4 =
  // 19.
  struct Row {
    uint16_t vk;
    unsigned mods;
    uint32_t start, end;
  } rows[] = {
      {VK_RIGHT, HEADLESS_CONTROL, 4, 4},
      {VK_RIGHT, HEADLESS_CONTROL | HEADLESS_SHIFT, 4, 8},
      {VK_RIGHT, HEADLESS_SHIFT, 4, 9},
      {VK_LEFT, 0, 8, 8},
      {VK_END, HEADLESS_SHIFT, 8, 13},
      {VK_DOWN, HEADLESS_SHIFT, 8, 19},  // the column kept, clamped to the shorter line
      {VK_HOME, HEADLESS_CONTROL, 0, 0},
      {VK_END, HEADLESS_CONTROL | HEADLESS_SHIFT, 0, 19},
      {VK_LEFT, HEADLESS_CONTROL, 15, 15},
      {VK_LEFT, HEADLESS_CONTROL, 13, 13},  // the line end before
      {VK_RIGHT, 0, 15, 15},                // over CR LF at once
      {VK_UP, 0, 0, 0},
  };
  for (const Row& r : rows) {
    press(r.vk, r.mods);
    EXPECT_EQ(sel(h), std::make_pair(r.start, r.end)) << "vk " << r.vk << " mods " << r.mods;
  }
}

TEST_F(ctl_edit, LineQueriesAnswerTheirMessages) {
  // The offsets are a 0, b 1, CR LF 2 and 3, c 4, d 5, CR LF 6 and 7. The closing break opens an
  // empty third line at 8, which is also the text's length.
  Hwnd h = make(kMulti, "ab\r\ncd\r\n");
  uint8_t buf[8] = {};
  // EM_GETLINE reads the room from the first word of the buffer it then fills, so the size is
  // written there low byte first. Room must stay within the 8 bytes of buf. The text comes back
  // without a terminator, so the string is built from the returned count.
  auto get_line = [&](int line, uint16_t room) {
    std::memset(buf, '#', sizeof buf);
    buf[0] = static_cast<uint8_t>(room);
    buf[1] = 0;
    LResult n = msg_send(h, EM_GETLINE, static_cast<WParam>(line), reinterpret_cast<LParam>(buf));
    return std::string(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
  };
  EXPECT_EQ(msg_send(h, EM_GETLINECOUNT), 3);
  EXPECT_EQ(msg_send(h, EM_LINEFROMCHAR, 5), 1);
  EXPECT_EQ(msg_send(h, EM_LINEFROMCHAR, 8), 2);
  EXPECT_EQ(msg_send(h, EM_LINEFROMCHAR, 500), 2);  // past the end: the last line
  EXPECT_EQ(msg_send(h, EM_LINEINDEX, 1), 4);
  EXPECT_EQ(msg_send(h, EM_LINEINDEX, 2), 8);
  EXPECT_EQ(msg_send(h, EM_LINEINDEX, 3), -1);
  // EM_LINELENGTH takes a character offset, not a line number: 4 lies in "cd", and 8 in the empty
  // last line.
  EXPECT_EQ(msg_send(h, EM_LINELENGTH, 4), 2);
  EXPECT_EQ(msg_send(h, EM_LINELENGTH, 8), 0);
  EXPECT_EQ(get_line(1, 8), "cd");
  EXPECT_EQ(get_line(0, 1), "a");  // too small a buffer: what fits
  // The zero put there as the high byte of the size is still in place, so "b" was not written past
  // the one byte of room.
  EXPECT_EQ(buf[1], 0);
  EXPECT_EQ(get_line(3, 8), "");
  EXPECT_EQ(msg_send(h, WM_GETTEXTLENGTH), 8);
  msg_send(h, EM_SETSEL, 0, sel_lp(5, 5));
  // For these two messages -1 stands for the line with the caret, here offset 5 on the second
  // line.
  EXPECT_EQ(msg_send(h, EM_LINEFROMCHAR, static_cast<WParam>(-1)), 1);
  EXPECT_EQ(msg_send(h, EM_LINEINDEX, static_cast<WParam>(-1)), 4);
  // The part of the selected lines left unselected.
  msg_send(h, EM_SETSEL, 0, sel_lp(1, 5));
  // The selection runs from 1 to 5. That leaves "a" before it on the first line and "d" after it
  // on the second, so 1 + 1 = 2.
  EXPECT_EQ(msg_send(h, EM_LINELENGTH, static_cast<WParam>(-1)), 2);

  // A lone LF ends a line too, and stays as it is.
  Hwnd lf = make(kMulti, "ab\ncd\r\nef", {10, 120, 200, 200}, 31);
  // With a single LF at 2, "cd" starts at 3; its CR LF is at 5 and 6, so "ef" starts at 7. Right
  // from 2 therefore moves one offset, where a CR LF would take two.
  EXPECT_EQ(msg_send(lf, EM_GETLINECOUNT), 3);
  EXPECT_EQ(msg_send(lf, EM_LINEINDEX, 1), 3);
  EXPECT_EQ(msg_send(lf, EM_LINEINDEX, 2), 7);
  EXPECT_EQ(msg_send(lf, EM_LINEFROMCHAR, 3), 1);
  EXPECT_EQ(msg_send(lf, EM_LINELENGTH, 3), 2);
  window_set_focus(lf);
  msg_send(lf, EM_SETSEL, 0, sel_lp(2, 2));
  press(VK_RIGHT);
  EXPECT_EQ(sel(lf), std::make_pair(3u, 3u));
  press(VK_DOWN);
  EXPECT_EQ(sel(lf), std::make_pair(7u, 7u));
  EXPECT_EQ(text(lf), "ab\ncd\r\nef");
}

TEST_F(ctl_edit, SelectionMessagesClampAndPositionsPast64KGoThrough32BitCalls) {
  Hwnd h = make(kMulti, "hello");
  msg_send(h, EM_SETSEL, 0, sel_lp(1, -1));
  // The end arrives as 0xFFFF and is clamped to the length, 5, as is 900 below.
  EXPECT_EQ(sel(h), std::make_pair(1u, 5u));
  EXPECT_EQ(msg_send(h, EM_GETSEL), sel_lp(1, 5));
  msg_send(h, EM_SETSEL, 0, sel_lp(3, 900));
  EXPECT_EQ(sel(h), std::make_pair(3u, 5u));
  msg_send(h, EM_SETSEL, 0, sel_lp(4, 2));  // the caret at the second
  EXPECT_EQ(sel(h), std::make_pair(2u, 4u));
  msg_send(h, EM_SETSEL, 0, sel_lp(-1, 0));  // no selection, the caret where it was
  // The result 2 also proves where the caret was: the call before set 4 then 2, and sel alone
  // reports that as (2, 4).
  EXPECT_EQ(sel(h), std::make_pair(2u, 2u));

  std::string big;
  for (int i = 0; i < 7000; ++i) big += "line " + std::to_string(i % 10) + "...\r\n";  // 11 bytes a line
  // 7000 lines of 11 bytes make 77000, well past what 16 bits can hold. The final break adds an
  // empty line, so 7000 is the last valid line index and 7001 gives -1.
  ASSERT_GT(big.size(), 70000u);
  ASSERT_TRUE(edit_set_text(h, big));
  EXPECT_EQ(edit_text_length(h), big.size());
  EXPECT_EQ(edit_line_index(h, 6500), 6500 * 11);
  EXPECT_EQ(edit_line_from_char(h, 6500 * 11 + 3), 6500);
  EXPECT_EQ(edit_line_index(h, 7001), -1);
  ASSERT_TRUE(edit_set_sel(h, 70000, 70004));
  EXPECT_EQ(sel(h), std::make_pair(70000u, 70004u));
  // The packed answer keeps 4464 and 4468 of 70000 and 70004, so it is ambiguous in long texts;
  // edit_get_sel returns the full values. EM_LINEFROMCHAR takes its offset in the wider WPARAM and
  // needs no such companion.
  EXPECT_EQ(msg_send(h, EM_GETSEL), sel_lp(70000 & 0xFFFF, 70004 & 0xFFFF));  // the low words
  EXPECT_EQ(msg_send(h, EM_LINEFROMCHAR, static_cast<WParam>(70000)), 70000 / 11);
  edit_set_sel(h, 0, kEditToEnd);
  EXPECT_EQ(sel(h), std::make_pair(0u, static_cast<uint32_t>(big.size())));
  EXPECT_EQ(edit_text(parent).size(), 0u);  // not an edit control
  EXPECT_FALSE(edit_get_sel(parent, nullptr, nullptr));
}

TEST_F(ctl_edit, TheModifiedFlagFollowsItsRules) {
  Hwnd h = make(kMulti, "text");
  EXPECT_EQ(msg_send(h, EM_GETMODIFY), 0);
  window_set_focus(h);
  type("x");
  EXPECT_EQ(msg_send(h, EM_GETMODIFY), 1);
  msg_send(h, EM_SETMODIFY, 0);
  EXPECT_EQ(msg_send(h, EM_GETMODIFY), 0);
  // A replacement made by the program marks the text as modified just as typing does, while
  // setting the whole text clears both the flag and the undo.
  msg_send(h, EM_REPLACESEL, 0, reinterpret_cast<LParam>("yz"));
  EXPECT_EQ(msg_send(h, EM_GETMODIFY), 1);
  window_set_text(h, "fresh");
  EXPECT_EQ(msg_send(h, EM_GETMODIFY), 0);
  EXPECT_EQ(msg_send(h, EM_CANUNDO), 0);
  msg_send(h, EM_SETSEL, 0, sel_lp(0, 2));
  msg_send(h, WM_CLEAR);
  EXPECT_EQ(text(h), "esh");
  EXPECT_EQ(msg_send(h, EM_GETMODIFY), 1);
  EXPECT_EQ(msg_send(h, EM_CANUNDO), 1);
  msg_send(h, EM_EMPTYUNDOBUFFER);
  // Zero says there was nothing to undo, and the text stays as WM_CLEAR left it.
  EXPECT_EQ(msg_send(h, EM_UNDO), 0);
  EXPECT_EQ(text(h), "esh");
  // Read-only: the user changes nothing, programs still may.
  msg_send(h, EM_SETREADONLY, 1);
  type("q");
  // The caret is at 0 with "e" after it, so a Delete that worked would show in the text.
  press(VK_DELETE);
  EXPECT_EQ(text(h), "esh");
  msg_send(h, EM_REPLACESEL, 0, reinterpret_cast<LParam>("!"));
  EXPECT_EQ(text(h), "!esh");
}

TEST_F(ctl_edit, TheCapacityTakesWhatFitsAndSaysSo) {
  edit_set_capacity_for_tests(8);
  Hwnd h = make(kMulti, "12345");
  window_set_focus(h);
  msg_send(h, EM_SETSEL, 0, sel_lp(5, 5));
  headless_pump();
  notices.clear();
  type("abcde");
  // Five characters are there already and the capacity is 8, so "a", "b" and "c" go in with an
  // EN_CHANGE each. "d" and "e" are refused with an EN_MAXTEXT each.
  EXPECT_EQ(text(h), "12345abc");
  EXPECT_EQ(count(EN_MAXTEXT), 2);
  EXPECT_EQ(count(EN_CHANGE), 3);
  // Setting nine characters fails and leaves the old text, whereas EM_REPLACESEL below inserts the
  // part that fits.
  EXPECT_EQ(msg_send(h, WM_SETTEXT, 0, reinterpret_cast<LParam>("123456789")), 0);  // refused whole
  EXPECT_EQ(text(h), "12345abc");
  EXPECT_EQ(msg_send(h, WM_SETTEXT, 0, reinterpret_cast<LParam>("1")), 1);
  msg_send(h, EM_LIMITTEXT, 3);
  msg_send(h, EM_SETSEL, 0, sel_lp(1, 1));
  msg_send(h, EM_REPLACESEL, 0, reinterpret_cast<LParam>("xyz"));
  EXPECT_EQ(text(h), "1xy");
  msg_send(h, EM_LIMITTEXT, 0);  // back to the capacity
  // The caret stands at 3 after "1xy", so five more characters reach the capacity of 8 and the
  // digits from 5 on are dropped.
  msg_send(h, EM_REPLACESEL, 0, reinterpret_cast<LParam>("0123456789"));
  EXPECT_EQ(text(h), "1xy01234");
}

TEST_F(ctl_edit, WithoutAutoScrollOnlyWhatShowsGoesIn) {
  int w = width_of("MMMM");
  Hwnd one = make(0, "", {10, 10, 10 + w + 4 + 2, 30});  // room for four M, border and margins
  window_set_focus(one);
  notices.clear();
  type("MMMMMM");
  EXPECT_EQ(text(one), "MMMM");
  EXPECT_EQ(count(EN_MAXTEXT), 2);
  msg_send(one, EM_SETSEL, 0, sel_lp(0, 2));
  msg_send(one, EM_REPLACESEL, 0, reinterpret_cast<LParam>("iiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiiii"));
  // The new text replaces the first two M and is cut to the width they leave. How many i fit
  // depends on the font, so the bound is loose. The two M after the selection must survive the
  // cut.
  EXPECT_LT(text(one).size(), 30u);
  EXPECT_EQ(text(one).substr(text(one).size() - 2), "MM");
  // A single line takes no line break, even with room to scroll.
  Hwnd wide = make(ES_AUTOHSCROLL, "", {10, 40, 200, 60}, 31);
  msg_send(wide, EM_REPLACESEL, 0, reinterpret_cast<LParam>("first\r\nsecond"));
  EXPECT_EQ(text(wide), "first");
  // Many lines without ES_AUTOVSCROLL stop at the last line that shows.
  Hwnd many = make(ES_MULTILINE, "", {10, 70, 200, 70 + 3 * line_height() + 2}, 32);
  // The height holds three lines plus the border. The insertion stops before the break that would
  // open a fourth line, so no empty line trails the "3".
  msg_send(many, EM_REPLACESEL, 0, reinterpret_cast<LParam>("1\r\n2\r\n3\r\n4\r\n5"));
  EXPECT_EQ(text(many), "1\r\n2\r\n3");
  window_set_focus(many);
  press(VK_RETURN);
  EXPECT_EQ(text(many), "1\r\n2\r\n3");
  // This removes the "3" but not the break before it. The Enter after it would again open a fourth
  // line and is refused, so the "x" lands on the third.
  press(VK_BACK);
  press(VK_RETURN);  // the third line, empty now, is still the last that shows
  type("x");
  EXPECT_EQ(text(many), "1\r\n2\r\nx");
}

TEST_F(ctl_edit, APressPlacesTheCaretAndADragSelects) {
  Hwnd h = make(kMulti, "alpha beta\r\ngamma");
  headless_mouse_down(char_point(h, 0, "al"));
  headless_pump();
  EXPECT_EQ(window_get_focus(), h);
  EXPECT_EQ(window_get_capture(), h);
  EXPECT_EQ(sel(h), std::make_pair(2u, 2u));
  headless_mouse_move(char_point(h, 1, "ga"));
  headless_mouse_up(char_point(h, 1, "ga"));
  headless_pump();
  // The second line starts at 12, after ten characters and CR LF, so two characters into it is 14.
  // The anchor stays at 2 from the press.
  EXPECT_EQ(sel(h), std::make_pair(2u, 14u));
  EXPECT_EQ(window_get_capture(), 0u);
  // Shift+press extends from the anchor.
  headless_set_modifiers(HEADLESS_SHIFT);
  headless_click(char_point(h, 0, "alpha b"));
  // The modifiers stay set until changed; left on, Shift would apply to the double click below
  // too.
  headless_set_modifiers(0);
  headless_pump();
  EXPECT_EQ(sel(h), std::make_pair(2u, 7u));
  // A double click takes the word.
  headless_double_click(char_point(h, 0, "alpha be"));
  headless_pump();
  EXPECT_EQ(sel(h), std::make_pair(6u, 10u));
  // The right button leaves the caret alone.
  msg_send(h, EM_SETSEL, 0, sel_lp(1, 1));
  headless_click(char_point(h, 1, "gam"), 1);
  headless_pump();
  EXPECT_EQ(sel(h), std::make_pair(1u, 1u));
}

TEST_F(ctl_edit, ReplayedMessagesActOnce) {
  Hwnd h = make(kMulti, "abc\r\ndef");
  window_set_focus(h);
  // char_point gives a screen point, but mouse messages carry client coordinates, so it is
  // converted back before being packed.
  Point p = window_screen_to_client(h, char_point(h, 1, "d"));
  // The button is up: the caret goes there and nothing is captured.
  msg_send(h, WM_LBUTTONDOWN, 0, make_point_lparam(p.x, p.y));
  EXPECT_EQ(sel(h), std::make_pair(6u, 6u));
  EXPECT_EQ(window_get_capture(), 0u);
  msg_send(h, WM_LBUTTONDBLCLK, 0, make_point_lparam(p.x, p.y));
  // "def" starts at 5, after three letters and CR LF, and the word ends at 8.
  EXPECT_EQ(sel(h), std::make_pair(5u, 8u));
  // A character replayed with a repeat count still goes in once.
  msg_send(h, EM_SETSEL, 0, sel_lp(0, 0));
  notices.clear();
  msg_send(h, WM_CHAR, 'x', 5);
  EXPECT_EQ(text(h), "xabc\r\ndef");
  EXPECT_EQ(count(EN_CHANGE), 1);
}

TEST_F(ctl_edit, TheVerticalBarFollowsTheLines) {
  Hwnd h = make(kMulti | WS_VSCROLL, "", {10, 10, 250, 170});
  std::string lines;
  for (int i = 0; i < 200; ++i) lines += "line " + std::to_string(i) + "\r\n";
  lines += "last";
  window_set_text(h, lines);
  headless_pump();
  // Only whole lines count. With 201 lines the highest top line is 201 - rows, which puts the last
  // line at the bottom, and the bar's range ends there.
  int rows = window_get_client_rect(h).height() / line_height();
  int lo = -1, hi = -1;
  ASSERT_TRUE(scroll_get_range(h, SB_VERT, &lo, &hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 201 - rows);
  EXPECT_EQ(scroll_get_pos(h, SB_VERT), 0);
  window_set_focus(h);
  press(VK_END, HEADLESS_CONTROL);
  EXPECT_EQ(scroll_get_pos(h, SB_VERT), 201 - rows);
  EXPECT_EQ(msg_send(h, EM_GETFIRSTVISIBLELINE), 201 - rows);
  press(VK_HOME, HEADLESS_CONTROL);
  EXPECT_EQ(scroll_get_pos(h, SB_VERT), 0);
  msg_send(h, EM_LINESCROLL, 0, make_lparam(5, 0));
  EXPECT_EQ(scroll_get_pos(h, SB_VERT), 5);
  // A click on the bar's lower arrow scrolls a line and tells the parent.
  Rect frame = window_get_rect(h);
  notices.clear();
  // The bar lies outside the client area, so the point is taken from the window's outer rectangle.
  // With no horizontal bar, the lower right corner belongs to the vertical bar's arrow.
  headless_click(Point{frame.right - 4, frame.bottom - 4});
  headless_pump();
  EXPECT_EQ(msg_send(h, EM_GETFIRSTVISIBLELINE), 6);
  EXPECT_EQ(scroll_get_pos(h, SB_VERT), 6);
  EXPECT_GE(count(EN_VSCROLL), 1);
  // Deleting most of the lines brings the range down.
  window_set_text(h, "a\r\nb");
  scroll_get_range(h, SB_VERT, &lo, &hi);
  // Both lines fit, so there is nothing to scroll and the view must return to the top.
  EXPECT_EQ(hi, 0);
  EXPECT_EQ(msg_send(h, EM_GETFIRSTVISIBLELINE), 0);
}

TEST_F(ctl_edit, TheHorizontalBarFollowsTheWidestLine) {
  Hwnd h = make(kMulti | WS_HSCROLL, "short\r\nshort");
  int lo = 0, hi = -1;
  scroll_get_range(h, SB_HORZ, &lo, &hi);
  EXPECT_EQ(hi, 0);
  window_set_focus(h);
  msg_send(h, EM_SETSEL, 0, sel_lp(5, 5));
  type(std::string(60, 'w'));
  scroll_get_range(h, SB_HORZ, &lo, &hi);
  int client = window_get_client_rect(h).width();
  // The line also holds "short", so its overhang is more than the width of the w's less the client
  // width.
  EXPECT_GT(hi, width_of("wwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwwww") - client);
  EXPECT_GT(scroll_get_pos(h, SB_HORZ), 0);  // scrolled to keep the caret in view
  press(VK_RETURN);  // a break after the widest line keeps it
  int after_break = -1;
  scroll_get_range(h, SB_HORZ, &lo, &after_break);
  EXPECT_EQ(after_break, hi);
  // The typed w's and the Enter form one undo run, so a single undo removes them all. The range
  // has to shrink with the text and the view has to scroll back.
  press(VK_BACK, HEADLESS_ALT);  // undo: the long line goes
  EXPECT_EQ(text(h), "short\r\nshort");
  scroll_get_range(h, SB_HORZ, &lo, &hi);
  EXPECT_EQ(hi, 0);
  EXPECT_EQ(scroll_get_pos(h, SB_HORZ), 0);
}

TEST_F(ctl_edit, TheBarScalesWhenTheLinesOutnumberItsRange) {
  Hwnd h = make(kMulti | WS_VSCROLL);
  std::string t;
  for (int i = 0; i < 40000; ++i) t += "\r\n";
  edit_set_text(h, t);
  int lo = 0, hi = 0;
  scroll_get_range(h, SB_VERT, &lo, &hi);
  // 40001 lines exceed the largest signed 16-bit position, so the range stops at 32767 and
  // positions are scaled to lines.
  EXPECT_EQ(hi, 32767);
  int rows = window_get_client_rect(h).height() / line_height();
  msg_send(h, WM_VSCROLL, SB_THUMBPOSITION, make_lparam(16384, 0));
  int top = static_cast<int>(msg_send(h, EM_GETFIRSTVISIBLELINE));
  // 16384 is about half of 32767, so the top line should be about half of the highest one. One bar
  // step is worth about 1.2 lines, hence the tolerance for rounding.
  EXPECT_NEAR(top, (40001 - rows) / 2, 2);
  msg_send(h, WM_VSCROLL, SB_BOTTOM, 0);
  // The bottom must be exact in spite of the scaling, or the last lines could not be reached.
  EXPECT_EQ(msg_send(h, EM_GETFIRSTVISIBLELINE), 40001 - rows);
  EXPECT_EQ(scroll_get_pos(h, SB_VERT), 32767);
}

TEST_F(ctl_edit, TheClipboardCutsCopiesPastesAndUndoes) {
  Hwnd h = make(kMulti, "one two");
  window_set_focus(h);
  EXPECT_FALSE(clipboard_has_text());
  msg_send(h, EM_SETSEL, 0, sel_lp(3, 7));
  press(VK_DELETE, HEADLESS_SHIFT);  // cut
  EXPECT_EQ(text(h), "one");
  EXPECT_TRUE(clipboard_has_text());
  msg_send(h, EM_SETSEL, 0, sel_lp(0, 0));
  press(VK_INSERT, HEADLESS_SHIFT);  // paste
  EXPECT_EQ(text(h), " twoone");
  // The four pasted characters went in at 0 and the caret follows them, with nothing selected.
  EXPECT_EQ(sel(h), std::make_pair(4u, 4u));
  msg_send(h, WM_UNDO);
  EXPECT_EQ(text(h), "one");
  msg_send(h, EM_SETSEL, 0, sel_lp(0, 2));
  press(VK_INSERT, HEADLESS_CONTROL);  // copy
  // Reading needs the clipboard open. The parent then keeps it open, which also sets up the
  // refused paste below.
  ASSERT_TRUE(clipboard_open(parent));
  EXPECT_EQ(clipboard_get_text(), std::optional<std::string>("on"));
  // Text from elsewhere with lone LFs comes in with CR LF.
  clipboard_empty();
  EXPECT_FALSE(clipboard_has_text());
  clipboard_set_text("a\nb\r\nc\n");
  // Held open by another window: the control cannot paste.
  msg_send(h, WM_PASTE);
  EXPECT_EQ(text(h), "one");
  clipboard_close();
  msg_send(h, EM_SETSEL, 0, sel_lp(3, 3));
  notices.clear();
  msg_send(h, WM_PASTE);
  // The lone LFs after "a" and "c" gain a CR, while the CR LF after "b" is not doubled. The whole
  // paste reports a single change.
  EXPECT_EQ(text(h), "onea\r\nb\r\nc\r\n");
  EXPECT_EQ(count(EN_CHANGE), 1);
}

TEST_F(ctl_edit, FocusFontAndTabStopsReshapeTheControl) {
  Hwnd h = make(kMulti, "a\tb\r\nsecond");
  window_set_focus(h);
  EXPECT_EQ(commands(EN_SETFOCUS).size(), 1u);
  window_set_focus(parent);
  EXPECT_EQ(commands(EN_KILLFOCUS).size(), 1u);
  EXPECT_EQ(caret_owner(), 0u);
  window_set_focus(h);
  TextMetrics tm = metrics();
  // The default stops are 8 average widths apart; set ones are in quarters.
  msg_send(h, EM_SETSEL, 0, sel_lp(2, 2));
  // Offset 2 is just after the tab, so the caret shows where the stop is: 8 average widths past
  // the margin of 1.
  EXPECT_EQ(caret_get_pos(), (Point{1 + 8 * tm.ave_char_width, 0}));
  int stop = 12;
  msg_send(h, EM_SETTABSTOPS, 1, reinterpret_cast<LParam>(&stop));
  // 12 quarters are 3 average widths. The caret moves within the message, without a pump.
  EXPECT_EQ(caret_get_pos(), (Point{1 + 3 * tm.ave_char_width, 0}));
  // A larger font: the lines and the caret follow.
  LogFont lf;
  lf.height = tm.height * 2;
  uint32_t font = gdi_font_create(lf);
  msg_send(h, WM_SETFONT, font, 1);
  EXPECT_EQ(msg_send(h, WM_GETFONT), static_cast<LResult>(font));
  TextMetrics big = metrics(font);
  // Offset 6 is one character into "second", which starts at 5, so the caret's y is exactly one
  // line of the new font.
  msg_send(h, EM_SETSEL, 0, sel_lp(6, 6));
  EXPECT_EQ(caret_get_pos().y, big.height);
  Rect r;
  msg_send(h, EM_GETRECT, 0, reinterpret_cast<LParam>(&r));
  EXPECT_EQ(r, (Rect{1, 0, window_get_client_rect(h).right - 1, window_get_client_rect(h).bottom}));
  // The control goes first because it still uses the font.
  window_destroy(h);
  gdi_object_delete(font);
}

TEST_F(ctl_edit, ADragPastTheBottomKeepsScrolling) {
  std::string t;
  for (int i = 0; i < 50; ++i) t += "row " + std::to_string(i) + "\r\n";
  Hwnd h = make(kMulti | WS_VSCROLL, t.c_str());
  headless_mouse_down(char_point(h, 0, ""));
  headless_pump();
  Rect frame = window_get_rect(h);
  headless_mouse_move(Point{frame.left + 20, frame.bottom + 10});
  headless_pump();
  int after_move = static_cast<int>(msg_send(h, EM_GETFIRSTVISIBLELINE));
  // A single move below the control scrolls one line. Further scrolling comes from the clock while
  // the button is held.
  EXPECT_EQ(after_move, 1);
  headless_clock_advance(500);  // held still below the control
  headless_pump();
  int later = static_cast<int>(msg_send(h, EM_GETFIRSTVISIBLELINE));
  EXPECT_GT(later, after_move);
  headless_mouse_up(Point{frame.left + 20, frame.bottom + 10});
  headless_pump();
  EXPECT_EQ(window_get_capture(), 0u);
  uint32_t start = 0, end = 0;
  edit_get_sel(h, &start, &end);
  EXPECT_EQ(start, 0u);
  // The moving end of the selection stays on the last whole line in view: the top line plus the
  // rows that fit, less one.
  EXPECT_EQ(static_cast<int32_t>(msg_send(h, EM_LINEFROMCHAR, end)),
            later + window_get_client_rect(h).height() / line_height() - 1);
  headless_clock_advance(500);
  headless_pump();
  EXPECT_EQ(msg_send(h, EM_GETFIRSTVISIBLELINE), later);  // the drag is over
}

TEST_F(ctl_edit, TextComesOutWholeOrAsMuchAsTheBufferHolds) {
  Hwnd h = make(kMulti, "abc\r\ndef");
  char buf[5];
  // One of the five bytes goes to the terminator. The cut takes no care of line breaks, so a CR
  // may arrive without its LF.
  EXPECT_EQ(msg_send(h, WM_GETTEXT, sizeof buf, reinterpret_cast<LParam>(buf)), 4);
  EXPECT_STREQ(buf, "abc\r");
  EXPECT_EQ(window_get_text(h), "abc\r\ndef");
  Hwnd token = static_cast<Hwnd>(msg_send(h, EM_GETHANDLE));
  EXPECT_NE(token, 0u);
  // The handle message returns a value that edit_text accepts in place of the window.
  EXPECT_EQ(edit_text(token), "abc\r\ndef");
  // The length is given explicitly, since a string built from the bare literal would end at the
  // NUL.
  ASSERT_TRUE(edit_set_text(h, std::string("a\0b", 3)));  // any bytes
  EXPECT_EQ(edit_text(h), std::string_view("a\0b", 3));
}

TEST_F(ctl_edit, AParentMayDestroyTheControlWhileItNotifies) {
  // Each round destroys the control at a different notice, so control code running after a
  // notification has to cope with its window being gone.
  for (uint16_t code : {EN_UPDATE, EN_CHANGE, EN_MAXTEXT, EN_SETFOCUS}) {
    Hwnd h = make(kMulti, "x");
    // With a limit of 2, the "y" fits after "x" and raises EN_UPDATE and EN_CHANGE; the "z" does
    // not fit and raises EN_MAXTEXT.
    msg_send(h, EM_LIMITTEXT, 2);
    on_notice = [&](const Notice& n) {
      if (n.hi == code && window_is(h)) window_destroy(h);
    };
    window_set_focus(h);
    // The window may already be gone, as it is after the focus call in the EN_SETFOCUS round, so
    // each step checks before sending.
    if (window_is(h)) msg_send(h, EM_SETSEL, 0, sel_lp(1, 1));
    if (window_is(h)) msg_send(h, WM_CHAR, 'y', 1);
    if (window_is(h)) msg_send(h, WM_CHAR, 'z', 1);
    EXPECT_FALSE(window_is(h)) << code;
    // The handler refers to h and code, which end with this round, so it must not stay installed.
    on_notice = nullptr;
  }
}

TEST(clipboard, OpeningIsExclusiveAndTextStopsAtItsNul) {
  // This test uses no fixture, so it starts the headless system itself and resets it at the end.
  headless_init();
  Hwnd a = window_create("STATIC", "", WS_POPUP, 0, 0, 10, 10);
  Hwnd b = window_create("STATIC", "", WS_POPUP, 0, 0, 10, 10);
  EXPECT_FALSE(clipboard_set_text("closed"));
  EXPECT_EQ(clipboard_get_text(), std::nullopt);
  ASSERT_TRUE(clipboard_open(a));
  // The window that holds the clipboard may open it again, but one close is enough to release it,
  // as the failing second close shows.
  EXPECT_TRUE(clipboard_open(a));
  EXPECT_FALSE(clipboard_open(b));
  EXPECT_TRUE(clipboard_set_text(std::string("ab\0cd", 5)));
  EXPECT_EQ(clipboard_get_text(), std::optional<std::string>("ab"));
  // The backend holds the text up to and including its first NUL, while clipboard_get_text returns
  // it without the terminator. The "cd" is dropped.
  EXPECT_EQ(window_backend().clipboard_get(), std::optional<std::string>(std::string("ab\0", 3)));
  EXPECT_TRUE(clipboard_close());
  EXPECT_FALSE(clipboard_close());
  EXPECT_TRUE(clipboard_has_text());
  // A window destroyed while holding it open lets the others in.
  ASSERT_TRUE(clipboard_open(a));
  window_destroy(a);
  EXPECT_TRUE(clipboard_open(b));
  // Emptying succeeds for b, so b really holds the clipboard and nothing of the destroyed window's
  // claim remains.
  EXPECT_TRUE(clipboard_empty());
  EXPECT_FALSE(clipboard_has_text());
  clipboard_close();
  window_system_reset();
}

}  // namespace wintest
