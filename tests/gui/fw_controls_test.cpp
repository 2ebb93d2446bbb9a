// The control classes: scroll bar steps by the magnitudes and the clamped
// position, check states, the list box and static text operations, and
// owner drawing by action.
#include "fw_fixture.h"

namespace wintest {
namespace {

// Drives the framework's controls through headless windows with clicks, keys and direct calls, and
// compares what the objects answer with what the windows hold. The fixture makes one top-level
// window; make() creates a control under it and pumps, so a test starts from a settled control.
// Each injected event is followed by headless_pump before a check, so that its messages have been
// handled. Drawing and click handlers report through fw_note, and take_log collects those lines.
// Controls go with their parent window, so only top-level objects are deleted.
class fw_controls : public FwTest {
 protected:
  void SetUp() override {
    FwTest::SetUp();
    win = static_cast<TWindow*>(mod.MakeWindow(new LogWindow(nullptr, "W")));
    ASSERT_NE(win, nullptr);
  }
  void TearDown() override {
    delete win;
    FwTest::TearDown();
  }
  template <typename T>
  T* make(T* control) {
    // EXPECT rather than ASSERT, because a fatal assertion cannot stand in a function that returns
    // a value; after a failed creation the test carries on.
    EXPECT_TRUE(control->Create());
    headless_pump();
    return control;
  }
  TModule mod{"test", 0};
  TWindow* win = nullptr;
};

TEST_F(fw_controls, ScrollBarStepsMoveByTheMagnitudesWithinTheRange) {
  auto* bar = make(new TScrollBar(win, 10, 10, 10, 200, 0, true));
  // The height was given as 0, so the bar takes the system's own.
  EXPECT_EQ(window_get_client_rect(bar->HWindow).height(), system_metric(SM_CYHSCROLL));
  int min = -1, max = -1;
  bar->GetRange(min, max);
  EXPECT_EQ(min, 0);
  EXPECT_EQ(max, 100);
  // Two different steps, so that the position tells which one was used: the arrow gives 0 + 3 = 3,
  // the shaft then 3 + 20 = 23.
  bar->LineMagnitude = 3;
  bar->PageMagnitude = 20;
  Rect r = window_get_client_rect(bar->HWindow);
  headless_click(window_client_to_screen(bar->HWindow, Point{r.right - 3, r.height() / 2}));  // right arrow
  headless_pump();
  EXPECT_EQ(bar->GetPosition(), 3);
  // Far enough from the edge to miss the arrow, but still right of the thumb at position 3, so it
  // pages forward.
  headless_click(window_client_to_screen(bar->HWindow, Point{r.right - 40, r.height() / 2}));  // shaft
  headless_pump();
  EXPECT_EQ(bar->GetPosition(), 23);
  // The keyboard's End and Home on the focused bar.
  window_set_focus(bar->HWindow);
  headless_key_press(VK_END);
  headless_pump();
  EXPECT_EQ(bar->GetPosition(), 100);
  headless_key_press(VK_HOME);
  headless_pump();
  EXPECT_EQ(bar->GetPosition(), 0);

  bar->SetRange(0, 50);
  struct Case {
    int set, expect;
  } positions[] = {{20, 20}, {-5, 0}, {80, 50}, {50, 50}};
  for (const Case& c : positions) {
    bar->SetPosition(c.set);
    EXPECT_EQ(bar->GetPosition(), c.expect) << c.set;
  }
  bar->SetPosition(48);
  // DeltaPos answers the distance really moved: 48 + 5 would be 53, the bar stops at 50 and the
  // answer is 2. From there -10 fits and leads to 40.
  EXPECT_EQ(bar->DeltaPos(5), 2);
  EXPECT_EQ(bar->DeltaPos(-10), -10);
  bar->SetRange(10, 5);  // inverted: empty, the position is the minimum
  bar->SetPosition(7);
  EXPECT_EQ(bar->GetPosition(), 10);
}

TEST_F(fw_controls, CheckStatesAndToggleRoundTheirStates) {
  auto* box = make(new TCheckBox(win, 11, "Box", 10, 10, 100, 20, nullptr));
  auto* three = new TCheckBox(win, 12, "Three", 10, 40, 100, 20, nullptr);
  // The low four bits of a button's style hold its type as one number, not as flags, so the old
  // type is cleared first. This comes before make(), since the window gets its style when it is
  // created.
  three->Attr.Style = (three->Attr.Style & ~0x0Fu) | BS_AUTO3STATE;
  make(three);
  EXPECT_EQ(box->GetCheck(), BF_UNCHECKED);
  box->Check();
  EXPECT_EQ(box->GetCheck(), BF_CHECKED);
  box->Toggle();
  EXPECT_EQ(box->GetCheck(), BF_UNCHECKED);
  std::vector<uint16_t> seen;
  for (int i = 0; i < 3; ++i) {
    three->Toggle();
    seen.push_back(three->GetCheck());
  }
  EXPECT_EQ(seen, (std::vector<uint16_t>{BF_CHECKED, BF_GRAYED, BF_UNCHECKED}));
  box->SetCheck(BF_CHECKED);
  box->Uncheck();
  EXPECT_EQ(box->GetCheck(), BF_UNCHECKED);
}

TEST_F(fw_controls, ListBoxAndStaticOperationsAnswerWhatTheControlsAnswer) {
  auto* list = make(new TListBox(win, 13, 10, 10, 150, 100));  // sorted
  EXPECT_EQ(list->AddString("pear"), 0);
  EXPECT_EQ(list->AddString("apple"), 0);
  EXPECT_EQ(list->AddString("plum"), 2);
  // InsertString does not sort, so the list is now zzz first, apple, pear, plum; the indexes below
  // rest on this order.
  EXPECT_EQ(list->InsertString("zzz first", 0), 0);
  EXPECT_EQ(list->GetCount(), 4);
  EXPECT_EQ(list->FindString("pl"), 3);
  // The search starts after the given index: pear at 2 is passed over.
  EXPECT_EQ(list->FindString("p", 2), 3);
  EXPECT_EQ(list->FindString("kiwi"), LB_ERR);
  std::string s = "junk";
  EXPECT_EQ(list->GetString(s, 1), 5);
  EXPECT_EQ(s, "apple");
  EXPECT_EQ(list->GetString(s, 9), LB_ERR);
  EXPECT_EQ(s, "");
  EXPECT_EQ(list->GetStringLen(3), 4);
  EXPECT_EQ(list->GetSelIndex(), LB_ERR);
  EXPECT_EQ(list->SetSelIndex(2), 2);
  // The answer is the number of lines left, not the index.
  EXPECT_EQ(list->DeleteString(0), 3);
  EXPECT_EQ(list->DeleteString(7), LB_ERR);
  list->ClearList();
  EXPECT_EQ(list->GetCount(), 0);

  auto* text = make(new TStatic(win, 14, "Hello", 10, 120, 150, 16, 0));
  EXPECT_EQ(text->GetText(), "Hello");
  text->SetText("R\xE9sultat");
  EXPECT_EQ(window_get_text(text->HWindow), "R\xE9sultat");
  text->Clear();
  EXPECT_EQ(text->GetText(), "");
}

class DrawnButton : public TButton {
 public:
  DrawnButton(TWindowsObject* parent) : TButton(parent, 15, "", 10, 10, 60, 30, false) {
    Attr.Style = (Attr.Style & ~0x0Fu) | BS_OWNERDRAW;
  }
  void ODADrawEntire(DrawItemStruct& d) override { fw_note("drawn", "entire", d.item_state); }
  void ODAFocus(DrawItemStruct& d) override { fw_note("drawn", "focus", d.item_state); }
  void ODASelect(DrawItemStruct& d) override { fw_note("drawn", "select", d.item_state); }
};

TEST_F(fw_controls, OwnerDrawingComesToTheControlsObjectByAction) {
  auto* b = make(new DrawnButton(win));
  std::vector<std::string> log = take_log();
  ASSERT_FALSE(log.empty());
  EXPECT_EQ(log.front(), "drawn entire 0");
  headless_mouse_down(centre_of(b->HWindow));
  headless_pump();
  headless_mouse_up(centre_of(b->HWindow));
  headless_pump();
  log.clear();
  // The press also brings the focus, so other drawing notes may lie between and only the select
  // ones are kept: one for the press, one for the release.
  for (const std::string& line : take_log())
    if (line.rfind("drawn select", 0) == 0) log.push_back(line);
  EXPECT_EQ(log, (std::vector<std::string>{"drawn select " + std::to_string(ODS_SELECTED | ODS_FOCUS),
                                           "drawn select " + std::to_string(ODS_FOCUS)}));
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

// Radio buttons inside a group box, made after it: their clicks come to
// the group box's window and from there to each button's own object.
class RadioOfGroup : public TRadioButton {
 public:
  using TRadioButton::TRadioButton;
  // Parent is cast unchecked, so these buttons need a TGroupBox as their parent. CheckedGroup
  // reads the marks and ignores the argument, so 0 will do.
  void Clicked(TMessage& m) {
    fw_note("radio", "clicked", Attr.Id);
    static_cast<TGroupBox*>(Parent)->SelectionChanged(0);
    DefNotificationProc(m);
  }
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};
constexpr ResponseRow kRadioRows[] = {OnNotify<&RadioOfGroup::Clicked>(BN_CLICKED)};
const ResponseTable RadioOfGroup::kResponses{&TCheckBox::kResponses, kRadioRows};

class CheckedGroup : public TGroupBox {
 public:
  using TGroupBox::TGroupBox;
  // Every child is taken for a check box, so nothing else may be put in this group. With no box
  // checked the old value stays; with several the last one visited wins.
  void SelectionChanged(int) override {
    for (TWindowsObject* c : Children())
      if (static_cast<TCheckBox*>(c)->GetCheck() == BF_CHECKED) checked = static_cast<TCheckBox*>(c)->Attr.Id;
  }
  int checked = -1;
};

TEST_F(fw_controls, RadioButtonsInsideAGroupBoxReachTheirObjectsAndMoveTheMark) {
  auto* group = make(new CheckedGroup(win, 20, "Group", 10, 10, 200, 120));
  std::vector<RadioOfGroup*> radios;
  for (int i = 0; i < 3; ++i) {
    // The group is passed twice: as the parent whose window holds the button, and as the group box
    // the button belongs to.
    auto* r = new RadioOfGroup(group, 21 + i, "Item", 20, 20 + 25 * i, 150, 20, group);
    ASSERT_EQ(mod.MakeWindow(r), r);
    radios.push_back(r);
  }
  radios[0]->Check();
  headless_pump();
  take_log();
  headless_click(centre_of(radios[2]->HWindow));
  headless_pump();
  EXPECT_EQ(take_log(), std::vector<std::string>{"radio clicked 23"});
  EXPECT_EQ(group->checked, 23);
  EXPECT_EQ(radios[0]->GetCheck(), BF_UNCHECKED);
  EXPECT_EQ(radios[2]->GetCheck(), BF_CHECKED);
  EXPECT_EQ(window_get_parent(radios[1]->HWindow), group->HWindow);
}

// A window of the framework paints through Paint, and a move by the window
// manager lands in its attributes as the frame's position.
class RedWindow : public LogWindow {
 public:
  using LogWindow::LogWindow;
  void Paint(uint32_t dc, const PaintStruct&) override {
    uint32_t red = gdi_brush_create_solid(rgb(255, 0, 0));
    gdi_fill_rect(dc, Rect{10, 10, 50, 40}, red);
    gdi_object_delete(red);
  }
};

TEST_F(fw_controls, PaintDrawsTheWindowAndTheFramePositionIsRecorded) {
  auto* w = static_cast<TWindow*>(mod.MakeWindow(new RedWindow(nullptr, "Red")));
  ASSERT_NE(w, nullptr);
  headless_pump();
  Surface s = headless_capture(w->HWindow, true);
  // This point lies inside the filled rectangle, the next one outside it, where the background has
  // to show.
  EXPECT_EQ(color_from_pixel(s.at(20, 20)), rgb(255, 0, 0));
  EXPECT_EQ(color_from_pixel(s.at(60, 60)), gdi_sys_color(COLOR_WINDOW));
  headless_wm_move(w->HWindow, Point{200, 150});
  headless_pump();
  EXPECT_EQ(w->Attr.X, 200);
  EXPECT_EQ(w->Attr.Y, 150);
  delete w;
}

}  // namespace
}  // namespace wintest

namespace wintest {
namespace {

// A menu given at construction goes to the window, and with it; one that
// never reached a window goes with the object.
TEST_F(fw_controls, AMenuAssignedAtConstructionBelongsToTheWindow) {
  MenuTemplate t;
  t.items.push_back(MenuItemTemplate{"&Fichier", 0, MT_POPUP, {MenuItemTemplate{"&Ouvrir", 10, MT_STRING, {}}}});
  res_add_menu(module, "Commands", t);
  // The count to return to, both after a window has taken its menu with it and after an object
  // without a window is deleted.
  int menus = menu_live_count();
  auto* w = new LogWindow(nullptr, "M");
  EXPECT_FALSE(w->AssignMenu("Missing"));
  ASSERT_TRUE(w->AssignMenu("Commands"));
  ASSERT_EQ(mod.MakeWindow(w), w);
  EXPECT_EQ(window_get_menu(w->HWindow), w->Attr.Menu);
  EXPECT_EQ(menu_get_string(w->Attr.Menu, 0, MF_BYPOSITION), "&Fichier");
  delete w;
  EXPECT_EQ(menu_live_count(), menus);
  auto* never = new LogWindow(nullptr, "N");
  ASSERT_TRUE(never->AssignMenu("Commands"));
  ASSERT_TRUE(never->AssignMenu("Commands"));  // the first one goes
  delete never;
  EXPECT_EQ(menu_live_count(), menus);
}

}  // namespace
}  // namespace wintest
