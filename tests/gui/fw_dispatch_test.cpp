// The framework's dispatch: rows by message, command, child id and
// notification; commands from the focused child's object up through the
// parents; a saved press replayed through DefWndProc; an object closing
// itself from its own handler; a creation that fails.
#include <stdexcept>

#include "fw_fixture.h"

namespace wintest {
namespace {

class CharWindow : public LogWindow {
 public:
  using LogWindow::LogWindow;
  void WMChar(TMessage& m) {
    fw_note(Title, "char", static_cast<int>(m.WParam));
    m.Result = 7;
  }
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};
constexpr ResponseRow kCharRows[] = {OnMessage<&CharWindow::WMChar>(WM_CHAR)};
const ResponseTable CharWindow::kResponses{&TWindow::kResponses, kCharRows};

// A derived row for the same message wins over the base's.
class OwnCharWindow : public CharWindow {
 public:
  using CharWindow::CharWindow;
  void MyChar(TMessage& m) {
    fw_note(Title, "own char", static_cast<int>(m.WParam));
    m.Result = 8;
  }
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};
constexpr ResponseRow kOwnCharRows[] = {OnMessage<&OwnCharWindow::MyChar>(WM_CHAR)};
const ResponseTable OwnCharWindow::kResponses{&CharWindow::kResponses, kOwnCharRows};

class OuterWindow : public LogWindow {
 public:
  using LogWindow::LogWindow;
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};
constexpr ResponseRow kOuterRows[] = {
    OnCommand<&LogWindow::Cmd>(10), OnCommand<&LogWindow::Cmd>(11), OnCommand<&LogWindow::Cmd>(12),
    OnChild<&LogWindow::Child>(20)};
const ResponseTable OuterWindow::kResponses{&TWindow::kResponses, kOuterRows};

class InnerWindow : public LogWindow {
 public:
  using LogWindow::LogWindow;
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};
constexpr ResponseRow kInnerRows[] = {OnCommand<&LogWindow::Cmd>(10), OnCommand<&LogWindow::Cmd>(11)};
const ResponseTable InnerWindow::kResponses{&TWindow::kResponses, kInnerRows};

class CommandList : public TListBox {
 public:
  CommandList(TWindowsObject* parent) : TListBox(parent, 30, 10, 10, 120, 80) {}
  void Cmd(TMessage& m) { fw_note("L", "command", static_cast<int>(m.WParam)); }
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};
constexpr ResponseRow kListRows[] = {OnCommand<&CommandList::Cmd>(10)};
const ResponseTable CommandList::kResponses{&TWindow::kResponses, kListRows};

// A check box that takes its own click and hands nothing on.
class OwnClickBox : public TCheckBox {
 public:
  using TCheckBox::TCheckBox;
  void Clicked(TMessage& m) { fw_note("box", "notify", m.LP_Hi()); }
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};
constexpr ResponseRow kOwnClickRows[] = {OnNotify<&OwnClickBox::Clicked>(BN_CLICKED)};
const ResponseTable OwnClickBox::kResponses{&TCheckBox::kResponses, kOwnClickRows};

class NotingGroup : public TGroupBox {
 public:
  using TGroupBox::TGroupBox;
  void SelectionChanged(int id) override { fw_note("group", "selection", id); }
};

// A button that sees its notifications before handing them on.
class PeekButton : public TButton {
 public:
  using TButton::TButton;
  void DefNotificationProc(TMessage& m) override {
    fw_note("peek", "notification", m.LP_Hi());
    TButton::DefNotificationProc(m);
  }
};

class fw_dispatch : public FwTest {
 protected:
  void SetUp() override {
    FwTest::SetUp();
    base_windows = window_live_count();
  }
  TModule mod{"test", 0};
  int base_windows = 0;
};

TEST_F(fw_dispatch, MessageRowsAnswerTheirResultAndADerivedRowWins) {
  auto* a = mod.MakeWindow(new CharWindow(nullptr, "A"));
  auto* b = mod.MakeWindow(new OwnCharWindow(nullptr, "B"));
  ASSERT_TRUE(a && b);
  EXPECT_EQ(msg_send(a->HWindow, WM_CHAR, 'x'), 7);
  EXPECT_EQ(msg_send(b->HWindow, WM_CHAR, 'y'), 8);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"A char 120", "B own char 121"}));
  EXPECT_EQ(object_from_hwnd(a->HWindow), a);
  // Rows of the base classes still work: a move is recorded in the attributes.
  auto* w = static_cast<TWindow*>(a);
  window_move(w->HWindow, 150, 120, 300, 200, true);
  EXPECT_EQ(w->Attr.X, 150);
  EXPECT_EQ(w->Attr.Y, 120);
  delete a;
  delete b;
  EXPECT_EQ(window_live_count(), base_windows);
}

// Commands from a menu or accelerator: the focused child's object, then its
// parents, then DefCommandProc of the window that got the command.
TEST_F(fw_dispatch, CommandsGoFromTheFocusedChildUpThroughTheParents) {
  auto* outer = new OuterWindow(nullptr, "P");
  auto* inner = new InnerWindow(outer, "C", 10, 10, 250, 150);
  auto* list = new CommandList(inner);
  ASSERT_EQ(mod.MakeWindow(outer), outer);
  ASSERT_TRUE(inner->HWindow && list->HWindow);
  window_set_focus(list->HWindow);
  take_log();  // the list box's focus notification
  struct Case {
    Hwnd to;
    uint16_t id;
    LParam lp;
    const char* expect;
  } cases[] = {
      {outer->HWindow, 10, 0, "L command 10"},
      {outer->HWindow, 11, make_lparam(0, NOTIFY_ACCELERATOR), "C command 11"},
      {outer->HWindow, 12, 0, "P command 12"},
      {outer->HWindow, 13, 0, "P DefCommandProc 13"},
      {list->HWindow, 12, make_lparam(0, NOTIFY_ACCELERATOR), "P command 12"},
  };
  for (const Case& c : cases) {
    msg_send(c.to, WM_COMMAND, c.id, c.lp);
    EXPECT_EQ(take_log(), std::vector<std::string>{c.expect}) << c.id;
  }
  // With the focus on the window itself its own table comes first.
  window_set_focus(outer->HWindow);
  take_log();
  msg_send(outer->HWindow, WM_COMMAND, 10, 0);
  EXPECT_EQ(take_log(), std::vector<std::string>{"P command 10"});
  delete outer;
  EXPECT_EQ(take_log(), (std::vector<std::string>{"P deleted 0", "C deleted 0"}));
  EXPECT_EQ(window_live_count(), base_windows);
}

// A click notifies the child's own object first; what it leaves goes to
// the parent's child-id row, else the parent's DefChildProc.
TEST_F(fw_dispatch, NotificationsGoToTheChildThenToTheParentsChildRow) {
  auto* outer = new OuterWindow(nullptr, "P");
  new TButton(outer, 20, "Row", 10, 10, 80, 24, false);
  auto* group = new NotingGroup(outer, 40, "Group", 100, 0, 150, 100);
  new OwnClickBox(outer, 22, "Own", 110, 20, 120, 20, group);
  auto* plain = new TCheckBox(outer, 24, "Plain", 110, 50, 120, 20, group);
  new PeekButton(outer, 23, "Peek", 10, 70, 80, 24, false);
  ASSERT_EQ(mod.MakeWindow(outer), outer);
  Hwnd raw = window_create("BUTTON", "Raw", WS_CHILD | WS_VISIBLE, 10, 40, 80, 24, outer->HWindow, 21);
  headless_pump();
  struct Case {
    int id;
    std::vector<std::string> expect;
  } cases[] = {
      {20, {"P child 20"}},
      {21, {"P DefChildProc 21"}},
      {22, {"box notify 0"}},
      {24, {"group selection 24", "P DefChildProc 24"}},
      {23, {"peek notification 0", "P DefChildProc 23"}},
  };
  for (const Case& c : cases) {
    headless_click(centre_of(window_child_by_id(outer->HWindow, static_cast<uint16_t>(c.id))));
    headless_pump();
    EXPECT_EQ(take_log(), c.expect) << c.id;
  }
  EXPECT_EQ(plain->GetCheck(), BF_CHECKED);  // the automatic box moved its own mark
  EXPECT_NE(raw, 0u);
  delete outer;
  EXPECT_EQ(window_live_count(), base_windows);
}

// A list box that keeps the press for later, as a program replays it.
class SavingList : public TListBox {
 public:
  SavingList(TWindowsObject* parent) : TListBox(parent, 31, 10, 10, 150, 120) {
    Attr.Style &= ~LBS_SORT;
  }
  void Press(TMessage& m) {
    saved = m;
    ++presses;
  }
  TMessage saved;
  int presses = 0;
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};
constexpr ResponseRow kSavingRows[] = {OnMessage<&SavingList::Press>(WM_LBUTTONDOWN)};
const ResponseTable SavingList::kResponses{&TListBox::kResponses, kSavingRows};

TEST_F(fw_dispatch, ASavedPressReplayedThroughDefWndProcSelectsTheLineUnderIt) {
  auto* w = new LogWindow(nullptr, "W");
  auto* list = new SavingList(w);
  ASSERT_EQ(mod.MakeWindow(w), w);
  for (const char* s : {"zero", "one", "two", "three", "four"}) list->AddString(s);
  int line = 0;
  {
    uint32_t dc = window_get_dc(list->HWindow);
    gdi_select_object(dc, gdi_stock_object(SYSTEM_FONT));
    TextMetrics tm;
    gdi_text_metrics(dc, &tm);
    window_release_dc(list->HWindow, dc);
    line = tm.height;
  }
  headless_click(window_client_to_screen(list->HWindow, Point{20, 3 * line + line / 2}));
  headless_pump();
  ASSERT_EQ(list->presses, 1);
  EXPECT_EQ(list->GetSelIndex(), -1);  // the list box has not seen it
  list->DefWndProc(list->saved);
  EXPECT_EQ(list->GetSelIndex(), 3);
  EXPECT_EQ(window_get_capture(), 0u);  // the button is up: the replay lets go at once
  std::string text;
  EXPECT_EQ(list->GetString(text, 3), 5);
  EXPECT_EQ(text, "three");
  delete w;
}

// The handler that closes its window still runs on a live object; the
// object goes once the dispatch is over.
class Closer : public LogWindow {
 public:
  using LogWindow::LogWindow;
  void Key(TMessage&) {
    CloseWindow();
    fw_note(Title, "window after close", HWindow == 0 ? 0 : 1);
  }
  bool CanClose() override { return allow && LogWindow::CanClose(); }
  bool allow = true;
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};
constexpr ResponseRow kCloserRows[] = {OnMessage<&Closer::Key>(WM_KEYDOWN)};
const ResponseTable Closer::kResponses{&TWindow::kResponses, kCloserRows};

class Stubborn : public LogWindow {
 public:
  using LogWindow::LogWindow;
  bool CanClose() override { return false; }
};

TEST_F(fw_dispatch, CloseWindowFromTheWindowsOwnHandlerFreesItAfterTheDispatch) {
  auto* w = new Closer(nullptr, "X");
  auto* child = new Stubborn(w, "child", 10, 10, 50, 50);
  ASSERT_EQ(mod.MakeWindow(w), w);
  headless_key_press('A');
  headless_pump();
  EXPECT_EQ(take_log(), std::vector<std::string>{"X window after close 1"});  // the child refused
  delete child;  // unlinks itself
  take_log();
  headless_key_press('A');
  headless_pump();
  EXPECT_EQ(take_log(), (std::vector<std::string>{"X window after close 0", "X deleted 0"}));
  EXPECT_EQ(window_live_count(), base_windows);
}

class RefusingCreate : public LogWindow {
 public:
  using LogWindow::LogWindow;
  void Create_(TMessage& m) { m.Result = -1; }
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }
};
constexpr ResponseRow kRefuseRows[] = {OnMessage<&RefusingCreate::Create_>(WM_CREATE)};
const ResponseTable RefusingCreate::kResponses{&TWindow::kResponses, kRefuseRows};

// A class that cannot be registered: no procedure.
class Unregistrable : public LogWindow {
 public:
  using LogWindow::LogWindow;
  std::string GetClassName() const override { return "FwNoProc"; }
  void GetWindowClass(WndClass& wc) override {
    LogWindow::GetWindowClass(wc);
    wc.proc = nullptr;
  }
};

class ThrowingSetup : public LogWindow {
 public:
  using LogWindow::LogWindow;
  void SetupWindow() override {
    LogWindow::SetupWindow();
    throw std::runtime_error("set-up failed");
  }
};

TEST_F(fw_dispatch, MakeWindowFailureDeletesTheObjectAndLeavesNoWindow) {
  int menus = menu_live_count();
  auto* refused = new RefusingCreate(nullptr, "R");
  refused->Attr.Menu = menu_create();
  EXPECT_EQ(mod.MakeWindow(refused), nullptr);
  EXPECT_EQ(take_log(), std::vector<std::string>{"R deleted 0"});
  auto* parent = new LogWindow(nullptr, "P");
  new Unregistrable(parent, "U");
  EXPECT_EQ(mod.MakeWindow(parent), nullptr);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"P deleted 0", "U deleted 0"}));
  EXPECT_EQ(window_live_count(), base_windows);
  EXPECT_EQ(menu_live_count(), menus);
  EXPECT_EQ(mod.MakeWindow(nullptr), nullptr);
  // An error in the set-up leaves the same way, with the child made before it.
  auto* throwing = new ThrowingSetup(nullptr, "T");
  new LogWindow(throwing, "T child");
  EXPECT_THROW(mod.MakeWindow(throwing), std::runtime_error);
  EXPECT_EQ(take_log(), (std::vector<std::string>{"T deleted 0", "T child deleted 0"}));
  EXPECT_EQ(window_live_count(), base_windows);
}

// Shuts itself down from the handler of a creation message, or from its set-up.
class ClosingWhileMade : public LogWindow {
 public:
  ClosingWhileMade(const std::string& name, uint32_t when) : LogWindow(nullptr, name), when_(when) {}
  void Activate(TMessage& m) {
    if (when_ == WM_ACTIVATE) ShutDownWindow();
    DefWndProc(m);
  }
  void Size(TMessage& m) {
    if (when_ == WM_SIZE) CloseWindow();
    DefWndProc(m);
  }
  void SetupWindow() override {
    LogWindow::SetupWindow();
    if (when_ == 0) ShutDownWindow();
  }
  static const ResponseTable kResponses;
  const ResponseTable& Responses() const override { return kResponses; }

 private:
  uint32_t when_;
};
constexpr ResponseRow kClosingRows[] = {OnMessage<&ClosingWhileMade::Activate>(WM_ACTIVATE),
                                        OnMessage<&ClosingWhileMade::Size>(WM_SIZE)};
const ResponseTable ClosingWhileMade::kResponses{&TWindow::kResponses, kClosingRows};

TEST_F(fw_dispatch, AnObjectShutDownWhileItIsMadeIsAFailureDeletedOnce) {
  for (uint32_t when : {uint32_t{WM_ACTIVATE}, uint32_t{WM_SIZE}, uint32_t{0}}) {
    EXPECT_EQ(mod.MakeWindow(new ClosingWhileMade("C", when)), nullptr) << when;
    headless_pump();
    EXPECT_EQ(take_log(), std::vector<std::string>{"C deleted 0"}) << when;
    EXPECT_EQ(window_live_count(), base_windows) << when;
  }
}

}  // namespace
}  // namespace wintest
