// The dialog manager on a dialog with a static, two check boxes, a radio
// group, a list box and OK/Cancel: Tab order, arrows in a group, Enter and
// the default button, Escape, mnemonics; colours asked with WM_CTLCOLOR.
#include "dlg_fixture.h"

namespace wintest {

// The radio buttons have consecutive ids because dialog_check_radio takes the first and last id of
// a range. The 16-bit type matches what focus_id returns and what the commands list stores.
enum : uint16_t {
  kName = 100,
  kBold = 101,
  kItalic = 102,
  kLeft = 201,
  kCenter = 202,
  kRight = 203,
  kFilesLabel = 299,
  kFiles = 300,
};

// Stores one options dialog for the tests to open. A test feeds keys or mouse input, lets run()
// work off the queue, then looks at the focus, the button states and the recorded clicks.
class dlg_manager : public DlgTest {
 protected:
  void SetUp() override {
    DlgTest::SetUp();
    // WS_GROUP starts a group that lasts until the next item with that style: the check boxes, the
    // radio buttons, the label with its list box, and OK with Cancel. Of the radio buttons only
    // the first has WS_TABSTOP, so Tab stops once in their group and the arrows do the rest.
    DialogTemplate t = dialog(
        "Options",
        {item("STATIC", "Choose the &options:", kName, SS_LEFT, 6, 4, 120, 8),
         item("BUTTON", "&Bold", kBold, BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, 6, 16, 60, 10),
         item("BUTTON", "&Italic", kItalic, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 28, 60, 10),
         item("BUTTON", "&Left", kLeft, BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, 70, 16, 50, 10),
         item("BUTTON", "&Center", kCenter, BS_AUTORADIOBUTTON, 70, 28, 50, 10),
         item("BUTTON", "&Right", kRight, BS_AUTORADIOBUTTON, 70, 40, 50, 10),
         item("STATIC", "&Files:", kFilesLabel, SS_LEFT | WS_GROUP, 6, 44, 40, 8),
         item("LISTBOX", "", kFiles, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 6, 54, 100, 40),
         item("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 120, 60, 36, 14),
         item("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 120, 78, 36, 14)},
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE);
    t.font_face = "MS Sans Serif";
    t.font_size = 8;
    res_add_dialog(module, 300, t);
    // Replaces the handler set by DlgTest::SetUp but still ends in it, so OK and Cancel close the
    // dialog. It holds this, and is cleared in TearDown before the fixture goes.
    dlg_handler() = [this](Hwnd h, uint32_t msg, WParam wp, LParam lp) -> LResult {
      // The id is in the low word of wp and the notification code in the high word of lp. Testing
      // the code keeps the list box's selection notices out of the list.
      if (msg == WM_COMMAND && lparam_hi(lp) == BN_CLICKED) commands.push_back(lparam_lo(wp));
      // The strings are added in this order, so alpha has index 0, beta 1 and gamma 2; later
      // checks count on it.
      if (msg == WM_INITDIALOG)
        for (const char* s : {"alpha", "beta", "gamma"})
          dialog_send_item_message(h, kFiles, LB_ADDSTRING, 0, reinterpret_cast<LParam>(s));
      return end_on_ok_cancel(h, msg, wp, lp);
    };
  }

  // Opens the dialog modeless and without an owner, so the test itself has to run the message
  // loop. The list is emptied last, so that it holds only clicks made after opening. EXPECT is
  // used because an ASSERT cannot stand in a function that returns a value.
  Hwnd open() {
    Hwnd d = dialog_create(module, 300, 0, dlg_test_proc);
    EXPECT_NE(d, 0u);
    commands.clear();
    return d;
  }

  // A modeless dialog's loop: the dialog manager first, then the rest.
  void run(Hwnd d) {
    Msg m;
    // Returns once the queue is empty instead of waiting, so a test can look at the result after
    // each key.
    while (msg_peek(&m, 0, 0, 0, PM_REMOVE)) {
      // A message the dialog manager has taken must not be dispatched as well, or one key would
      // act twice.
      if (dialog_is_message(d, m)) continue;
      msg_translate(m);
      msg_dispatch(m);
    }
  }

  static uint16_t focus_id() { return window_get_id(window_get_focus()); }

  static bool looks_default(Hwnd d, int id) {
    // The low four bits of a button's style are its kind. The dialog manager changes them as the
    // default moves, so the style shows which button is drawn as the default.
    return (window_get_long(dialog_item(d, id), GWL_STYLE) & 0x0F) == BS_DEFPUSHBUTTON;
  }

  // Ids of the controls clicked, in order, including the IDCANCEL that Escape sends.
  std::vector<uint16_t> commands;
};

// The dialog has six tab stops, so six presses lead back to the start in either direction.
TEST_F(dlg_manager, TabGoesThroughTheTabStopsAndRound) {
  Hwnd d = open();
  EXPECT_EQ(focus_id(), kBold) << "the first tab stop";
  std::vector<uint16_t> forward, backward;
  for (int i = 0; i < 6; ++i) {
    // One key at a time, with the queue emptied after it, as the focus has to be read between two
    // presses.
    headless_key_press(VK_TAB);
    run(d);
    forward.push_back(focus_id());
  }
  // The statics are passed over, and so are kCenter and kRight, which are no tab stops while
  // nothing in their group is checked.
  EXPECT_EQ(forward, (std::vector<uint16_t>{kItalic, kLeft, kFiles, IDOK, IDCANCEL, kBold}));
  for (int i = 0; i < 6; ++i) {
    headless_key_press(VK_TAB, HEADLESS_SHIFT);
    run(d);
    backward.push_back(focus_id());
  }
  EXPECT_EQ(backward, (std::vector<uint16_t>{IDCANCEL, IDOK, kFiles, kLeft, kItalic, kBold}));
  // Into a radio group with a choice: its checked button.
  dialog_check_radio(d, kLeft, kRight, kCenter);
  // The focus is back on kBold, so the first Tab goes to kItalic and the second enters the radio
  // group. It lands on the checked kCenter rather than on kLeft.
  headless_key_press(VK_TAB);
  headless_key_press(VK_TAB);
  run(d);
  EXPECT_EQ(focus_id(), kCenter);
  EXPECT_TRUE(commands.empty()) << "tabbing clicks nothing";
}

TEST_F(dlg_manager, ArrowsMoveInsideTheGroupAndCheckRadioButtons) {
  Hwnd d = open();
  window_set_focus(dialog_item(d, kLeft));
  // Each step starts where the one before ended. The third goes down from the last button and
  // wraps to the first, the fourth goes up from the first and wraps to the last.
  struct Step {
    uint16_t key;
    uint16_t focus;
    uint16_t checked;  // the radio button checked after it
  } steps[] = {{VK_DOWN, kCenter, kCenter}, {VK_RIGHT, kRight, kRight},
               {VK_DOWN, kLeft, kLeft},     {VK_UP, kRight, kRight}};
  for (const Step& s : steps) {
    headless_key_press(s.key);
    run(d);
    EXPECT_EQ(focus_id(), s.focus);
    // Looks at all three, so a button left checked by the previous step would fail too.
    for (uint16_t id : {kLeft, kCenter, kRight})
      EXPECT_EQ(dialog_is_button_checked(d, id), id == s.checked ? 1u : 0u) << id;
  }
  // Check boxes form a group of their own; arrows move but do not check.
  window_set_focus(dialog_item(d, kItalic));
  // kItalic is the last of its group, so Down wraps to kBold and does not go on to kLeft.
  headless_key_press(VK_DOWN);
  run(d);
  EXPECT_EQ(focus_id(), kBold);
  EXPECT_EQ(dialog_is_button_checked(d, kBold), 0u);
  // The list box keeps its arrows.
  window_set_focus(dialog_item(d, kFiles));
  // Starts from a known selection, so that Down moving it to 1 proves the list box got the key.
  dialog_send_item_message(d, kFiles, LB_SETCURSEL, 0);
  headless_key_press(VK_DOWN);
  run(d);
  EXPECT_EQ(focus_id(), kFiles);
  EXPECT_EQ(dialog_send_item_message(d, kFiles, LB_GETCURSEL), 1);
}

TEST_F(dlg_manager, EnterPressesTheDefaultButtonWhichFollowsTheFocus) {
  Hwnd d = open();
  // The low word of the answer is the default's id, and the high word says that there is one.
  EXPECT_EQ(msg_send(d, DM_GETDEFID), make_lparam(IDOK, DC_HASDEFID));
  struct Case {
    const char* name;
    uint16_t focus;
    uint16_t command;
    uint16_t looks_default;
  } cases[] = {{"on a check box: the default", kBold, IDOK, IDOK},
               {"on a push button: that one", IDCANCEL, IDCANCEL, IDCANCEL},
               {"in the list box", kFiles, IDOK, IDOK}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The focus arrives by Tab, as the user moves it.
    while (focus_id() != c.focus) {
      // The key is worked off in each turn because the loop condition reads the focus. It ends
      // because each target is a tab stop: none is needed for kBold, five lead to Cancel, and four
      // more go round to kFiles.
      headless_key_press(VK_TAB);
      run(d);
    }
    EXPECT_TRUE(looks_default(d, c.looks_default));
    // OK and Cancel must never both look like the default, so the other one is checked as well.
    EXPECT_FALSE(looks_default(d, c.looks_default == IDOK ? IDCANCEL : IDOK));
    // Takes over from the handler that ends the dialog, so that OK and Cancel are recorded and the
    // next case can go on with the same window.
    dlg_handler() = [&](Hwnd, uint32_t msg, WParam wp, LParam lp) -> LResult {
      if (msg == WM_COMMAND && lparam_hi(lp) == BN_CLICKED) commands.push_back(lparam_lo(wp));
      return msg == WM_COMMAND;  // stays open
    };
    commands.clear();
    headless_key_press(VK_RETURN);
    run(d);
    EXPECT_EQ(commands, std::vector<uint16_t>{c.command});
  }
  // Another default.
  window_set_focus(dialog_item(d, kBold));
  // The default need not be a push button. With the focus on kBold, which is none either, Enter
  // now clicks the check box kItalic.
  msg_send(d, DM_SETDEFID, kItalic);
  commands.clear();
  headless_key_press(VK_RETURN);
  run(d);
  EXPECT_EQ(commands, std::vector<uint16_t>{kItalic});
}

TEST_F(dlg_manager, EscapeCancelsAndAClickMovesTheDefaultLook) {
  Hwnd d = open();
  Hwnd cancel = dialog_item(d, IDCANCEL);
  // The button is pressed and not released, so this moves the focus without making a click. The
  // single IDCANCEL expected below therefore comes from Escape.
  headless_mouse_down(window_client_to_screen(cancel, {3, 3}));
  run(d);
  EXPECT_TRUE(looks_default(d, IDCANCEL)) << "pressed, it has the focus";
  EXPECT_FALSE(looks_default(d, IDOK));
  headless_key_press(VK_ESCAPE);
  run(d);
  EXPECT_EQ(commands, std::vector<uint16_t>{IDCANCEL});
  // The handler passed IDCANCEL on to dialog_end, which hides a modeless dialog and does not
  // destroy it.
  EXPECT_FALSE(window_is_visible(d)) << "ended";
}

// The cases share one dialog and depend on their order: the plain 'g' is typed while the focus is
// in the list box, where the case before has put it.
TEST_F(dlg_manager, MnemonicsReachTheirControls) {
  Hwnd d = open();
  struct Case {
    const char* name;
    // A function, because some cases press a key together with Alt and others type a character.
    std::function<void()> keys;
    uint16_t focus;
    uint16_t checked;  // a button now checked, 0 none
  } cases[] = {
      {"Alt+letter", [] { headless_key_press('I', HEADLESS_ALT); }, kItalic, kItalic},
      {"plain letter on a button", [] { headless_type("b"); }, kBold, kBold},
      {"radio button", [] { headless_type("r"); }, kRight, kRight},
      {"a static's letter goes past it", [] { headless_key_press('F', HEADLESS_ALT); }, kFiles, 0},
      {"the list box keeps plain letters", [] { headless_type("g"); }, kFiles, 0},
      {"Alt reaches out of the list box", [] { headless_key_press('C', HEADLESS_ALT); }, kCenter, kCenter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.keys();
    run(d);
    EXPECT_EQ(focus_id(), c.focus);
    if (c.checked) {
      EXPECT_EQ(dialog_is_button_checked(d, c.checked), 1u);
    }
  }
  // Checked by the third case, and cleared again when Alt+C chose kCenter.
  EXPECT_EQ(dialog_is_button_checked(d, kRight), 0u) << "the group has one choice";
  EXPECT_EQ(dialog_send_item_message(d, kFiles, LB_GETCURSEL), 2) << "'g' chose gamma";
  // The two cases that end in the list box add nothing, as a label's mnemonic only moves the
  // focus.
  EXPECT_EQ(commands, (std::vector<uint16_t>{kItalic, kBold, kRight, kCenter})) << "one click each";
}

TEST_F(dlg_manager, ItemHelpers) {
  Hwnd d = open();
  EXPECT_EQ(dialog_item(d, kBold), window_child_by_id(d, kBold));
  EXPECT_EQ(dialog_item(d, 4242), 0u);
  EXPECT_TRUE(dialog_set_item_text(d, kName, "Hello"));
  EXPECT_EQ(dialog_get_item_text(d, kName), "Hello");
  // The numbers are 16 bits wide: 40000 is above 32767 and fails as signed, while 65535 still fits
  // as unsigned. Blanks around the number and a leading plus are accepted, but a minus on an
  // unsigned read, trailing letters or no digits at all give 0 and a failure.
  struct Case {
    const char* text;
    bool is_signed;
    bool ok;
    int value;
  } cases[] = {{" 42 ", true, true, 42},  {"-7", true, true, -7},      {"-7", false, false, 0},
               {"+65535", false, true, 65535}, {"40000", true, false, 0}, {"12ab", true, false, 0},
               {"", true, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dialog_set_item_text(d, kName, c.text);
    // Starts as the opposite of the expected answer, so the check fails if the call does not write
    // to it.
    bool ok = !c.ok;
    EXPECT_EQ(dialog_get_item_int(d, kName, &ok, c.is_signed), c.value);
    EXPECT_EQ(ok, c.ok);
  }
  // The same value is written both ways: -1 cut to 16 unsigned bits reads 65535.
  dialog_set_item_int(d, kName, -1, false);
  EXPECT_EQ(dialog_get_item_text(d, kName), "65535");
  dialog_set_item_int(d, kName, -1, true);
  EXPECT_EQ(dialog_get_item_text(d, kName), "-1");
  EXPECT_TRUE(dialog_check_button(d, kItalic, 1));
  EXPECT_EQ(dialog_is_button_checked(d, kItalic), 1u);
  EXPECT_TRUE(dialog_check_radio(d, kLeft, kRight, kRight));
  EXPECT_EQ(dialog_is_button_checked(d, kLeft), 0u);
  EXPECT_EQ(dialog_is_button_checked(d, kRight), 1u);
  EXPECT_EQ(dialog_send_item_message(d, kFiles, LB_GETCOUNT), 3);
  EXPECT_TRUE(commands.empty()) << "setting states notifies nothing";
}

TEST_F(dlg_manager, TheDialogAndItsControlsTakeTheColoursItsProcedureAnswers) {
  ColorRef grey = rgb(192, 192, 192);
  // The brush belongs to the test. The dialog paints with it, so it is deleted only after the
  // dialog has been destroyed.
  uint32_t brush = gdi_brush_create_solid(grey);
  std::vector<uint16_t> asked;
  dlg_handler() = [&](Hwnd, uint32_t msg, WParam wp, LParam lp) -> LResult {
    if (msg != WM_CTLCOLOR) return 0;
    asked.push_back(lparam_hi(lp));
    // The brush fills the area, but the cells behind the letters take the background colour of the
    // device context, so that has to be set as well.
    gdi_set_bk_color(static_cast<uint32_t>(wp), grey);
    return brush;
  };
  // The handler is already in place here, so the first painting asks it for the colours.
  Hwnd d = dialog_create(module, 300, 0, dlg_test_proc);
  headless_pump();
  Surface shot = headless_capture(d, true);
  headless_snapshot(d, testing::TempDir() + "dlg_manager_grey.png");
  EXPECT_EQ(color_from_pixel(shot.row(shot.height - 2)[shot.width - 2]), grey) << "the face";
  Point o = window_client_to_screen(d, {0, 0});
  // The window rectangle is in screen coordinates; taking off the client origin gives the label's
  // place within the captured picture.
  Rect label = rect_offset(window_get_rect(dialog_item(d, kName)), -o.x, -o.y);
  // The label is much wider than its text, so this pixel near its lower right corner shows
  // background and no letter.
  EXPECT_EQ(color_from_pixel(shot.row(label.bottom - 1)[label.right - 2]), grey) << "the static";
  for (uint16_t type : {CTLCOLOR_DLG, CTLCOLOR_STATIC, CTLCOLOR_BTN, CTLCOLOR_LISTBOX})
    EXPECT_NE(std::find(asked.begin(), asked.end(), type), asked.end()) << type;
  window_destroy(d);
  gdi_object_delete(brush);
}

TEST_F(dlg_manager, SnapshotOfTheDialog) {
  Hwnd d = open();
  dialog_check_button(d, kBold, 1);
  dialog_check_radio(d, kLeft, kRight, kCenter);
  dialog_send_item_message(d, kFiles, LB_SETCURSEL, 1);
  headless_pump();
  std::string path = testing::TempDir() + "dlg_manager_dialog.png";
  ASSERT_TRUE(headless_snapshot(d, path));
  // The face is the window colour; the default push button has the dark border.
  Surface shot = headless_capture(d, true);
  // The first item begins at 6,4 in dialog units, so the pixel at 2,2 lies on the bare face.
  EXPECT_EQ(color_from_pixel(shot.row(2)[2]), gdi_sys_color(COLOR_WINDOW));
}

}  // namespace wintest

namespace wintest {

// A control that keeps a selection (an edit field) has all of its text
// selected when the keyboard brings the focus to it.
using dlg_field = DlgTest;

TEST_F(dlg_field, TabSelectsTheWholeTextOfAnEditField) {
  WndClass wc;
  wc.class_name = "Field";
  wc.proc = [](Hwnd h, uint32_t msg, WParam wp, LParam lp) -> LResult {
    // DLGC_HASSETSEL is how a control tells the dialog manager that it keeps a selection; without
    // it, Tab would move the focus and select nothing.
    if (msg == WM_GETDLGCODE) return DLGC_HASSETSEL | DLGC_WANTCHARS;
    // Keeps the range that the selection message carries in the window's own extra bytes, where
    // the test can read it afterwards.
    if (msg == WM_USER + 1) window_set_long(h, 0, lp);
    return window_def_proc(h, msg, wp, lp);
  };
  // Room for the one 32-bit value stored at offset 0.
  wc.window_extra = 4;
  ASSERT_NE(wclass_register(wc), 0);
  res_add_dialog(module, 400,
                 dialog("Field", {item("BUTTON", "&Go", 1, BS_PUSHBUTTON | WS_TABSTOP, 10, 10, 40, 14),
                                  item("Field", "text", 2, WS_TABSTOP, 10, 30, 60, 12)},
                        WS_POPUP | WS_CAPTION | DS_MODALFRAME | WS_VISIBLE));
  Hwnd d = dialog_create(module, 400, 0, dlg_test_proc);
  Hwnd field = dialog_item(d, 2);
  // The focus starts on the button, the first tab stop, so the field has not been told to select
  // anything yet.
  EXPECT_EQ(window_get_long(field, 0), 0);
  headless_key_press(VK_TAB);
  Msg m;
  while (msg_peek(&m, 0, 0, 0, PM_REMOVE))
    if (!dialog_is_message(d, m)) msg_dispatch(m);
  EXPECT_EQ(window_get_focus(), field);
  // The low word is the start and the high word the end. 0x7FFF is the largest signed 16-bit
  // number, which covers the text whatever its length.
  EXPECT_EQ(window_get_long(field, 0), make_lparam(0, 0x7FFF));
}

}  // namespace wintest

namespace wintest {

TEST_F(dlg_manager, NothingIsLeftOfADialogOrAMessageBoxOnceTheyAreGone) {
  // Counted after SetUp has stored the template and before any dialog, so whatever remains of the
  // three windows made below shows as a difference.
  int windows = window_live_count(), menus = menu_live_count();
  int fonts = gdi_live_count(GDI_KIND_FONT), brushes = gdi_live_count(GDI_KIND_BRUSH),
      dcs = gdi_live_count(GDI_KIND_DC);
  // Runs for both the modal dialog and the message box. message_box_info tells them apart, since
  // the box is answered with Enter on its default button and the dialog with a posted command.
  headless_set_modal_responder([&](Hwnd d) {
    headless_pump();
    if (message_box_info(d)) {
      headless_key_press(VK_RETURN);
      return;
    }
    window_get_system_menu(d, false);  // its own copy, to be freed with it
    msg_post(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog_box(module, 300, 0, dlg_test_proc), IDOK);
  EXPECT_EQ(message_box(0, "Gone?", nullptr, MB_OKCANCEL | MB_ICONHAND), IDOK);
  // The third way out: a modeless dialog destroyed directly, without dialog_end.
  Hwnd d = open();
  headless_pump();
  window_destroy(d);
  EXPECT_EQ(window_live_count(), windows);
  EXPECT_EQ(menu_live_count(), menus);
  EXPECT_EQ(gdi_live_count(GDI_KIND_FONT), fonts);
  EXPECT_EQ(gdi_live_count(GDI_KIND_BRUSH), brushes);
  EXPECT_EQ(gdi_live_count(GDI_KIND_DC), dcs);
}

}  // namespace wintest
