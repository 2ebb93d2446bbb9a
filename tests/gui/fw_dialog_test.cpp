// Framework dialogs: a dialog with every control, template items and
// framework children alike, made, filled from its transfer buffer, read
// back by OK and gone without a trace; CanClose holding OK back; an error
// in a handler unwinding Execute; a modeless dialog served by the
// application's keyboard hook and deleted with its window.
#include <array>
#include <cstring>
#include <stdexcept>

#include "fw_fixture.h"

namespace wintest {
namespace {

// Runs one dialog template, registered under this id, as a modal and as a modeless dialog.
// EveryDialog adds framework controls to the template's items and ties them to an EveryBuffer,
// which fills them at the start and is written back on OK but not on Cancel. In the modal tests a
// responder, set before the dialog is run, plays the user from inside the modal loop. Live counts,
// the owner's enabled state and the log then show what the dialog left behind.
constexpr int kEvery = 300;

#pragma pack(push, 1)
// The fields stand in the order in which EveryDialog makes the controls that transfer, packed so
// that no padding comes between them. The group box and the throwing button have no field. A
// change to one order needs the same change to the other.
struct EveryBuffer {
  uint16_t check = 0, radio1 = 0, radio2 = 0;
  TScrollBarData bar;
  // Points to data the test owns, which OK updates in place. It may stay null, as in the tests
  // that pass no lines.
  TListBoxData* list = nullptr;
  char text[16] = {};
};
#pragma pack(pop)

class Thrower : public TButton {
 public:
  using TButton::TButton;
  void Clicked(TMessage&) { throw std::runtime_error("handler failed"); }
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};
constexpr ResponseRow kThrowerRows[] = {OnNotify<&Thrower::Clicked>(BN_CLICKED)};
const ResponseTable Thrower::kResponses{&TWindow::kResponses, kThrowerRows};

class EveryDialog : public TDialog {
 public:
  EveryDialog(TWindowsObject* parent, EveryBuffer* buf) : TDialog(parent, kEvery) {
    check = new TCheckBox(this, 201, "Check", 10, 120, 100, 20, nullptr);
    group = new TGroupBox(this, 204, "Group", 120, 110, 140, 70);
    radio1 = new TRadioButton(this, 202, "One", 130, 128, 100, 20, group);
    radio2 = new TRadioButton(this, 203, "Two", 130, 150, 100, 20, group);
    bar = new TScrollBar(this, 205, 10, 190, 200, 0, true);
    list = new TListBox(this, 206, 270, 110, 100, 80);
    text = new TStatic(this, 207, "", 10, 150, 100, 16, sizeof buf->text);
    // The static text is the one control here that has to be told to take part; its length of 16
    // matches the field, terminator included.
    text->EnableTransfer();
    // No pointer is kept: the button goes with its parent, and the test finds it by its id, 208.
    new Thrower(this, 208, "Throw", 220, 190, 60, 20, false);
    TransferBuffer = buf;
    TransferBufferSize = sizeof *buf;
  }
  bool CanClose() override { return allow_close; }
  bool allow_close = true;
  TCheckBox* check;
  TGroupBox* group;
  TRadioButton *radio1, *radio2;
  TScrollBar* bar;
  TListBox* list;
  TStatic* text;
};

class fw_dialog : public FwTest {
 protected:
  void SetUp() override {
    FwTest::SetUp();
    DialogTemplate t = dialog(
        "Every control",
        {item("STATIC", "&Label", 101, SS_LEFT, 6, 6, 60, 8),
         item("BUTTON", "&Box", 102, BS_AUTOCHECKBOX | WS_TABSTOP, 6, 18, 60, 10),
         item("BUTTON", "Kind", 103, BS_GROUPBOX, 70, 4, 80, 40),
         item("BUTTON", "&First", 104, BS_AUTORADIOBUTTON | WS_GROUP | WS_TABSTOP, 76, 14, 60, 10),
         item("BUTTON", "&Second", 105, BS_AUTORADIOBUTTON, 76, 26, 60, 10),
         item("LISTBOX", "", 106, LBS_NOTIFY | WS_BORDER | WS_VSCROLL | WS_TABSTOP, 6, 32, 60, 30),
         item("SCROLLBAR", "", 107, SBS_HORZ, 6, 66, 60, 8),
         item("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 110, 60, 40, 14),
         item("BUTTON", "Cancel", IDCANCEL, BS_PUSHBUTTON | WS_TABSTOP, 110, 80, 40, 14)});
    t.cx = 260;
    t.cy = 140;
    // The face and size below count only when this style bit is set.
    t.style |= DS_SETFONT;
    t.font_face = "MS Sans Serif";
    t.font_size = 8;
    res_add_dialog(module, kEvery, t);
    owner = mod.MakeWindow(new LogWindow(nullptr, "Owner"));
    ASSERT_NE(owner, nullptr);
    headless_pump();
    take_log();
  }
  void TearDown() override {
    delete owner;
    FwTest::TearDown();
  }

  struct Counts {
    int windows, menus, fonts, brushes, pens, bitmaps, dcs;
    bool operator==(const Counts&) const = default;
  };
  static Counts counts() {
    return {window_live_count(), menu_live_count(), gdi_live_count(GDI_KIND_FONT),
            gdi_live_count(GDI_KIND_BRUSH), gdi_live_count(GDI_KIND_PEN),
            gdi_live_count(GDI_KIND_BITMAP), gdi_live_count(GDI_KIND_DC)};
  }

  TModule mod{"test", 0};
  TWindowsObject* owner = nullptr;
};

TEST_F(fw_dialog, EveryControlIsFilledReadBackAndLeavesNothingBehind) {
  Counts before = counts();
  TListBoxData lines{{"alpha", "beta", "gamma"}, 1};
  EveryBuffer buf;
  buf.check = BF_CHECKED;
  buf.radio2 = BF_CHECKED;
  buf.bar = {0, 40, 25};
  buf.list = &lines;
  std::strcpy(buf.text, "start");
  // Nothing here deletes or touches the object once ExecDialog has it; the test that keeps its
  // dialog on the stack calls Execute instead.
  auto* d = new EveryDialog(owner, &buf);
  bool seen = false;
  headless_set_modal_responder([&](Hwnd dlg) {
    headless_pump();
    seen = object_from_hwnd(dlg) == d;
    EXPECT_EQ(d->check->GetCheck(), BF_CHECKED);
    EXPECT_EQ(d->radio1->GetCheck(), BF_UNCHECKED);
    EXPECT_EQ(d->radio2->GetCheck(), BF_CHECKED);
    EXPECT_EQ(d->bar->GetPosition(), 25);
    EXPECT_EQ(d->list->GetCount(), 3);
    EXPECT_EQ(d->list->GetSelIndex(), 1);
    EXPECT_EQ(d->text->GetText(), "start");
    EXPECT_EQ(window_get_parent(d->check->HWindow), dlg);
    // The user changes them: a click on the first radio, a line, the text.
    headless_click(centre_of(d->radio1->HWindow));
    headless_pump();
    d->check->Uncheck();
    d->list->SetSelIndex(2);
    d->bar->SetPosition(99);  // clamped to 40
    d->text->SetText("a text longer than its field");
    headless_key_press(VK_RETURN);
  });
  EXPECT_EQ(mod.ExecDialog(d), IDOK);
  // The checks inside the responder prove nothing if it never ran, so that is checked too.
  EXPECT_TRUE(seen);
  // Braces make a copy, because EXPECT_EQ takes references and a packed field cannot be bound to
  // one.
  EXPECT_EQ(uint16_t{buf.check}, BF_UNCHECKED);
  EXPECT_EQ(uint16_t{buf.radio1}, BF_CHECKED);
  EXPECT_EQ(uint16_t{buf.radio2}, BF_UNCHECKED);
  TScrollBarData bar = buf.bar;  // a copy: the packed field is not aligned
  EXPECT_EQ(bar.Position, 40);
  EXPECT_EQ(bar.HighValue, 40);
  EXPECT_EQ(lines.SelIndex, 2);
  EXPECT_EQ(lines.Strings, (std::vector<std::string>{"alpha", "beta", "gamma"}));
  // Fifteen characters and the terminator fill the 16 bytes.
  EXPECT_STREQ(buf.text, "a text longer t");
  EXPECT_EQ(counts(), before);
  EXPECT_TRUE(window_is_enabled(owner->HWindow));
}

TEST_F(fw_dialog, CanCloseHoldsOkBackAndCancelTransfersNothing) {
  EveryBuffer buf;
  buf.check = BF_CHECKED;
  auto* d = new EveryDialog(owner, &buf);
  d->allow_close = false;
  int modal_starts = 0;
  headless_set_modal_responder([&](Hwnd) {
    ++modal_starts;
    headless_pump();
    d->check->Uncheck();
    headless_key_press(VK_RETURN);  // refused
    // Cancel ends the dialog although CanClose still answers false, so only OK is held back by it.
    headless_key_press(VK_ESCAPE);
  });
  EXPECT_EQ(mod.ExecDialog(d), IDCANCEL);
  // The refused OK left the same modal run going; it did not start another.
  EXPECT_EQ(modal_starts, 1);
  EXPECT_EQ(uint16_t{buf.check}, BF_CHECKED);
}

TEST_F(fw_dialog, AnErrorInAHandlerUnwindsExecuteAndLeavesNoDialog) {
  Counts before = counts();
  EveryBuffer buf;
  EveryDialog d(owner, &buf);
  headless_set_modal_responder([&](Hwnd) {
    headless_pump();
    headless_click(centre_of(window_child_by_id(d.HWindow, 208)));
  });
  EXPECT_THROW(d.Execute(), std::runtime_error);
  EXPECT_EQ(d.HWindow, 0u);
  EXPECT_FALSE(d.IsModal);
  EXPECT_TRUE(window_is_enabled(owner->HWindow));
  // A pressed button holds the mouse capture, so the error must not leave it behind.
  EXPECT_EQ(window_get_capture(), 0u);
  EXPECT_EQ(window_live_count(), before.windows);
  // The object is still whole and runs again.
  headless_set_modal_responder([&](Hwnd) { headless_key_press(VK_ESCAPE); });
  EXPECT_EQ(d.Execute(), IDCANCEL);
}

class NotedDialog : public TDialog {
 public:
  using TDialog::TDialog;
  ~NotedDialog() override { fw_note("modeless", "deleted", 0); }
};

TEST_F(fw_dialog, AModelessDialogTakesItsKeysFromTheApplicationAndGoesWithItsWindow) {
  int windows = window_live_count();
  TApplication app("app", module, 0, "", SW_SHOW);
  auto* d = static_cast<TDialog*>(app.MakeWindow(new NotedDialog(owner, kEvery)));
  ASSERT_NE(d, nullptr);
  EXPECT_FALSE(d->IsModal);
  window_show(d->HWindow, SW_SHOW);
  window_set_active(d->HWindow);
  headless_pump();
  Hwnd first = window_get_focus();
  ASSERT_TRUE(window_is_child(d->HWindow, first));
  // The application sees each message first, and only what it does not take is translated and
  // dispatched. That is how Tab and Escape reach the dialog without a modal loop of its own.
  auto pump_app = [&] {
    Msg m;
    while (msg_peek(&m))
      if (!app.ProcessAppMsg(m)) {
        msg_translate(m);
        msg_dispatch(m);
      }
  };
  headless_key_press(VK_TAB);
  pump_app();
  EXPECT_NE(window_get_focus(), first);
  EXPECT_TRUE(window_is_child(d->HWindow, window_get_focus()));
  // Closing the window also deletes the object, so d must not be used after the pump.
  headless_key_press(VK_ESCAPE);
  pump_app();
  EXPECT_EQ(take_log(), std::vector<std::string>{"modeless deleted 0"});
  EXPECT_EQ(window_live_count(), windows);
  // One more, destroyed with its owner's window: it is deleted all the same.
  ASSERT_NE(app.MakeWindow(new NotedDialog(owner, kEvery)), nullptr);
  delete owner;
  // TearDown deletes owner as well; null makes that do nothing.
  owner = nullptr;
  EXPECT_EQ(take_log(), (std::vector<std::string>{"Owner deleted 0", "modeless deleted 0"}));
}

}  // namespace
}  // namespace wintest
