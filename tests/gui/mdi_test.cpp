// Multiple-document windows: the geometry tables, and a client in a frame
// driven by messages, keys and the mouse.
#include "platform/controls.h"
#include "platform/mdi.h"
#include "tests/gui/win_fixture.h"

namespace wintest {
namespace {

// Checks the layout arithmetic for cascading, tiling and icons as plain functions, then drives a
// real document client inside a frame. The fixture routes the frame's messages through the frame
// procedure together with the client, which is how menu choices and the maximised child's boxes
// reach the right window. Tests create children by message, act by key, mouse or message, and then
// read back activation, rectangles and menu contents. Input is only queued by the headless calls,
// so pump() has to run before its effect is checked. This helper lets a table row spell its
// rectangles as a braced list.
std::vector<Rect> rects(std::initializer_list<Rect> l) { return l; }

// s = caption + frame = 24 on this layer.
TEST(MdiGeometry, CascadeTable) {
  struct Row {
    int k, w, h;
    std::vector<Rect> want;
  } rows[] = {
      {1, 600, 400, rects({{0, 0, 600, 400}})},
      {3, 600, 400, rects({{0, 0, 552, 352}, {24, 24, 576, 376}, {48, 48, 600, 400}})},
      // The icon row taken: 400 - 64.
      {2, 600, 336, rects({{0, 0, 576, 312}, {24, 24, 600, 336}})},
      {0, 600, 400, {}},
      {3, 0, 400, {}},
  };
  // Each window gives up 24 for every further place: three windows in 600 by 400 are 600 - 48 =
  // 552 wide and 400 - 48 = 352 high, and the last one ends at the far corner. No windows, or no
  // width, gives an empty list.
  for (const Row& r : rows) EXPECT_EQ(mdi_cascade_layout(r.k, r.w, r.h), r.want) << r.k << " " << r.h;
  // Twenty windows wrap after 1 + 200 / 24 = 9 places, all 408 x 208.
  std::vector<Rect> twenty = mdi_cascade_layout(20, 600, 400);
  ASSERT_EQ(twenty.size(), 20u);
  for (int i = 0; i < 20; ++i) {
    // The tenth window, i = 9, starts again at the corner. The ninth place starts at 8 * 24 = 192
    // and ends at 600 by 400.
    int at = (i % 9) * 24;
    EXPECT_EQ(twenty[static_cast<size_t>(i)], (Rect{at, at, at + 408, at + 208})) << i;
  }
}

TEST(MdiGeometry, TileTableBothWays) {
  struct Row {
    int k;
    WParam how;
    std::vector<Rect> want;
  } rows[] = {
      {2, MDITILE_HORIZONTAL, rects({{0, 0, 600, 200}, {0, 200, 600, 400}})},
      {3, MDITILE_HORIZONTAL, rects({{0, 0, 600, 133}, {0, 133, 600, 266}, {0, 266, 600, 400}})},
      {4, MDITILE_HORIZONTAL, rects({{0, 0, 300, 200}, {0, 200, 300, 400}, {300, 0, 600, 200}, {300, 200, 600, 400}})},
      // Two columns, the last one holding the fifth.
      {5, MDITILE_HORIZONTAL,
       rects({{0, 0, 300, 200}, {0, 200, 300, 400}, {300, 0, 600, 133}, {300, 133, 600, 266}, {300, 266, 600, 400}})},
      {2, MDITILE_VERTICAL, rects({{0, 0, 300, 400}, {300, 0, 600, 400}})},
      {3, MDITILE_VERTICAL, rects({{0, 0, 200, 400}, {200, 0, 400, 400}, {400, 0, 600, 400}})},
      {4, MDITILE_VERTICAL, rects({{0, 0, 300, 200}, {300, 0, 600, 200}, {0, 200, 300, 400}, {300, 200, 600, 400}})},
      {5, MDITILE_VERTICAL,
       rects({{0, 0, 300, 200}, {300, 0, 600, 200}, {0, 200, 200, 400}, {200, 200, 400, 400}, {400, 200, 600, 400}})},
      {0, MDITILE_VERTICAL, {}},
  };
  // Horizontal tiling fills column by column and vertical tiling row by row. Five windows make two
  // groups, of two and then three. Thirds of 400 are cut at 133 and 266, and the last tile runs to
  // 400, so the rounding remainder leaves no gap.
  for (const Row& r : rows) EXPECT_EQ(mdi_tile_layout(r.k, 600, 400, r.how), r.want) << r.k << " way " << r.how;
  // Nothing fits: nothing moves.
  EXPECT_TRUE(mdi_tile_layout(5, 600, 2, MDITILE_HORIZONTAL).empty());
}

TEST(MdiGeometry, IconCellsFromTheBottomLeftRightwardsThenUp) {
  EXPECT_EQ(mdi_icon_cell(0, 600, 400), (Rect{0, 336, 64, 400}));
  EXPECT_EQ(mdi_icon_cell(1, 600, 400), (Rect{64, 336, 128, 400}));
  // 600 / 64 leaves room for nine whole cells, so index 9 starts the row above: 336 - 64 = 272.
  EXPECT_EQ(mdi_icon_cell(9, 600, 400), (Rect{0, 272, 64, 336}));  // nine to a row
}

// Builds a frame with a menu bar, a Window popup and a document client. Children are of class
// "Doc" and use the document child procedure directly.
class MdiTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    WndClass wc;
    wc.proc = mdi_child_def_proc;
    wc.class_name = "Doc";
    wc.background = COLOR_WINDOW + 1;
    ASSERT_NE(wclass_register(wc), 0);
    frame_ = top({100, 100, 700, 518}, WS_OVERLAPPEDWINDOW | WS_VISIBLE);
    window_set_text(frame_, "Frame");
    bar_ = menu_create();
    popup_ = menu_create_popup();
    menu_append(popup_, MF_STRING, 100, "&Cascade");
    menu_append(bar_, MF_POPUP, popup_, "&Window");
    window_set_menu(frame_, bar_);
    // Measured after the menu is set, so that the client window fits the area left below the bar.
    Rect fc = window_get_client_rect(frame_);
    // Names the popup that receives the window list and the command id of its first entry; the
    // entries count up from 0xFF00.
    ClientCreateStruct ccs{popup_, 0xFF00};
    client_ = window_create("MDICLIENT", "", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN | WS_HSCROLL | WS_VSCROLL, 0, 0,
                            fc.width(), fc.height(), frame_, 1, 0, &ccs);
    ASSERT_NE(client_, 0u);
    // Set once client_ is known, because the frame procedure needs the client's handle along with
    // the frame's. Returning true marks the message as handled with the result in r.
    hooks()[frame_] = [this](Hwnd h, uint32_t msg, WParam wp, LParam lp, LResult* r) {
      *r = mdi_frame_def_proc(h, client_, msg, wp, lp);
      return true;
    };
    headless_pump();
  }

  Hwnd make(const std::string& title) {
    MdiCreateStruct m;
    m.class_name = "Doc";
    m.title = title.c_str();
    // Sending is synchronous, so m and the title's characters only have to live until the call
    // returns. The position is left at its defaults, which gives the child the next cascade place.
    return static_cast<Hwnd>(msg_send(client_, WM_MDICREATE, 0, reinterpret_cast<LParam>(&m)));
  }
  // The answer packs the handle in the low word and, in the high word, 1 if that child is
  // maximised.
  Hwnd active() { return lparam_lo(msg_send(client_, WM_MDIGETACTIVE)); }
  // The loop of a program: the client's keys first.
  void pump() {
    Msg m;
    for (int i = 0; i < 1000 && msg_peek(&m); ++i) {
      // Ctrl+F6, Ctrl+F4 and Alt+minus are taken here; a message taken must not be translated or
      // dispatched again. The loop's limit stops a stream of messages from hanging the test.
      if (mdi_translate_accel(client_, m)) continue;
      msg_translate(m);
      msg_dispatch(m);
    }
  }
  Rect in_client(Hwnd h) {
    // The window rectangle is in screen coordinates; shifting it by the converted top left corner
    // keeps its size.
    Rect r = window_get_rect(h);
    Point o = window_screen_to_client(client_, {r.left, r.top});
    return rect_offset(r, o.x - r.left, o.y - r.top);
  }
  Hwnd frame_ = 0, client_ = 0;
  uint32_t bar_ = 0, popup_ = 0;
};

TEST_F(MdiTest, ActivationTellsBothChildrenAndGetActiveAnswersIt) {
  EXPECT_EQ(window_get_client_rect(client_), (Rect{0, 0, 600, 400}));  // no bars while nothing reaches out
  Hwnd a = make("A");
  struct Seen {
    Hwnd h;
    WParam wp;
    LParam lp;
  };
  std::vector<Seen> seen;
  msg_set_trace([&](const TraceRecord& r) {
    // The client gets this message as a request as well, so only those sent to the children are
    // kept.
    if (r.message == WM_MDIACTIVATE && r.hwnd != client_) seen.push_back({r.hwnd, r.wparam, r.lparam});
  });
  Hwnd b = make("B");
  msg_set_trace(nullptr);
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].h, a);
  EXPECT_EQ(seen[0].wp, 0u);
  // Both children get the same pair, the activated one in the low word and the deactivated one in
  // the high word; wparam tells which side the receiver is on.
  EXPECT_EQ(seen[0].lp, make_lparam(static_cast<uint16_t>(b), static_cast<uint16_t>(a)));
  EXPECT_EQ(seen[1].h, b);
  EXPECT_EQ(seen[1].wp, 1u);
  EXPECT_EQ(seen[1].lp, make_lparam(static_cast<uint16_t>(b), static_cast<uint16_t>(a)));
  EXPECT_EQ(msg_send(client_, WM_MDIGETACTIVE), make_lparam(static_cast<uint16_t>(b), 0));
  EXPECT_EQ(window_get_related(client_, GW_CHILD), b);  // in front
  EXPECT_EQ(window_get_focus(), b);
  // The default places step down by caption + frame.
  EXPECT_EQ(in_client(a).left, 0);
  EXPECT_EQ(in_client(b).left, 24);
  // A click on the one behind brings it forward.
  Rect ra = window_get_rect(a);
  // B starts 24 further right, so a point 10 from A's left edge lies on A alone.
  headless_click({ra.left + 10, ra.bottom - 10});
  pump();
  EXPECT_EQ(active(), a);
  EXPECT_EQ(window_get_related(client_, GW_CHILD), a);
}

TEST_F(MdiTest, CtrlF6AndCtrlShiftF6VisitEveryChild) {
  Hwnd a = make("A"), b = make("B"), c = make("C");
  std::vector<Hwnd> forward, backward;
  for (int i = 0; i < 3; ++i) {
    headless_key_press(VK_F6, HEADLESS_CONTROL);
    pump();
    forward.push_back(active());
  }
  // C is in front at first. If the window left stayed right behind the new one, the second step
  // would return to C; reaching A shows that the window left goes behind the others.
  EXPECT_EQ(forward, (std::vector<Hwnd>{b, a, c}));
  for (int i = 0; i < 3; ++i) {
    headless_key_press(VK_F6, HEADLESS_CONTROL | HEADLESS_SHIFT);
    pump();
    backward.push_back(active());
  }
  // The forward round ended on C, so the way back meets A, then B, then C.
  EXPECT_EQ(backward, (std::vector<Hwnd>{a, b, c}));
  // Ctrl+F4 closes the active one; the one behind it takes over.
  headless_key_press(VK_F4, HEADLESS_CONTROL);
  pump();
  EXPECT_FALSE(window_is(c));
  EXPECT_EQ(active(), b);
}

TEST_F(MdiTest, MaximisedChildPutsItsBoxesOnTheBarAndPassesItOn) {
  Hwnd a = make("A"), b = make("B");
  int items = menu_item_count(bar_);
  msg_send(client_, WM_MDIMAXIMIZE, b);
  EXPECT_TRUE(window_is_zoomed(b));
  EXPECT_EQ(msg_send(client_, WM_MDIGETACTIVE), make_lparam(static_cast<uint16_t>(b), 1));
  EXPECT_EQ(window_get_text(frame_), "Frame - [B]");
  // Its client area is the client's.
  EXPECT_EQ(window_client_to_screen(b, {0, 0}), window_client_to_screen(client_, {0, 0}));
  EXPECT_EQ(window_get_client_rect(b), window_get_client_rect(client_));
  // Two items are added: the child's system menu at the left end and the restore box at the right
  // end.
  ASSERT_EQ(menu_item_count(bar_), items + 2);
  EXPECT_EQ(menu_get_bitmap(bar_, 0, MF_BYPOSITION), MENU_BITMAP_SYSTEM);
  EXPECT_EQ(menu_get_sub_menu(bar_, 0), window_get_system_menu(b, false));
  int last = menu_item_count(bar_) - 1;
  EXPECT_EQ(menu_get_bitmap(bar_, static_cast<unsigned>(last), MF_BYPOSITION), MENU_BITMAP_RESTORE);
  EXPECT_EQ(menu_get_item_id(bar_, last), SC_RESTORE);
  // The system menu as document windows have it.
  uint32_t sys = window_get_system_menu(b, false);
  EXPECT_EQ(menu_get_string(sys, SC_CLOSE, MF_BYCOMMAND), "&Fermeture\tCtrl+F4");
  EXPECT_EQ(menu_get_string(sys, SC_NEXTWINDOW, MF_BYCOMMAND), "Suivan&t\tCtrl+F6");
  // The next one activated is maximised in its place.
  msg_send(client_, WM_MDINEXT, 0, 0);
  EXPECT_EQ(active(), a);
  EXPECT_TRUE(window_is_zoomed(a));
  EXPECT_FALSE(window_is_zoomed(b));
  EXPECT_EQ(window_get_text(frame_), "Frame - [A]");
  EXPECT_EQ(menu_get_sub_menu(bar_, 0), window_get_system_menu(a, false));
  // The boxes were exchanged and not added a second time when the maximised state passed to A.
  EXPECT_EQ(menu_item_count(bar_), items + 2);
  // The restore box at the bar's right end, by the mouse.
  headless_pump();
  Point cl = window_client_to_screen(frame_, {0, 0});
  Rect fc = window_get_client_rect(frame_);
  headless_set_modal_responder([](Hwnd) {});  // the click's own release ends the menu loop
  // The menu bar lies just above the frame's client area, so a y of 9 above its origin falls on
  // the bar, and 9 in from the right edge falls on the restore box.
  headless_click({cl.x + fc.width() - 9, cl.y - 9});
  pump();
  headless_set_modal_responder(nullptr);
  EXPECT_FALSE(window_is_zoomed(a));
  EXPECT_EQ(menu_item_count(bar_), items);
  EXPECT_EQ(window_get_text(frame_), "Frame");
}

TEST_F(MdiTest, MinimisedChildIsAnIconInTheBottomRowAndADoubleClickRestoresIt) {
  Hwnd a = make("A");
  make("B");
  // Kept to show later that the icon state did not lose the child's normal place.
  Rect before = in_client(a);
  msg_send(a, WM_SYSCOMMAND, SC_MINIMIZE);
  EXPECT_TRUE(window_is_iconic(a));
  Rect cell = mdi_icon_cell(0, 600, 400);
  EXPECT_EQ(in_client(a), cell);
  headless_pump();
  Surface s = headless_capture(client_, true);
  uint32_t work = pixel_from_color(gdi_sys_color(COLOR_APPWORKSPACE));
  int ink = 0;
  // Counts pixels in the cell that differ from the workspace colour, which shows that something
  // was drawn without fixing how it looks.
  for (int y = cell.top; y < cell.bottom; ++y)
    for (int x = cell.left; x < cell.right; ++x) ink += s.at(x, y) != work;
  EXPECT_GT(ink, 200);  // the face and the title
  // Cascading leaves the icon and uses the rows above it.
  msg_send(client_, WM_MDICASCADE);
  EXPECT_EQ(in_client(a), cell);
  Point o = window_client_to_screen(client_, {0, 0});
  headless_double_click({o.x + cell.left + 32, o.y + cell.top + 20});
  pump();
  EXPECT_FALSE(window_is_iconic(a));
  // The cascade passed the icon over, so restoring gives the rectangle from before it was
  // minimised.
  EXPECT_EQ(in_client(a), before);
  EXPECT_EQ(active(), a);
}

TEST_F(MdiTest, WindowListNamesNineWithTheActiveCheckedAndAChoiceActivates) {
  std::vector<Hwnd> kids;
  for (int i = 0; i < 10; ++i) kids.push_back(make("Doc" + std::to_string(i + 1)));
  // Cascade, a separator, then nine entries.
  ASSERT_EQ(menu_item_count(popup_), 1 + 1 + 9);
  EXPECT_TRUE(menu_get_state(popup_, 1, MF_BYPOSITION) & MF_SEPARATOR);
  EXPECT_EQ(menu_get_string(popup_, 0xFF00, MF_BYCOMMAND), "&1 Doc1");
  // The tenth, active, takes the last place, checked.
  EXPECT_EQ(menu_get_string(popup_, 0xFF08, MF_BYCOMMAND), "&9 Doc10");
  EXPECT_TRUE(menu_get_state(popup_, 0xFF08, MF_BYCOMMAND) & MF_CHECKED);
  // Sent to the frame, as a menu choice would be; the hook hands it to the frame procedure, which
  // turns 0xFF02 into the third child.
  msg_send(frame_, WM_COMMAND, 0xFF02, 0);
  EXPECT_EQ(active(), kids[2]);
  EXPECT_TRUE(menu_get_state(popup_, 0xFF02, MF_BYCOMMAND) & MF_CHECKED);
  EXPECT_FALSE(menu_get_state(popup_, 0xFF08, MF_BYCOMMAND) & MF_CHECKED);
  // The active child is now among the first nine, so the ninth place goes back to Doc9.
  EXPECT_EQ(menu_get_string(popup_, 0xFF08, MF_BYCOMMAND), "&9 Doc9");
  // A title change follows; the list goes with the last child.
  window_set_text(kids[2], "Renamed");
  EXPECT_EQ(menu_get_string(popup_, 0xFF02, MF_BYCOMMAND), "&3 Renamed");
  for (Hwnd h : kids) msg_send(client_, WM_MDIDESTROY, h);
  // Only Cascade remains, so the separator goes along with the entries.
  EXPECT_EQ(menu_item_count(popup_), 1);
  EXPECT_EQ(active(), 0u);
}

TEST_F(MdiTest, ScrollBarsShowWhileAChildReachesOutAndScrollingMovesIt) {
  MdiCreateStruct m;
  m.class_name = "Doc";
  m.title = "Far";
  // The right edge is 500 + 300 = 800, past the client's 600, while the bottom edge at 110 is well
  // inside.
  m.x = 500, m.y = 10, m.cx = 300, m.cy = 100;
  Hwnd far = static_cast<Hwnd>(msg_send(client_, WM_MDICREATE, 0, reinterpret_cast<LParam>(&m)));
  ASSERT_NE(far, 0u);
  int lo = 0, hi = 0;
  scroll_get_range(client_, SB_HORZ, &lo, &hi);
  EXPECT_EQ(lo, 0);
  // The range is what lies beyond the visible width: 800 - 600 = 200 while the full width is
  // visible.
  EXPECT_EQ(hi, 800 - window_get_client_rect(client_).width());
  EXPECT_LT(window_get_client_rect(client_).height(), 400);  // the horizontal bar took its strip
  msg_send(client_, WM_HSCROLL, SB_PAGEDOWN, 0);
  EXPECT_LT(in_client(far).left, 500);
  window_move(far, 10, 10, 300, 100, true);
  // Moved wholly inside, the child no longer needs a bar and the client has its full size back.
  EXPECT_EQ(window_get_client_rect(client_), (Rect{0, 0, 600, 400}));
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

TEST_F(MdiTest, AltMinusOpensTheActiveChildsSystemMenuOnItsBoxOrOnTheBar) {
  make("A");
  Hwnd b = make("B");
  int16_t minus = key_scan('-');
  // A negative answer means the keyboard layout has no key for the character.
  ASSERT_GE(minus, 0);
  // The low byte is the key and the high byte its shift state, so Shift is added only where the
  // layout needs it for a minus.
  unsigned mods = HEADLESS_ALT | ((minus >> 8) ? HEADLESS_SHIFT : 0);
  std::vector<uint32_t> shown;
  // The menu runs its own loop, so the responder notes which menu opened and then closes it with
  // keys; otherwise pump() would not return.
  headless_set_modal_responder([&](Hwnd popup) {
    shown.push_back(menu_popup_of(popup));
    headless_key_press(VK_ESCAPE);
    headless_key_press(VK_ESCAPE);  // out of the bar too
  });
  headless_key_press(static_cast<uint16_t>(minus & 0xFF), mods);
  pump();
  msg_send(client_, WM_MDIMAXIMIZE, b);
  headless_key_press(static_cast<uint16_t>(minus & 0xFF), mods);
  pump();
  headless_set_modal_responder(nullptr);
  uint32_t sys = window_get_system_menu(b, false);
  // The same system menu opens twice, first on the child's own box and then, once maximised, from
  // the frame's bar.
  EXPECT_EQ(shown, (std::vector<uint32_t>{sys, sys}));
  // Escape left the menu without running a command, so the child is still maximised.
  EXPECT_TRUE(window_is_zoomed(b));
}

}  // namespace
}  // namespace wintest
