// The picture button bar: its layout table, its slots and their limits,
// what each kind of button sends on a click, the frames each state shows,
// and the hint of a right press.
#include <vector>

#include "tests/setup/windows_fixture.h"

using namespace plat;

namespace {

std::vector<Msg> g_sent;  // what the notify window heard

// Keeps WM_COMMAND alone and hands every message, kept or not, to the default procedure, so the
// window is created and destroyed in the ordinary way. In a kept record wparam is the button's id,
// and lparam holds its window in the low half and the notification code in the high half.
LResult notify_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_COMMAND) g_sent.push_back(Msg{h, msg, wp, lp, 0, {}});
  return window_def_proc(h, msg, wp, lp);
}

// The fixture makes two windows: a notify window that records commands, and a host for the bars.
// SetUp constructs the host but leaves its Create to show(). A test can therefore fill a bar first
// and have it made with the host, or call show() first and then create the bar itself with Create
// or fill it with AddButton.
class BarTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // The list is a global and outlives each test; without this the counts below would start from
    // the previous test's commands.
    g_sent.clear();
    WndClass wc;
    wc.proc = notify_proc;
    wc.class_name = "Notified";
    wclass_register(wc);
    notify = window_create("Notified", "", WS_POPUP, 0, 0, 1, 1);
    host = new TWindow(nullptr, "host", app.get());
    host->Attr.Style = WS_POPUP | WS_VISIBLE;
    host->Attr.X = 0, host->Attr.Y = 0, host->Attr.W = 400, host->Attr.H = 300;
  }
  void TearDown() override {
    // The host was constructed with app, so it goes while app is still there, before the base
    // class tears down.
    delete host;
    WindowsTest::TearDown();
  }
  // A bar on the host window, made with it.
  ButtonBar* make_bar(int w, int h) {
    auto* b = new ButtonBar(host, 10, 10, w, h);
    return b;
  }
  // ASSERT_TRUE needs a function that returns void. A failure leaves this helper, not the test
  // that called it.
  void show() {
    ASSERT_TRUE(host->Create());
    headless_pump();
  }
  // The window rectangle is in screen coordinates; turning it into the parent's client coordinates
  // gives the place within the bar, so the bar's own offset of 10, 10 in the host does not enter
  // the expected values.
  static Point pos_of(BitmapButton* b) {
    Rect r = window_get_rect(b->HWindow);
    return window_screen_to_client(window_get_parent(b->HWindow), Point{r.left, r.top});
  }
  // The flat colour seen at a corner of the button.
  static uint32_t face(BitmapButton* b) { return pixel(b->HWindow, 3, 3); }

  Hwnd notify = 0;
  TWindow* host = nullptr;
};

// expected[i] is the top left corner of buttons[i], relative to the bar.
struct LayoutCase {
  const char* name;
  int bar_w, bar_h;
  std::vector<Extent> buttons;
  std::vector<Point> expected;
};

TEST_F(BarTest, LayoutInRowsOnTheFrameSize) {
  // Buttons run left to right and wrap when the next would pass the bar's right edge. In the last
  // case 60 + 60 exceeds 100, so the second button drops to y = 30, the height of the first row;
  // then 60 + 40 is exactly 100 and the third still fits beside it. A button larger than the bar
  // stays at 0, 0 and takes no room: after the 200 wide one the next goes to x = 50, as if it were
  // not there.
  const LayoutCase cases[] = {
      {"one row", 150, 50, {{50, 50}, {50, 50}, {50, 50}}, {{0, 0}, {50, 0}, {100, 0}}},
      {"second row", 100, 100, {{50, 50}, {50, 50}, {50, 50}}, {{0, 0}, {50, 0}, {0, 50}}},
      {"too wide stays", 150, 50, {{50, 50}, {200, 20}, {50, 50}}, {{0, 0}, {0, 0}, {50, 0}}},
      {"too tall stays", 150, 50, {{50, 50}, {50, 60}, {50, 50}}, {{0, 0}, {0, 0}, {50, 0}}},
      {"rows of mixed heights", 100, 100, {{60, 30}, {60, 40}, {40, 20}}, {{0, 0}, {0, 30}, {60, 30}}},
  };
  show();
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    ButtonBar* bar = make_bar(c.bar_w, c.bar_h);
    // Slots are handed out in order from 0, so the index returned also finds the button in
    // bar->slots below.
    for (size_t i = 0; i < c.buttons.size(); ++i)
      ASSERT_EQ(bar->InitButton(201 + static_cast<int>(i), c.buttons[i].cx, c.buttons[i].cy, "h"),
                static_cast<int>(i));
    ASSERT_TRUE(bar->Create());
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(pos_of(bar->slots[i].button), c.expected[i]) << i;
    // Each case uses the same place in the host, so the bar goes before the next one is made.
    delete bar;
  }
}

TEST_F(BarTest, FiftySlotsGapsAndLimits) {
  show();
  ButtonBar* bar = make_bar(150, 50);
  ASSERT_TRUE(bar->Create());
  // Ids and slots run in step here: id 1000 + i sits in slot i, which makes 1049 the last one.
  for (int i = 0; i < kBarSlots; ++i) ASSERT_EQ(bar->AddButton(1000 + i, 5, 5, "h"), i);
  EXPECT_EQ(bar->AddButton(2000, 5, 5, "h"), -1);
  EXPECT_EQ(bar->count, kBarSlots);
  EXPECT_EQ(bar->IndexOf(2000), -1);

  // A gap: the slots after it are still found and laid out, and the next
  // Add fills it.
  EXPECT_EQ(bar->Remove(1001), 1);
  EXPECT_EQ(bar->count, kBarSlots - 1);
  EXPECT_EQ(bar->IdAt(1), -1);
  EXPECT_EQ(bar->IndexOf(1049), 49);
  // Both ends of a range are included: slots 3 to 47 are 45 buttons, and 49 - 45 leaves the four
  // in slots 0, 2, 48 and 49.
  bar->RemoveRange(3, 47);
  EXPECT_EQ(bar->count, 4);
  EXPECT_EQ(bar->IndexOf(1049), 49);
  // Position follows the order of the buttons present, not the slot number: slot 49 is the fourth
  // button of width 5, so x = 3 * 5 = 15.
  EXPECT_EQ(pos_of(bar->slots[49].button), (Point{15, 0}));
  EXPECT_EQ(bar->AddButton(3000, 5, 5, "h"), 1);

  // Ranges are clamped; single slots out of range answer as free.
  bar->DisableRange(-10, 100);
  EXPECT_EQ(bar->IsEnabledAt(0), 0);
  EXPECT_EQ(bar->IsEnabledAt(49), 0);
  bar->EnableRange(-1, 60);
  EXPECT_EQ(bar->IsEnabledAt(49), 1);
  // Slot 3 is within the limits but was emptied above; it has to answer just like the three that
  // are out of range.
  for (int slot : {-1, 50, 1000, 3}) {
    EXPECT_EQ(bar->IdAt(slot), -1) << slot;
    EXPECT_EQ(bar->IsEnabledAt(slot), 0) << slot;
    EXPECT_EQ(bar->IsCheckedAt(slot), 0) << slot;
  }
  // Five buttons are left by now, the four kept and id 3000. The count ending at exactly 0 shows
  // that empty slots in the range take nothing from it.
  bar->RemoveRange(-5, 500);
  EXPECT_EQ(bar->count, 0);
}

TEST_F(BarTest, UnknownIdsAnswerZeroOrMinusOneAndChangeNothing) {
  ButtonBar* bar = make_bar(150, 50);
  bar->InitToggle(201, 50, 50, "h");
  show();
  EXPECT_EQ(bar->IndexOf(999), -1);
  EXPECT_EQ(bar->IsEnabled(999), 0);
  EXPECT_EQ(bar->IsChecked(999), 0);
  // The six operations share one signature, so one loop can call them through member pointers. The
  // checks after it look at 201, the one real button, to see that nothing was done to it instead.
  for (auto op : {&ButtonBar::Enable, &ButtonBar::Disable, &ButtonBar::Toggle, &ButtonBar::Check,
                  &ButtonBar::Uncheck, &ButtonBar::Remove})
    EXPECT_EQ((bar->*op)(999), -1);
  EXPECT_EQ(bar->count, 1);
  EXPECT_EQ(bar->IsEnabled(201), 1);
  EXPECT_EQ(bar->IsChecked(201), 0);
}

TEST_F(BarTest, ClicksPerKindReachTheNotifyWindow) {
  ButtonBar* bar = make_bar(300, 50);
  bar->InitButton(201, 50, 50, "plain");
  bar->InitToggle(202, 50, 50, "toggle");
  bar->InitRadio(203, 50, 50, 1, "radio a");
  bar->InitRadio(204, 50, 50, 1, "radio b");
  bar->InitRadio(205, 50, 50, 2, "other group");
  show();
  // The notify window is not the bar's parent, so what g_sent holds has come through this setting.
  bar->SetNotifyWindow(notify);
  auto b = [&](int slot) -> Hwnd { return bar->slots[slot].button->HWindow; };

  click(b(0));
  ASSERT_EQ(g_sent.size(), 1u);
  EXPECT_EQ(g_sent[0].wparam, 201u);
  EXPECT_EQ(lparam_lo(g_sent[0].lparam), b(0));
  EXPECT_EQ(lparam_hi(g_sent[0].lparam), BN_CLICKED);

  // Range calls take slot numbers, not ids: 0, 0 is the single button 201. It got the focus from
  // the first click and has to keep it while disabled.
  bar->DisableRange(0, 0);
  click(b(0));
  EXPECT_EQ(g_sent.size(), 1u) << "a disabled button sends nothing";
  EXPECT_EQ(window_get_focus(), b(0)) << "but keeps the focus";

  // A toggle sends on the way down and on the way up: two clicks bring the count from 1 to 3 and
  // leave it unchecked.
  click(b(1));
  click(b(1));
  ASSERT_EQ(g_sent.size(), 3u);
  EXPECT_EQ(bar->IsCheckedAt(1), 0);

  // Changes made by the program are silent: after this Check and the CheckRange below, one radio
  // click brings the count from 3 to just 4.
  bar->Check(202);
  EXPECT_EQ(bar->IsCheckedAt(1), 1);
  // Slot 4 is the radio of group 2. It is checked beforehand so that the clicks in group 1 can be
  // seen to leave it alone.
  bar->CheckRange(4, 4);
  click(b(2));
  EXPECT_EQ(g_sent.size(), 4u);
  EXPECT_EQ(bar->IsCheckedAt(2), 1);
  click(b(3));
  EXPECT_EQ(g_sent.size(), 5u);
  EXPECT_EQ(bar->IsCheckedAt(3), 1);
  EXPECT_EQ(bar->IsCheckedAt(2), 0) << "the other radio of the group";
  EXPECT_EQ(bar->IsCheckedAt(4), 1) << "another group is left alone";
  click(b(3));
  EXPECT_EQ(g_sent.size(), 5u) << "a checked radio does nothing";

  bar->ToggleRange(2, 2);  // an unchecked radio is checked, its group's other unchecked
  EXPECT_EQ(bar->IsCheckedAt(2), 1);
  EXPECT_EQ(bar->IsCheckedAt(3), 0);
  bar->ToggleRange(4, 4);  // a checked one is unchecked
  EXPECT_EQ(bar->IsCheckedAt(4), 0);
  EXPECT_EQ(bar->IsCheckedAt(2), 1);
  bar->UncheckRange(0, 49);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(bar->IsCheckedAt(i), 0) << i;

  // With no notify window the count stays at 5, while the click still changes the button's own
  // state.
  bar->SetNotifyWindow(0);
  click(b(1));
  EXPECT_EQ(g_sent.size(), 5u);
  EXPECT_EQ(bar->IsCheckedAt(1), 1) << "the toggle still toggles";
}

TEST_F(BarTest, EachStateShowsItsFrame) {
  ButtonBar* bar = make_bar(150, 50);
  bar->InitButton(201, 50, 50, "plain");
  bar->InitToggle(202, 50, 50, "toggle");
  show();
  BitmapButton* plain = bar->slots[0].button;
  // The slot table holds base class pointers; the cast is valid because InitToggle filled slot 1.
  auto* toggle = static_cast<ToggleBitmapButton*>(bar->slots[1].button);
  // A focused button shows FRAME_FOCUS, so the focus is taken away before the normal frame is
  // looked for. The press further down gives it back, which is why the release ends on FRAME_FOCUS
  // and not on FRAME_NORMAL.
  window_set_focus(0);
  headless_pump();
  EXPECT_EQ(face(plain), picture_frame_colour(201, FRAME_NORMAL));
  headless_mouse_down(centre(plain->HWindow));
  headless_pump();
  EXPECT_EQ(face(plain), picture_frame_colour(201, FRAME_PRESSED));
  headless_mouse_up(centre(plain->HWindow));
  headless_pump();
  EXPECT_EQ(face(plain), picture_frame_colour(201, FRAME_FOCUS));
  plain->Disable();
  EXPECT_EQ(face(plain), picture_frame_colour(201, FRAME_DISABLED));
  plain->Enable();
  EXPECT_EQ(face(plain), picture_frame_colour(201, FRAME_FOCUS)) << "the current state's frame";

  // The focus is still on the plain button, so the checked frame appears here without its focus
  // variant; that one follows once the toggle gets the focus.
  toggle->Check();
  EXPECT_EQ(face(toggle), picture_frame_colour(202, FRAME_CHECKED));
  toggle->Disable();
  EXPECT_EQ(face(toggle), picture_frame_colour(202, FRAME_DISABLED));
  toggle->Enable();
  EXPECT_EQ(face(toggle), picture_frame_colour(202, FRAME_CHECKED)) << "a checked toggle enabled";
  window_set_focus(toggle->HWindow);
  headless_pump();
  EXPECT_EQ(face(toggle), picture_frame_colour(202, FRAME_CHECKED_FOCUS));
  toggle->Uncheck();
  EXPECT_EQ(face(toggle), picture_frame_colour(202, FRAME_FOCUS));
}

TEST_F(BarTest, RightPressShowsOneHintBelowTheButtonUntilTheCursorLeaves) {
  ButtonBar* bar = make_bar(150, 50);
  bar->InitButton(203, 50, 50, "Consultation du fichier lisezmoi.txt");
  show();
  BitmapButton* b = bar->slots[0].button;
  Hwnd active = window_get_active();
  Point c = centre(b->HWindow);
  headless_mouse_move(c);
  // The second argument picks the right button. It is pressed twice to see that the second press
  // adds no second hint.
  headless_click(c, 1);
  headless_click(c, 1);
  headless_pump();
  ASSERT_NE(b->hint(), nullptr);
  Hwnd hint = b->hint()->HWindow;
  int hints = 0;
  for (Hwnd w : window_children(0)) hints += window_class_name(w) == "HintWindow" && window_is_visible(w);
  EXPECT_EQ(hints, 1) << "one hint per button";
  EXPECT_EQ(window_get_active(), active) << "shown without activation";

  EXPECT_EQ(static_cast<uint32_t>(window_get_long(hint, GWL_STYLE)), kHintStyle);
  EXPECT_EQ(window_get_related(hint, GW_OWNER), window_top_level(b->HWindow));
  Rect r = window_get_rect(hint);
  // The button is 50 high, so y = 55 in its own coordinates is 5 pixels below its bottom edge.
  EXPECT_EQ((Point{r.left, r.top}), window_client_to_screen(b->HWindow, Point{0, 55}));
  WindowDc dc(b->HWindow);
  std::string text = b->Title;
  Extent e = gdi_text_extent(dc.dc(), text.data(), static_cast<int>(text.size()));
  EXPECT_EQ(r.width(), e.cx + 4);
  EXPECT_EQ(r.height(), e.cy + 4);
  Surface s = headless_capture(hint, true);
  int text_pixels = 0;
  // Each exact match adds one. How many pixels the letters cover depends on the font, so the check
  // below is a lower bound.
  for (uint32_t p : s.pixels) text_pixels += p == rgb_of(0, 150, 250);
  EXPECT_EQ(s.at(s.width - 1, s.height - 1), rgb_of(0, 100, 200));
  EXPECT_GT(text_pixels, 20);
  snapshot(hint, "setup_hint.png");

  // Still on the button: the hint stays; off it: gone within one period.
  headless_clock_advance(400);
  headless_pump();
  EXPECT_TRUE(window_is(hint));
  // The button covers 10 to 60 both ways on the screen; this point is off it but still inside the
  // host.
  headless_mouse_move(Point{300, 250});
  headless_pump();
  headless_clock_advance(200);
  headless_pump();
  EXPECT_FALSE(window_is(hint));
  EXPECT_EQ(b->hint(), nullptr);
}

}  // namespace
