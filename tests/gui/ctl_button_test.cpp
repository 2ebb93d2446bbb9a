// Buttons and statics: clicks and Space make one BN_CLICKED each, the
// automatic kinds keep their marks, owner-drawn buttons ask their parent
// to draw, the parent's WM_CTLCOLOR brush is what the background shows.
#include "ctl_fixture.h"

namespace wintest {

using ctl_button = CtlTest;

// Drives buttons and statics with headless mouse and key input, then checks what their parent was
// told, what the controls answer to messages and which pixels they leave. Input takes effect when
// headless_pump runs, so the tests pump before they read commands, draws or a captured surface.
// Two hooks steer the parent: on_notice runs while a notice is being delivered, and extra sees a
// message first and says by its result whether it answered it. Counts from commands add up over a
// whole test.
TEST_F(ctl_button, ClickAndSpaceGiveOneClickedEach) {
  Hwnd b = control("BUTTON", "&OK", BS_PUSHBUTTON, {10, 10, 90, 35}, 7);
  ASSERT_NE(b, 0u);
  headless_click(centre(b));
  headless_pump();
  ASSERT_EQ(commands(BN_CLICKED).size(), 1u);
  // The notice holds the window as 16 bits, so the handle is narrowed before the comparison.
  EXPECT_EQ(commands(BN_CLICKED)[0], (Notice{WM_COMMAND, 7, static_cast<uint16_t>(b), BN_CLICKED}));
  EXPECT_EQ(window_get_focus(), b);  // a press takes the focus
  EXPECT_EQ(window_get_capture(), 0u);

  // No double clicks for buttons: two quick clicks are two clicks.
  headless_double_click(centre(b));
  headless_pump();
  EXPECT_EQ(commands(BN_CLICKED).size(), 3u);

  // Released outside: nothing.
  headless_mouse_down(centre(b));
  // The point is measured from the button, which is only 80 by 25, so the release falls well
  // outside it.
  headless_mouse_move(at(b, 200, 200));
  headless_mouse_up(at(b, 200, 200));
  headless_pump();
  EXPECT_EQ(commands(BN_CLICKED).size(), 3u);
  EXPECT_EQ(msg_send(b, BM_GETSTATE) & BST_PUSHED, 0);

  headless_key_press(VK_SPACE);
  headless_pump();
  EXPECT_EQ(commands(BN_CLICKED).size(), 4u);
  // A key that repeats while held still makes one click at its release.
  headless_key_down(VK_SPACE);
  headless_key_repeat(VK_SPACE, 5);
  headless_pump();
  // The repeats leave the button pushed and make no click; the count goes from 4 to 5 only at the
  // release.
  EXPECT_NE(msg_send(b, BM_GETSTATE) & BST_PUSHED, 0);
  headless_key_up(VK_SPACE);
  headless_pump();
  EXPECT_EQ(commands(BN_CLICKED).size(), 5u);
}

TEST_F(ctl_button, AClickHandlerMayDestroyTheButton) {
  for (uint32_t style : {BS_PUSHBUTTON, BS_AUTORADIOBUTTON, BS_OWNERDRAW}) {
    Hwnd b = control("BUTTON", "Bye", style, {10, 10, 90, 35}, 7);
    headless_pump();
    // The handler holds b by reference, not by value, so it destroys whatever button b names when
    // the notice comes.
    on_notice = [&](const Notice&) { window_destroy(b); };
    headless_click(centre(b));
    headless_pump();
    EXPECT_FALSE(window_is(b)) << style;
    // The press had captured the mouse, and the capture must not stay with a window that is gone.
    EXPECT_EQ(window_get_capture(), 0u);
    window_set_focus(parent);
    Hwnd k = control("BUTTON", "Key", style, {10, 10, 90, 35}, 8);
    // The same handler now destroys the second button, this time from a key press.
    b = k;
    window_set_focus(k);
    headless_key_press(VK_SPACE);
    headless_pump();
    EXPECT_FALSE(window_is(k)) << style;
    on_notice = nullptr;
  }
  // Three kinds, each clicked once by mouse and once by key, make six notices although every
  // button died while its own was delivered.
  EXPECT_EQ(commands(BN_CLICKED).size(), 6u);
}

struct CheckCase {
  const char* name;
  uint32_t style;
  // The length is also the number of clicks to make. {1, 2, 0, 1} means four clicks, with the mark
  // going from 0 to 1, 2, back to 0 and to 1 again.
  std::vector<int> after_each_click;
};

TEST_F(ctl_button, AutomaticKindsSetTheirMarkBeforeNotifying) {
  const CheckCase cases[] = {
      {"auto check box", BS_AUTOCHECKBOX, {1, 0, 1}},
      {"auto three-state", BS_AUTO3STATE, {1, 2, 0, 1}},
      {"plain check box", BS_CHECKBOX, {0, 0}},
      {"plain radio", BS_RADIOBUTTON, {0, 0}},
      {"auto radio", BS_AUTORADIOBUTTON, {1, 1}},
      {"push button", BS_PUSHBUTTON, {0}},
  };
  for (const CheckCase& c : cases) {
    SCOPED_TRACE(c.name);
    Hwnd b = control("BUTTON", "Box", c.style, {10, 10, 150, 30}, 3);
    std::vector<int> seen;  // the mark as the parent hears the click
    // Reading the mark inside the notice proves the order; read after the pump, it would look the
    // same if the button had notified first.
    on_notice = [&](const Notice&) { seen.push_back(static_cast<int>(msg_send(b, BM_GETCHECK))); };
    for (size_t i = 0; i < c.after_each_click.size(); ++i) {
      headless_click(centre(b));
      headless_pump();
    }
    // The lengths must match too, so a plain check box, whose mark stays 0, still has to notify
    // for each of its two clicks.
    EXPECT_EQ(seen, c.after_each_click);
    // The hook refers to b and seen, which end with this pass of the loop.
    on_notice = nullptr;
    window_destroy(b);
  }
}

// A kind with two states turns any larger value into 1, so 2 on a check box and 5 on a radio
// button both read back as 1. The three-state kind keeps 2, and push buttons and group boxes hold
// no mark and stay at 0.
TEST_F(ctl_button, SetCheckClampsToWhatTheKindHolds) {
  struct {
    uint32_t style;
    WParam set;
    LResult got;
  } rows[] = {
      {BS_CHECKBOX, 1, 1}, {BS_CHECKBOX, 2, 1}, {BS_3STATE, 2, 2},
      {BS_RADIOBUTTON, 5, 1}, {BS_PUSHBUTTON, 1, 0}, {BS_GROUPBOX, 1, 0},
  };
  for (const auto& r : rows) {
    Hwnd b = control("BUTTON", "x", r.style, {10, 10, 100, 30}, 3);
    msg_send(b, BM_SETCHECK, r.set);
    EXPECT_EQ(msg_send(b, BM_GETCHECK), r.got) << "style " << r.style;
    window_destroy(b);
  }
}

TEST_F(ctl_button, AnAutoRadioUnchecksItsGroupOnly) {
  // Creation order: a group of three, then a group of two.
  Hwnd a1 = control("BUTTON", "a1", BS_AUTORADIOBUTTON | WS_GROUP, {10, 10, 100, 30}, 1);
  Hwnd a2 = control("BUTTON", "a2", BS_AUTORADIOBUTTON, {10, 40, 100, 60}, 2);
  Hwnd a3 = control("BUTTON", "a3", BS_AUTORADIOBUTTON, {10, 70, 100, 90}, 3);
  Hwnd b1 = control("BUTTON", "b1", BS_AUTORADIOBUTTON | WS_GROUP, {150, 10, 250, 30}, 4);
  Hwnd b2 = control("BUTTON", "b2", BS_AUTORADIOBUTTON, {150, 40, 250, 60}, 5);
  // Both groups start with a mark, so that clearing too much would be seen in the other group.
  msg_send(a1, BM_SETCHECK, 1);
  msg_send(b1, BM_SETCHECK, 1);
  headless_click(centre(a3));
  headless_pump();
  auto checks = [&] {
    std::vector<LResult> v;
    for (Hwnd h : {a1, a2, a3, b1, b2}) v.push_back(msg_send(h, BM_GETCHECK));
    return v;
  };
  // The click on a3 clears a1, which was made before it, and leaves b1 alone because WS_GROUP on
  // b1 starts a new group.
  EXPECT_EQ(checks(), (std::vector<LResult>{0, 0, 1, 1, 0}));
  headless_click(centre(b2));
  headless_click(centre(a2));
  headless_pump();
  // Here a2 clears a3, which was made after it, so the group is searched in both directions.
  EXPECT_EQ(checks(), (std::vector<LResult>{0, 1, 0, 0, 1}));
}

TEST_F(ctl_button, OwnerDrawAsksTheParentWithActionAndState) {
  // This button is there to take the focus away later.
  Hwnd other = control("BUTTON", "other", BS_PUSHBUTTON, {200, 10, 280, 40}, 2);
  Hwnd b = control("BUTTON", "", BS_OWNERDRAW, {10, 10, 90, 40}, 9);
  headless_pump();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().item_action, ODA_DRAWENTIRE);
  EXPECT_EQ(draws.back().ctl_type, ODT_BUTTON);
  EXPECT_EQ(draws.back().ctl_id, 9);
  EXPECT_EQ(draws.back().hwnd_item, b);
  // The item is in the button's own coordinates: 90 - 10 by 40 - 10, starting at 0, 0.
  EXPECT_EQ(draws.back().item, (Rect{0, 0, 80, 30}));
  EXPECT_NE(draws.back().dc, 0u);

  // Taking the steps also empties draws, so each check sees only what happened since the one
  // before.
  auto steps = [&] {
    std::vector<std::pair<int, int>> v;
    for (const auto& d : draws) v.push_back({d.item_action, d.item_state});
    draws.clear();
    return v;
  };
  using V = std::vector<std::pair<int, int>>;
  draws.clear();
  headless_mouse_down(centre(b));
  headless_pump();
  // The press gives the focus first, as a draw of its own; the pushed state follows and carries
  // both bits.
  EXPECT_EQ(steps(), (V{{ODA_FOCUS, ODS_FOCUS}, {ODA_SELECT, ODS_SELECTED | ODS_FOCUS}}));
  headless_mouse_move(at(b, 150, 150));
  headless_mouse_up(at(b, 150, 150));
  headless_pump();
  // Leaving the button already draws it released, so letting go outside adds no second draw.
  EXPECT_EQ(steps(), (V{{ODA_SELECT, ODS_FOCUS}}));
  EXPECT_TRUE(commands(BN_CLICKED).empty());

  headless_click(centre(b));
  headless_pump();
  // The button still has the focus from the first press, so only the two selection draws come.
  EXPECT_EQ(steps(), (V{{ODA_SELECT, ODS_SELECTED | ODS_FOCUS}, {ODA_SELECT, ODS_FOCUS}}));
  EXPECT_EQ(commands(BN_CLICKED).size(), 1u);

  window_set_focus(other);
  // Nothing is pumped before this check: the parent is asked to draw inside the focus change
  // itself.
  EXPECT_EQ(steps(), (V{{ODA_FOCUS, 0}}));
  window_enable(b, false);
  headless_pump();
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws.back().item_action, ODA_DRAWENTIRE);
  // Disabling goes through an ordinary repaint, which is why a pump is needed and the action is a
  // full draw.
  EXPECT_EQ(draws.back().item_state, ODS_DISABLED);
}

TEST_F(ctl_button, TheParentsColourBrushIsWhatTheBackgroundShows) {
  uint32_t red = gdi_brush_create_solid(rgb(255, 0, 0));
  std::vector<std::pair<Hwnd, uint16_t>> asked;
  extra = [&](uint32_t msg, WParam wp, LParam lp, LResult* r) {
    // Returning false hands each other message on to the parent's usual handling.
    if (msg != WM_CTLCOLOR) return false;
    // The low word names the control and the high word its kind, so one handler can tell the check
    // box from the label.
    asked.push_back({lparam_lo(lp), lparam_hi(lp)});
    gdi_set_text_color(static_cast<uint32_t>(wp), rgb(0, 0, 255));
    *r = static_cast<LResult>(red);
    return true;
  };
  Hwnd box = control("BUTTON", "Check", BS_AUTOCHECKBOX, {10, 10, 150, 40}, 1);
  Hwnd label = control("STATIC", "Label", SS_LEFT, {10, 60, 150, 90}, 2);
  headless_pump();
  EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair(box, uint16_t{CTLCOLOR_BTN})), asked.end());
  EXPECT_NE(std::find(asked.begin(), asked.end(), std::make_pair(label, uint16_t{CTLCOLOR_STATIC})), asked.end());
  Surface s = headless_capture(parent, true);
  EXPECT_EQ(s.at(10 + 130, 10 + 2), 0x00FF0000u);  // right of the text, inside the check box
  EXPECT_EQ(s.at(10 + 130, 60 + 25), 0x00FF0000u);
  // The text takes the colour the parent set on the context.
  int blue = 0;
  // Pixels of the text colour are counted against a low limit, since the exact number depends on
  // the shapes in the font.
  for (int y = 60; y < 90; ++y)
    for (int x = 10; x < 150; ++x) blue += s.at(x, y) == 0x000000FFu;
  EXPECT_GT(blue, 10);
  // Without an answer the window colour stands.
  extra = nullptr;
  // The check box keeps its red pixels until it is painted again, so it is invalidated with its
  // background.
  window_invalidate(box, nullptr, true);
  headless_pump();
  EXPECT_EQ(headless_capture(parent, true).at(10 + 130, 12), 0x00FFFFFFu);
  window_destroy(box);
  window_destroy(label);
  // The brush belongs to the parent. That it can still be deleted once the controls are gone shows
  // that neither of them deleted it.
  EXPECT_TRUE(gdi_object_delete(red));
}

TEST_F(ctl_button, AGroupBoxLetsClicksThroughAndDrawsOnlyItsFrame) {
  Hwnd g = control("BUTTON", "Group", BS_GROUPBOX, {10, 10, 200, 150}, 1);
  headless_pump();
  std::vector<uint32_t> got;
  // The hook only listens: it returns false, so the parent goes on to handle the press as usual.
  extra = [&](uint32_t msg, WParam, LParam, LResult*) {
    if (msg == WM_LBUTTONDOWN) got.push_back(msg);
    return false;
  };
  headless_click(at(g, 100, 80));
  headless_pump();
  EXPECT_EQ(got, std::vector<uint32_t>{WM_LBUTTONDOWN});
  EXPECT_EQ(msg_send(g, WM_GETDLGCODE), DLGC_STATIC);
  Surface s = headless_capture(parent, true);
  // The group box starts at x = 10, and y = 100 is well below its caption, so this pixel can only
  // be the frame.
  EXPECT_EQ(s.at(10, 100), 0u);             // the left line
  EXPECT_EQ(s.at(100, 80), 0x00FFFFFFu);    // the inside is the parent's
}

TEST_F(ctl_button, AGroupBoxInFrontLetsTheControlsBehindItBeClicked) {
  Hwnd box = control("BUTTON", "Inside", BS_AUTOCHECKBOX, {20, 30, 150, 50}, 1);
  control("BUTTON", "Group", BS_GROUPBOX, {10, 10, 200, 150}, 2);  // made last: in front
  headless_pump();
  // The point lies inside both windows, so the search for a target must pass over the group box
  // and go on to what is behind it.
  headless_click(centre(box));
  headless_pump();
  EXPECT_EQ(msg_send(box, BM_GETCHECK), 1);
  EXPECT_EQ(commands(BN_CLICKED).size(), 1u);
}

TEST_F(ctl_button, DialogCodesAndTheDefaultStyleMove) {
  Hwnd ok = control("BUTTON", "OK", BS_DEFPUSHBUTTON, {10, 10, 80, 35}, 1);
  Hwnd cancel = control("BUTTON", "Cancel", BS_PUSHBUTTON, {90, 10, 160, 35}, 2);
  Hwnd radio = control("BUTTON", "r", BS_AUTORADIOBUTTON, {10, 50, 80, 70}, 3);
  Hwnd check = control("BUTTON", "c", BS_AUTOCHECKBOX, {10, 80, 80, 100}, 4);
  Hwnd label = control("STATIC", "s", SS_LEFT, {10, 110, 80, 130}, 5);
  EXPECT_EQ(msg_send(ok, WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_EQ(msg_send(cancel, WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(msg_send(radio, WM_GETDLGCODE), DLGC_BUTTON | DLGC_RADIOBUTTON);
  EXPECT_EQ(msg_send(check, WM_GETDLGCODE), DLGC_BUTTON);
  EXPECT_EQ(msg_send(label, WM_GETDLGCODE), DLGC_STATIC);
  // Each button is told its new kind separately, the old default first; 1 in the low word asks for
  // a redraw.
  msg_send(ok, BM_SETSTYLE, BS_PUSHBUTTON, make_lparam(1, 0));
  msg_send(cancel, BM_SETSTYLE, BS_DEFPUSHBUTTON, make_lparam(1, 0));
  EXPECT_EQ(msg_send(ok, WM_GETDLGCODE), DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON);
  EXPECT_EQ(msg_send(cancel, WM_GETDLGCODE), DLGC_BUTTON | DLGC_DEFPUSHBUTTON);
  EXPECT_NE(window_get_long(cancel, GWL_STYLE) & WS_VISIBLE, 0);  // only the kind changed
}

TEST_F(ctl_button, EveryControlKeepsTheFontItIsGiven) {
  LogFont lf;
  lf.height = 14;
  std::snprintf(lf.face_name, sizeof lf.face_name, "Helv");
  uint32_t font = gdi_font_create(lf);
  for (const char* cls : {"BUTTON", "STATIC", "SCROLLBAR"}) {
    Hwnd c = control(cls, "x", 0, {10, 10, 100, 30}, 1);
    EXPECT_EQ(msg_send(c, WM_GETFONT), 0) << cls;  // the system font until told
    msg_send(c, WM_SETFONT, font, make_lparam(1, 0));
    EXPECT_EQ(static_cast<uint32_t>(msg_send(c, WM_GETFONT)), font) << cls;
    window_destroy(c);
  }
  // The controls only borrow the font: destroying three of them must leave it for its maker to
  // delete.
  EXPECT_TRUE(gdi_object_delete(font));
}

TEST_F(ctl_button, AStaticIconTakesTheModulesIconAndItsSize) {
  // A mask of all zeros makes the icon opaque, so each of its pixels shows the blue image.
  Surface img(32, 32, 0x000000FF), mask(32, 32, 0);
  uint32_t module = res_module_current();
  ASSERT_TRUE(res_add_icon(module, 77, img, mask));
  Hwnd icon = control("STATIC", "#77", SS_ICON, {20, 20, 25, 25}, 1);
  Hwnd missing = control("STATIC", "NOSUCH", SS_ICON, {80, 20, 90, 30}, 2);
  headless_pump();
  // The static was made 5 by 5 and grows to the icon's size, while the one whose name is not found
  // keeps the 10 by 10 it was given.
  EXPECT_EQ(window_get_client_rect(icon), (Rect{0, 0, 32, 32}));
  EXPECT_EQ(window_get_client_rect(missing), (Rect{0, 0, 10, 10}));
  // The point 36, 36 lies beyond the original corner at 25, 25, so the icon is really drawn at the
  // new size.
  EXPECT_EQ(headless_capture(parent, true).at(20 + 16, 20 + 16), 0x000000FFu);
}

// Where the ink of a static's text lands, in its own client area.
static Rect ink(Hwnd h) {
  Surface s = headless_capture(h, true);
  // The box starts inside out, so the first pixel of ink sets all four sides. Right and bottom are
  // one past the last ink, and with no ink at all right stays -1.
  Rect box{s.width, s.height, -1, -1};
  for (int y = 0; y < s.height; ++y)
    for (int x = 0; x < s.width; ++x)
      if (s.at(x, y) != 0x00FFFFFFu) {
        box.left = std::min(box.left, x), box.top = std::min(box.top, y);
        box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
      }
  return box;
}

TEST_F(ctl_button, StaticTextIsAlignedWrappedAndUnderlinedAsItsStyleSays) {
  Hwnd left = control("STATIC", "Texte", SS_LEFT, {10, 10, 210, 30}, 1);
  Hwnd centre_ = control("STATIC", "Texte", SS_CENTER, {10, 40, 210, 60}, 2);
  Hwnd right = control("STATIC", "Texte", SS_RIGHT, {10, 70, 210, 90}, 3);
  Hwnd wrapped = control("STATIC", "un deux trois quatre cinq six", SS_LEFT, {220, 10, 300, 80}, 4);
  Hwnd single = control("STATIC", "un deux trois quatre cinq six", SS_LEFTNOWORDWRAP, {220, 90, 300, 160}, 5);
  Hwnd plain = control("STATIC", "&A", SS_LEFT, {10, 100, 60, 120}, 6);
  Hwnd noprefix = control("STATIC", "&A", SS_LEFT | SS_NOPREFIX, {70, 100, 120, 120}, 7);
  headless_pump();
  Rect l = ink(left), c = ink(centre_), r = ink(right);
  EXPECT_LT(l.left, 3);
  EXPECT_GT(r.right, 197);
  // The static is 200 wide, so the middle of centred text falls near 100; the 2 allows for
  // rounding and uneven letters.
  EXPECT_NEAR((c.left + c.right) / 2, 100, 2);
  EXPECT_EQ(l.width(), r.width());
  EXPECT_GT(ink(wrapped).height(), 2 * ink(single).height() - 2);  // several lines against one
  // The client area is 300 - 220 = 80 wide, so ink up to 80 means the line ran on to the edge and
  // did not wrap.
  EXPECT_EQ(ink(single).right, 80);                                 // cut at the edge
  // "&A" shows an underlined A; with SS_NOPREFIX the '&' itself.
  EXPECT_GT(ink(noprefix).width(), ink(plain).width());
  // Together with the - 1 this asks for at least the same depth: the underline must reach as low
  // as the '&' and the letter do.
  EXPECT_GT(ink(plain).bottom, ink(noprefix).bottom - 1);
  msg_send(left, WM_SETTEXT, 0, reinterpret_cast<LParam>(""));
  headless_pump();
  EXPECT_TRUE(ink(left).empty() || ink(left).right < 0);  // new text repaints
}

TEST_F(ctl_button, TheClassesComeBackAfterAResetAndLeaveNothingBehind) {
  window_system_reset();
  // The names are written in mixed case on purpose, since a class is found whatever the case of
  // its letters.
  for (const char* cls : {"button", "Static", "SCROLLBAR", "ListBox"}) EXPECT_TRUE(wclass_info(cls, nullptr)) << cls;
  WndClass wc;
  wc.proc = test_proc;
  wc.class_name = "TestWin";
  wc.background = COLOR_WINDOW + 1;
  ASSERT_NE(wclass_register(wc), 0);
  // The reset took the old windows with it, so parent needs a new one before control can make
  // children in it.
  parent = top({100, 100, 500, 460});
  headless_pump();
  // The counts are taken after the pump, so that whatever the parent needed for its first paint is
  // already in them.
  int windows = window_live_count();
  int objects[GDI_KIND_COUNT];
  for (int k = 1; k < GDI_KIND_COUNT; ++k) objects[k] = gdi_live_count(k);
  std::vector<Hwnd> made;
  uint32_t kinds[] = {BS_PUSHBUTTON, BS_DEFPUSHBUTTON, BS_AUTOCHECKBOX, BS_AUTO3STATE, BS_AUTORADIOBUTTON,
                      BS_GROUPBOX, BS_OWNERDRAW};
  int y = 10;
  for (uint32_t k : kinds) made.push_back(control("BUTTON", "b", k, {10, y, 150, y + 20}, 1)), y += 22;
  made.push_back(control("STATIC", "s", SS_CENTER, {200, 10, 300, 30}, 2));
  made.push_back(control("SCROLLBAR", "", SBS_VERT, {200, 40, 217, 200}, 3));
  Hwnd lb = control("LISTBOX", "", LBS_STANDARD, {250, 40, 380, 200}, 4);
  for (int i = 0; i < 30; ++i) msg_send(lb, LB_ADDSTRING, 0, reinterpret_cast<LParam>("line"));
  made.push_back(lb);
  headless_pump();
  // Entry 2 is the automatic check box and entry 4 the automatic radio button, so marks, focus and
  // capture are all used before the count.
  headless_click(centre(made[2]));
  headless_click(centre(made[4]));
  headless_pump();
  for (Hwnd h : made) EXPECT_TRUE(window_destroy(h));
  headless_pump();
  EXPECT_EQ(window_live_count(), windows);
  // Each kind is compared by itself, because in a single total a lost object of one kind could
  // hide behind one too few of another.
  for (int k = 1; k < GDI_KIND_COUNT; ++k) EXPECT_EQ(gdi_live_count(k), objects[k]) << "kind " << k;
}

}  // namespace wintest
