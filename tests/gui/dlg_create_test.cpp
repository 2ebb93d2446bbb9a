// Making dialogs from templates: dialog units, the font, the order of the
// first messages, the focus, and a creation that fails.
#include <cmath>

#include "dlg_fixture.h"

namespace wintest {

using dlg_create = DlgTest;

// The base units measured here, independently of the dialog code.
static DialogBaseUnits measured_units(uint32_t font) {
  // The font has to be selected before anything is measured, since widths and height are read from
  // the device context and not from the font handle. The old font goes back in before the context
  // is deleted, so the measured font is no longer in use by it.
  uint32_t dc = gdi_dc_create_memory(0);
  uint32_t old = gdi_select_object(dc, font);
  int upper[26], lower[26];
  gdi_char_widths(dc, 'A', 'Z', upper);
  gdi_char_widths(dc, 'a', 'z', lower);
  TextMetrics tm;
  gdi_text_metrics(dc, &tm);
  gdi_select_object(dc, old);
  gdi_dc_delete(dc);
  int sum = 0;
  for (int i = 0; i < 26; ++i) sum += upper[i] + lower[i];
  // The horizontal unit is the mean width of the 52 letters, rounded to the nearest pixel: a sum
  // of 338 is 6.5 and gives 7. The vertical unit is the font's full height.
  return {static_cast<int>(std::lround(sum / 52.0)), tm.height};
}

// Rounds to the nearest whole number, where plain integer division would cut off: 30 units at a
// height of 13 are 390 / 8 = 48.75, so 49 and not 48.
static int round_div(int a, int b) { return static_cast<int>(std::lround(static_cast<double>(a) / b)); }

// Makes the same dialog with a font of its own and with the system font, then compares positions
// with units measured from the font the dialog reports. A horizontal dialog unit is a quarter of
// the base width, a vertical one an eighth of the base height.
TEST_F(dlg_create, ItemRectanglesAreDialogUnitsOfTheDialogsFont) {
  struct Case {
    const char* name;
    uint32_t style;
    const char* face;
    int size;
  } cases[] = {
      {"template font", WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT, "MS Sans Serif", 8},
      {"system font", WS_POPUP | WS_CAPTION | DS_MODALFRAME, "", 0},
  };
  Hwnd owner = top();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Counted before the dialog exists, so that a template font still alive after window_destroy
    // shows at the end of the pass.
    int fonts = gdi_live_count(GDI_KIND_FONT);
    DialogTemplate t = dialog("Units", {item("TestWin", "", 7, WS_TABSTOP, 20, 30, 40, 14)}, c.style);
    t.font_face = c.face;
    t.font_size = c.size;
    res_add_dialog(module, 200, t);
    std::vector<std::pair<Hwnd, WParam>> set_font;
    // The trace sees WM_SETFONT while the dialog is being made, before any handle is known here.
    // It writes to a local vector, so it is taken off again as soon as creation returns.
    msg_set_trace([&](const TraceRecord& r) {
      if (r.message == WM_SETFONT) set_font.push_back({r.hwnd, r.wparam});
    });
    Hwnd dlg = dialog_create(module, 200, owner, dlg_test_proc);
    msg_set_trace(nullptr);
    ASSERT_NE(dlg, 0u);
    uint32_t font = static_cast<uint32_t>(msg_send(dlg, WM_GETFONT));
    if (c.size) {
      EXPECT_NE(font, gdi_stock_object(SYSTEM_FONT));
    } else {
      EXPECT_EQ(font, gdi_stock_object(SYSTEM_FONT));
    }
    DialogBaseUnits u = measured_units(font);
    Hwnd ctl = dialog_item(dlg, 7);
    Point o = window_client_to_screen(dlg, {0, 0});
    Rect r = rect_offset(window_get_rect(ctl), -o.x, -o.y);
    // The far edges are converted as edges, 20 + 40 = 60 and 30 + 14 = 44, and not as a size added
    // afterwards. With a height of 15 the edges are 56 and 83, 27 apart, while 14 units alone
    // would round to 26.
    EXPECT_EQ(r, (Rect{round_div(20 * u.x, 4), round_div(30 * u.y, 8), round_div(60 * u.x, 4),
                       round_div(44 * u.y, 8)}));
    // The template's 160 by 100 is the size of the client area; caption and frame come on top of
    // it.
    EXPECT_EQ(window_get_client_rect(dlg), (Rect{0, 0, round_div(160 * u.x, 4), round_div(100 * u.y, 8)}));
    Point oo = window_client_to_screen(owner, {0, 0});
    // The template's 10,10 counts from the corner of the owner's client area, not from the
    // screen's.
    EXPECT_EQ(o, (Point{oo.x + round_div(10 * u.x, 4), oo.y + round_div(10 * u.y, 8)}));
    EXPECT_EQ(dialog_map_rect(dlg, Rect{20, 30, 60, 44}), r);
    // The dialog hears of its font first, then each item.
    EXPECT_EQ(set_font, (std::vector<std::pair<Hwnd, WParam>>{{dlg, font}, {ctl, font}}));
    window_destroy(dlg);
    EXPECT_EQ(gdi_live_count(GDI_KIND_FONT), fonts) << "the template's font goes with the dialog";
  }
}

// Answering -1 to WM_CREATE makes the creation of the window fail, although its class is
// registered.
static LResult refusing_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  return msg == WM_CREATE ? -1 : window_def_proc(h, msg, wp, lp);
}

// Fails the second item in two ways, by an unknown class and by a procedure that refuses. The
// first item is good and comes earlier in the template, so there is already something to undo.
TEST_F(dlg_create, AnItemThatCannotBeMadeFailsTheWholeDialogAndLeavesNothing) {
  WndClass wc;
  wc.proc = refusing_proc;
  wc.class_name = "Refuser";
  ASSERT_NE(wclass_register(wc), 0);
  Hwnd owner = top();
  Hwnd edit = child(owner, {10, 10, 60, 30});
  window_set_focus(edit);
  for (const char* cls : {"NoSuchClass", "Refuser"}) {
    SCOPED_TRACE(cls);
    DialogTemplate t = dialog("Bad", {item("TestWin", "", 5, WS_TABSTOP, 10, 10, 40, 12),
                                      item(cls, "", 6, 0, 10, 30, 40, 12)},
                              WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE);
    t.font_face = "MS Sans Serif";
    t.font_size = 8;
    res_add_dialog(module, 201, t);
    // Taken after the template is stored and before the first attempt; both attempts below must
    // come back to these numbers.
    int windows = window_live_count(), fonts = gdi_live_count(GDI_KIND_FONT);
    bool initialised = false;
    // Only notes whether WM_INITDIALOG arrives. It must not, because a dialog lacking one of its
    // items is given up before that point.
    dlg_handler() = [&](Hwnd, uint32_t msg, WParam, LParam) -> LResult {
      if (msg == WM_INITDIALOG) initialised = true;
      return 0;
    };
    // The two calls report failure differently: 0 is no window, while dialog_box uses -1, as 0 can
    // also be the result of a dialog that did run.
    EXPECT_EQ(dialog_create(module, 201, owner, dlg_test_proc), 0u);
    EXPECT_EQ(dialog_box(module, 201, owner, dlg_test_proc), -1);
    EXPECT_FALSE(initialised);
    EXPECT_EQ(window_live_count(), windows);
    EXPECT_EQ(gdi_live_count(GDI_KIND_FONT), fonts);
    // The failed modal attempt must not leave the owner disabled, nor move the activation or the
    // focus away from the edit child.
    EXPECT_TRUE(disabled_tops().empty());
    EXPECT_EQ(window_get_active(), owner);
    EXPECT_EQ(window_get_focus(), edit);
  }
  // Template 999 is never added, so this fails at the lookup, with the same -1 as a failed item.
  EXPECT_EQ(dialog_box(module, 999, owner, dlg_test_proc), -1) << "no such template";
  EXPECT_EQ(dialog_create(module, 201, 0x7777, dlg_test_proc), 0u) << "a forged owner";
  EXPECT_FALSE(dialog_end(0x7777, 1));
  EXPECT_FALSE(dialog_end(owner, 1)) << "not a dialog";
  EXPECT_FALSE(message_box_info(owner).has_value());
}

TEST_F(dlg_create, InitDialogGetsTheFirstTabStopAndTheParameter) {
  struct Case {
    const char* name;
    LResult answer;  // what WM_INITDIALOG answers
    bool focus_first;
  } cases[] = {{"answers 1", 1, true}, {"answers 0 and places the focus", 0, false}};
  res_add_dialog(module, 202,
                 dialog("Init",
                        {item("TestWin", "", 4, 0, 10, 10, 40, 12),  // not a tab stop
                         item("TestWin", "", 5, WS_TABSTOP, 10, 30, 40, 12),
                         item("TestWin", "", 6, WS_TABSTOP, 10, 50, 40, 12)},
                        WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WParam first = 0;
    LParam param = 0;
    dlg_handler() = [&](Hwnd h, uint32_t msg, WParam wp, LParam lp) -> LResult {
      if (msg != WM_INITDIALOG) return 0;
      // The first parameter of WM_INITDIALOG is the item about to get the focus, the second is the
      // value handed to dialog_create.
      first = wp;
      param = lp;
      // A handler that answers 0 keeps the focus it has set itself. Item 6 is chosen because the
      // dialog manager would pick 5, so the two cases end in different places.
      if (!c.answer) window_set_focus(dialog_item(h, 6));
      return c.answer;
    };
    Hwnd dlg = dialog_create(module, 202, 0, dlg_test_proc, 1234);
    ASSERT_NE(dlg, 0u);
    EXPECT_EQ(first, dialog_item(dlg, 5));
    EXPECT_EQ(param, 1234);
    EXPECT_TRUE(window_is_visible(dlg));
    EXPECT_EQ(window_get_active(), dlg);
    EXPECT_EQ(window_get_focus(), dialog_item(dlg, c.focus_first ? 5 : 6));
    // A modeless dialog's end hides it; it stays until destroyed.
    EXPECT_TRUE(dialog_end(dlg, 1));
    EXPECT_FALSE(window_is_visible(dlg));
    EXPECT_TRUE(window_is(dlg));
    // Needed because dialog_end only hid the window; otherwise the first dialog would still exist
    // while the second case runs.
    window_destroy(dlg);
  }
}

TEST_F(dlg_create, HiddenTemplateStaysHiddenAndTakesNoFocus) {
  Hwnd owner = top();
  window_set_focus(owner);
  // The default style of dialog() has no WS_VISIBLE, which is what keeps this one hidden.
  res_add_dialog(module, 203, dialog("Hidden", {item("TestWin", "", 5, WS_TABSTOP, 10, 10, 40, 12)}));
  Hwnd dlg = dialog_create(module, 203, owner, dlg_test_proc);
  ASSERT_NE(dlg, 0u);
  EXPECT_FALSE(window_is_visible(dlg));
  EXPECT_EQ(window_get_focus(), owner);
  window_show(dlg, SW_SHOW);
  EXPECT_EQ(window_get_focus(), dialog_item(dlg, 5)) << "the first tab stop once it is activated";
}

TEST_F(dlg_create, FocusComesBackToTheSameItemAfterAnotherWindowWasActive) {
  Hwnd other = top({500, 100, 700, 200});
  res_add_dialog(module, 204,
                 dialog("Back", {item("TestWin", "", 5, WS_TABSTOP, 10, 10, 40, 12),
                                 item("TestWin", "", 6, WS_TABSTOP, 10, 30, 40, 12)},
                        WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE));
  Hwnd dlg = dialog_create(module, 204, 0, dlg_test_proc);
  // Item 6 and not the first tab stop, so that merely starting again at item 5 would be noticed.
  window_set_focus(dialog_item(dlg, 6));
  window_set_active(other);
  EXPECT_EQ(window_get_focus(), other);
  window_set_active(dlg);
  EXPECT_EQ(window_get_focus(), dialog_item(dlg, 6));
}

}  // namespace wintest

namespace wintest {

TEST_F(dlg_create, PlacedInTheOwnersClientAreaOrOnTheScreen) {
  // The expected points below add the offset directly to 200,150, so this window's client area
  // begins at its own corner.
  Hwnd owner = top({200, 150, 600, 450});
  DialogBaseUnits u = dialog_base_units(0);
  // With base units of 8 by 16, for example, this is 80,80 in pixels.
  Point at{round_div(40 * u.x, 4), round_div(40 * u.y, 8)};  // the template's 40,40
  struct Case {
    const char* name;
    uint32_t style;
    Hwnd owner;
    Point client;
  } cases[] = {
      {"owner's client area", 0, owner, {200 + at.x, 150 + at.y}},
      {"DS_ABSALIGN", DS_ABSALIGN, owner, at},
      {"no owner", 0, 0, at},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // No items are needed, as just the position matters. The case's style adds DS_ABSALIGN, which
    // makes the position count from the screen even though there is an owner.
    DialogTemplate t = dialog("At", {}, WS_POPUP | WS_CAPTION | DS_MODALFRAME | c.style);
    t.x = t.y = 40;
    res_add_dialog(module, 205, t);
    Hwnd d = dialog_create(module, 205, c.owner, dlg_test_proc);
    ASSERT_NE(d, 0u);
    EXPECT_EQ(window_client_to_screen(d, {0, 0}), c.client);
    window_destroy(d);
  }
}

}  // namespace wintest
