// Menus on screen: the bar's drop-downs, cascades, the system menu and
// popups opened by programs, driven by injected mouse and keys through the
// modal responder, checked by the messages the owner gets and by pixels.
#include <stdexcept>

#include "platform/controls/style.h"
#include "platform/menus/menus.h"
#include "tests/gui/win_fixture.h"

namespace wintest {
namespace {

// Opens menus on a headless screen, feeds them mouse and key input, and checks the messages the
// owner window gets, what is left open afterwards and what is drawn. The fixture gives one owner
// window a bar of three drop-downs and records traced deliveries and menu choices. Tracking runs a
// modal loop inside the pump or call that starts it, so a test installs its modal responder first
// and only then injects the opening input; the responder supplies the input that ends the loop.
// Choices are read after the loop through command(), which pumps once more because they arrive as
// posted messages.
enum : uint16_t { kNew = 101, kOpen = 102, kGrey = 103, kQuit = 104, kCut = 110, kAbout = 120, kOne = 201, kTwo = 202 };
// on_owner consumes WM_TIMER with this id alone; other timers pass on to extra_.
constexpr uint16_t kTimer = 77;

// Halves round towards zero: {10, 20, 61, 40} gives (35, 30), which lies inside any item at least
// one pixel wide and high.
Point centre(Rect r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }

class MenuTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    file_ = menu_create_popup();
    menu_append(file_, MF_STRING, kNew, "&Nouveau\tCtrl+Maj+N");
    menu_append(file_, MF_STRING | MF_CHECKED, kOpen, "&Ouvrir...");
    // The separator takes a position of its own, so file_ runs 0 Nouveau, 1 Ouvrir, 2 separator, 3
    // Grise, 4 cascade, 5 Quitter. The tests pass these numbers to menu_item_rect.
    menu_append(file_, MF_SEPARATOR, 0, "");
    menu_append(file_, MF_STRING | MF_GRAYED, kGrey, "&Grise");
    sub_ = menu_create_popup();
    menu_append(sub_, MF_STRING, kOne, "&Un");
    menu_append(sub_, MF_STRING, kTwo, "&Deux");
    menu_append(file_, MF_POPUP, sub_, "Sous-&menu");
    menu_append(file_, MF_STRING, kQuit, "&Quitter\bAlt+X");
    edit_ = menu_create_popup();
    menu_append(edit_, MF_STRING, kCut, "&Couper");
    help_ = menu_create_popup();
    menu_append(help_, MF_STRING, kAbout, "&A propos");
    bar_ = menu_create();
    menu_append(bar_, MF_POPUP, file_, "&Fichier");
    menu_append(bar_, MF_POPUP, edit_, "&Editer");
    menu_append(bar_, MF_POPUP, help_, "&Aide");
    owner_ = top();
    ASSERT_TRUE(window_set_menu(owner_, bar_));
    hooks()[owner_] = [this](Hwnd h, uint32_t msg, WParam wp, LParam lp, LResult* r) {
      return on_owner(h, msg, wp, lp, r);
    };
    // Creation messages are drained before the trace starts, so trace_ holds only what happens
    // from here on.
    headless_pump();
    msg_set_trace([this](const TraceRecord& t) {
      trace_.push_back(t);
      // Asked at delivery time, because the popup is destroyed before the test reads the trace.
      // One entry is pushed per trace record, which keeps both vectors on the same index.
      popup_class_.push_back(menu_popup_of(t.hwnd) != 0 || window_class_name(t.hwnd) == "#32768");
    });
  }

  // Records a choice before extra_ sees it, so a test can swallow a command and still find it in
  // commands_. The mask drops the low four bits of a system command, which Windows reserves for
  // itself.
  bool on_owner(Hwnd h, uint32_t msg, WParam wp, LParam lp, LResult* r) {
    // Menu choices (SC_KEYMENU is the keyboard's way in, not a choice).
    if (msg == WM_COMMAND || (msg == WM_SYSCOMMAND && (wp & 0xFFF0) != SC_KEYMENU)) commands_.push_back({msg, wp, lp});
    if (msg == WM_TIMER && wp == kTimer) {
      // Killed before the action runs, so the action happens once even if it lets more messages
      // through.
      timer_kill(h, kTimer);
      if (at_open_) at_open_();
      *r = 0;
      return true;
    }
    // A test's own handler comes last: true means it handled the message, and it may throw or
    // destroy the window.
    if (extra_) return extra_(h, msg, wp, lp, r);
    return false;
  }

  // Runs `act` once the loop has started and its windows are painted.
  void when_open(std::function<void()> act) {
    // Stores the action and replaces the modal responder with one that only arms the timer. The
    // action then runs from on_owner, inside the loop. A responder set after this call must arm
    // kTimer itself.
    at_open_ = std::move(act);
    headless_set_modal_responder([this](Hwnd) { timer_set(owner_, kTimer, 10); });
  }

  Rect bar_item(int i) const {
    // Laid out over the bar's screen rectangle, so the result can be clicked directly. The index
    // is not checked and must be 0 to 2 for this bar.
    return menus::bar_layout(bar_, menus::bar_on_screen(owner_))[static_cast<size_t>(i)];
  }

  static std::vector<Hwnd> popups() {
    std::vector<Hwnd> out;
    // Parent 0 lists the top-level windows; those showing a menu answer its handle, the others 0.
    for (Hwnd t : window_children(0))
      if (menu_popup_of(t)) out.push_back(t);
    return out;
  }
  static Hwnd popup_showing(uint32_t menu) {
    for (Hwnd p : popups())
      if (menu_popup_of(p) == menu) return p;
    return 0;
  }

  std::vector<TraceRecord> to_owner(uint32_t msg) const {
    std::vector<TraceRecord> out;
    for (const auto& t : trace_)
      if (t.hwnd == owner_ && t.message == msg) out.push_back(t);
    return out;
  }

  // The one menu command the owner got (0 when none), after the queue ran.
  WParam command() {
    // The choice is posted, so it reaches commands_ only when the queue runs after the loop.
    headless_pump();
    // A second entry means one gesture chose twice. Table tests clear commands_ for each case to
    // keep this count meaningful.
    EXPECT_LE(commands_.size(), 1u);
    return commands_.empty() ? 0 : commands_.back().wp;
  }

  struct Command {
    uint32_t msg;
    WParam wp;
    LParam lp;
  };

  uint32_t bar_ = 0, file_ = 0, sub_ = 0, edit_ = 0, help_ = 0;
  Hwnd owner_ = 0;
  // Deliveries to popups are kept along with the owner's, in order, and nothing clears them
  // between the cases of a test.
  std::vector<TraceRecord> trace_;
  std::vector<bool> popup_class_;  // the delivery went to a popup menu window
  std::vector<Command> commands_;
  std::function<void()> at_open_;
  Hook extra_;
};

TEST_F(MenuTest, ClickOnBarInitialisesThenShowsTheDropDownAndChoosingPostsTheCommand) {
  headless_set_modal_responder([this](Hwnd popup) {
    EXPECT_EQ(menu_popup_of(popup), file_);
    EXPECT_TRUE(window_is_visible(popup));
    EXPECT_EQ(window_get_parent(popup), owner_);  // owned by the tracking window
    // The capture belongs to the owner and not to the popup, so mouse input reaches the loop
    // through one window wherever the pointer is.
    EXPECT_EQ(window_get_capture(), owner_);
    headless_click(centre(menu_item_rect(popup, 1)));
  });
  headless_click(centre(bar_item(0)));
  headless_pump();
  // WM_INITMENU, then WM_INITMENUPOPUP(popup, position 0), both before the
  // popup window exists.
  size_t init = trace_.size(), popup_init = trace_.size(), first_popup = trace_.size();
  // Finds the first index of each event, with trace_.size() standing for not found. If WM_INITMENU
  // or WM_INITMENUPOPUP never came, its index equals the size and the strict comparisons below
  // fail before it is used to read trace_.
  for (size_t i = 0; i < trace_.size(); ++i) {
    const TraceRecord& t = trace_[i];
    if (t.hwnd == owner_ && t.message == WM_INITMENU && init == trace_.size()) init = i;
    if (t.hwnd == owner_ && t.message == WM_INITMENUPOPUP && popup_init == trace_.size()) popup_init = i;
    if (popup_class_[i] && first_popup == trace_.size()) first_popup = i;
  }
  ASSERT_LT(init, popup_init);
  ASSERT_LT(popup_init, first_popup);
  EXPECT_EQ(trace_[init].wparam, bar_);
  EXPECT_EQ(trace_[popup_init].wparam, file_);
  // The low word is the popup's position on the bar, the high word is 0 for a menu that is not the
  // system menu.
  EXPECT_EQ(trace_[popup_init].lparam, make_lparam(0, 0));
  EXPECT_EQ(to_owner(WM_INITMENU).size(), 1u);
  // Has to be an assert: the lines below read commands_[0], which exists only if a choice arrived.
  ASSERT_EQ(command(), kOpen);
  EXPECT_EQ(commands_[0].msg, uint32_t{WM_COMMAND});
  // A choice from the bar carries NOTIFY_MENU in the high word; one from menu_track_popup carries
  // 0.
  EXPECT_EQ(commands_[0].lp, make_lparam(0, NOTIFY_MENU));
  EXPECT_TRUE(popups().empty());
  EXPECT_EQ(window_get_capture(), 0u);
}

TEST_F(MenuTest, PressDragReleaseChoosesAndAGreyedItemIsNotChosen) {
  struct Case {
    const char* name;
    int item;
    // 0 means that the release must choose nothing.
    WParam expect;
  } cases[] = {{"enabled", 0, kNew}, {"greyed", 3, 0}, {"separator", 2, 0}, {"cascade", 4, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    commands_.clear();
    headless_set_modal_responder([&](Hwnd popup) {
      Point p = centre(menu_item_rect(popup, c.item));
      // The button is still down from the press on the bar, so this is a drag and the release
      // below makes the choice.
      headless_mouse_move(p);
      headless_mouse_up(p);
      // A release that chose nothing leaves the loop running, and it has to be ended by hand.
      // Three Escapes cover the deepest case: the cascade, the drop-down, then the bar.
      if (!c.expect) headless_key_press(VK_ESCAPE), headless_key_press(VK_ESCAPE), headless_key_press(VK_ESCAPE);
    });
    // Only the press is injected here; a full click would release over the bar and test another
    // gesture.
    headless_mouse_down(centre(bar_item(0)));
    headless_pump();
    EXPECT_EQ(command(), c.expect);
    EXPECT_TRUE(popups().empty());
  }
}

TEST_F(MenuTest, AGreyedBarPopupDoesNotOpen) {
  // The bar's entries are popups without command ids, so the third one, Aide, is named by its
  // position.
  menu_enable_item(bar_, 2, MF_BYPOSITION | MF_GRAYED);
  window_draw_menu_bar(owner_);
  // Shows that the responder ran; without it the checks inside could be skipped unnoticed.
  bool asked = false;
  headless_set_modal_responder([&](Hwnd h) {
    asked = true;
    EXPECT_EQ(h, owner_);  // no popup to start on
    EXPECT_TRUE(popups().empty());
    // The greyed entry is still highlighted, although it opens nothing.
    EXPECT_EQ(menus::bar_highlight(owner_), 2);
    headless_key_press(VK_ESCAPE);
  });
  headless_click(centre(bar_item(2)));
  headless_pump();
  EXPECT_TRUE(asked);
  EXPECT_TRUE(to_owner(WM_INITMENUPOPUP).empty());
  EXPECT_EQ(command(), 0u);
  // Alt+mnemonic does not open it either.
  headless_set_modal_responder([&](Hwnd) {
    EXPECT_TRUE(popups().empty());
    headless_key_press(VK_ESCAPE);
  });
  headless_key_press('A', HEADLESS_ALT);
  headless_pump();
  // The trace still holds the mouse attempt, so this covers both ways in.
  EXPECT_TRUE(to_owner(WM_INITMENUPOPUP).empty());
}

// Keys as the user presses them: a virtual key, or a character typed.
constexpr int key(uint16_t vk) { return 0x10000 | vk; }
void press(const std::vector<int>& input) {
  for (int k : input)
    if (k & 0x10000)
      headless_key_press(static_cast<uint16_t>(k & 0xFFFF));
    else
      headless_type(std::string(1, static_cast<char>(k)));
}

TEST_F(MenuTest, KeyboardTable) {
  // Alt+F opens Fichier with Nouveau already highlighted, which the expected ids build on. Up from
  // there wraps to position 5, Quitter. Left twice goes Fichier, Aide, Editer, so Enter gives
  // Couper. After 'm' and Left the highlight is back on the cascade at position 4, and Down
  // reaches Quitter. With Alt alone the first Down only opens Fichier, and the second moves to
  // Ouvrir.
  const int down = key(VK_DOWN), up = key(VK_UP), left = key(VK_LEFT), right = key(VK_RIGHT),
            enter = key(VK_RETURN), esc = key(VK_ESCAPE);
  struct Case {
    const char* name;
    // 'F' stands for Alt+F; other values are sent as plain virtual keys. VK_MENU and VK_F10 both
    // differ from 'F', so one int can hold either kind.
    int start;  // Alt+F, or Alt pressed alone (VK_MENU), or F10
    // Must also end the loop: cases that choose nothing finish with Escapes or with a second Alt.
    std::vector<int> input;
    WParam expect;
  } cases[] = {
      {"enter on the first", 'F', {enter}, kNew},
      {"down", 'F', {down, enter}, kOpen},
      {"up wraps to the last", 'F', {up, enter}, kQuit},
      {"down passes the separator, greyed not chosen", 'F', {down, down, enter, esc, esc}, 0},
      {"right goes to the next bar popup", 'F', {right, enter}, kCut},
      {"left wraps round the bar", 'F', {left, left, enter}, kCut},
      {"escape twice", 'F', {esc, esc}, 0},
      {"mnemonic in the popup", 'F', {'q'}, kQuit},
      {"mnemonic opens the cascade", 'F', {'m', enter}, kOne},
      {"down in the cascade", 'F', {'m', down, enter}, kTwo},
      {"left closes the cascade", 'F', {'m', left, down, enter}, kQuit},
      {"alt alone then down", VK_MENU, {down, down, enter}, kOpen},
      {"alt alone then mnemonics", VK_MENU, {'e', 'c'}, kCut},
      {"alt alone twice leaves", VK_MENU, {key(VK_MENU)}, 0},
      {"f10 then right and down", VK_F10, {right, down, enter}, kCut},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    commands_.clear();
    headless_set_modal_responder([&](Hwnd) { press(c.input); });
    if (c.start == 'F')
      headless_key_press('F', HEADLESS_ALT);
    else
      headless_key_press(static_cast<uint16_t>(c.start));
    headless_pump();
    EXPECT_EQ(command(), c.expect);
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(window_get_capture(), 0u);
  }
}

TEST_F(MenuTest, MenuSelectFollowsTheHighlightAndEndsWithTheClosingPair) {
  // Alt+F accounts for the first two expected pairs, Fichier then Nouveau. The two Downs give
  // Ouvrir and Grise, the first Escape returns to Fichier, Right moves to Editer and the last
  // Escape sends the closing pair.
  headless_set_modal_responder([](Hwnd) {
    headless_key_press(VK_DOWN);
    headless_key_press(VK_DOWN);  // the separator is passed over: Grise
    headless_key_press(VK_ESCAPE);  // back on the bar's Fichier
    headless_key_press(VK_RIGHT);
    headless_key_press(VK_ESCAPE);
  });
  headless_key_press('F', HEADLESS_ALT);
  headless_pump();
  std::vector<std::pair<WParam, LParam>> got;
  for (const auto& t : to_owner(WM_MENUSELECT)) got.push_back({t.wparam, t.lparam});
  // Each pair is the item and then its flags with the menu's handle cut to 16 bits. Commands are
  // named by id, popups by handle. No pair for Couper follows Editer: once Escape has closed the
  // drop-down, Right moves along the bar without opening the next one.
  std::vector<std::pair<WParam, LParam>> want = {
      {file_, make_lparam(MF_POPUP, static_cast<uint16_t>(bar_))},
      {kNew, make_lparam(0, static_cast<uint16_t>(file_))},
      {kOpen, make_lparam(MF_CHECKED, static_cast<uint16_t>(file_))},
      {kGrey, make_lparam(MF_GRAYED, static_cast<uint16_t>(file_))},
      {file_, make_lparam(MF_POPUP, static_cast<uint16_t>(bar_))},
      {edit_, make_lparam(MF_POPUP, static_cast<uint16_t>(bar_))},
      {0, make_lparam(0xFFFF, 0)},
  };
  // Compares the whole sequence, so a repeated or additional message fails as well as a lost one.
  EXPECT_EQ(got, want);
}

TEST_F(MenuTest, SystemMenuItemsFollowTheWindowAndPostSysCommands) {
  uint32_t sys = window_get_system_menu(owner_, false);
  // on_owner has already recorded the command when this swallows it.
  extra_ = [](Hwnd, uint32_t msg, WParam wp, LParam, LResult*) {
    return msg == WM_SYSCOMMAND && wp == SC_MOVE;  // the move loop is the frame's test
  };
  // The states are read while the popup is up, after the items have been brought in line with the
  // window.
  headless_set_modal_responder([&](Hwnd popup) {
    EXPECT_EQ(menu_popup_of(popup), sys);
    EXPECT_TRUE(menu_get_state(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(menu_get_state(sys, SC_MOVE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(menu_get_state(sys, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(menu_get_state(sys, SC_MAXIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    headless_type("d");  // the first "&D": Deplacement
  });
  headless_key_press(VK_SPACE, HEADLESS_ALT);
  headless_pump();
  ASSERT_EQ(commands_.size(), 1u);
  EXPECT_EQ(commands_[0].msg, uint32_t{WM_SYSCOMMAND});
  EXPECT_EQ(commands_[0].wp, WParam{SC_MOVE});
  auto init = to_owner(WM_INITMENUPOPUP);
  ASSERT_EQ(init.size(), 1u);
  // The high word 1 marks the system menu, unlike the 0 of a bar drop-down.
  EXPECT_EQ(init[0].lparam, make_lparam(0, 1));

  // Maximised: Restore enabled, Maximize, Move and Size greyed.
  window_show(owner_, SW_SHOWMAXIMIZED);
  // The same menu handle is read again: its items are updated at each opening, not once for the
  // window.
  headless_set_modal_responder([&](Hwnd) {
    EXPECT_FALSE(menu_get_state(sys, SC_RESTORE, MF_BYCOMMAND) & MF_GRAYED);
    for (uint16_t id : {SC_MAXIMIZE, SC_MOVE, SC_SIZE})
      EXPECT_TRUE(menu_get_state(sys, id, MF_BYCOMMAND) & MF_GRAYED) << std::hex << id;
    headless_key_press(VK_ESCAPE);
  });
  headless_key_press(VK_SPACE, HEADLESS_ALT);
  headless_pump();
}

TEST_F(MenuTest, SizeIsGreyedWithoutAThickFrame) {
  // Has neither a thick frame nor a minimize box, so Minimize is greyed together with Size. The
  // window must be the active one when Alt+Space arrives, since the responder looks at this
  // window's menu.
  Hwnd fixed = top({500, 400, 700, 500}, WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
  uint32_t sys = window_get_system_menu(fixed, false);
  headless_set_modal_responder([&](Hwnd) {
    EXPECT_TRUE(menu_get_state(sys, SC_SIZE, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_TRUE(menu_get_state(sys, SC_MINIMIZE, MF_BYCOMMAND) & MF_GRAYED);
    headless_key_press(VK_ESCAPE);
  });
  headless_key_press(VK_SPACE, HEADLESS_ALT);
  headless_pump();
}

TEST_F(MenuTest, CloseThroughTheSystemBoxUnlessCloseIsGreyed) {
  struct Case {
    const char* name;
    bool greyed;
    bool double_click;  // else the Close item is clicked
  } cases[] = {{"double click", false, true}, {"item", false, false},
               {"double click, greyed", true, true}, {"item, greyed", true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Hwnd h = top({120, 120, 420, 320});
    uint32_t sys = window_get_system_menu(h, false);
    if (c.greyed) menu_enable_item(sys, SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
    Rect f = window_get_rect(h);
    // The width of the left border, used for the top as well. With a border of 4 and the window at
    // (120, 120), the box is clicked at (129, 129), five pixels inside the frame.
    int b = window_client_to_screen(h, {0, 0}).x - f.left;
    Point box{f.left + b + 5, f.top + b + 5};
    headless_set_modal_responder([&](Hwnd popup) {
      if (c.double_click)
        headless_click(box);
      else
        headless_click(centre(menu_item_rect(popup, 6)));
      // A click on a greyed item leaves the menu open; the other three cases end the loop
      // themselves.
      if (c.greyed && !c.double_click) headless_key_press(VK_ESCAPE);
    });
    headless_click(box);
    headless_pump();
    // The window survives exactly when Close was greyed.
    EXPECT_EQ(window_is(h), c.greyed);
    EXPECT_TRUE(popups().empty());
    // Removes a survivor, so that the next case's window does not share the place with it.
    if (window_is(h)) window_destroy(h);
  }
}

TEST_F(MenuTest, TrackPopupAnswersTheIdWithAndWithoutPosting) {
  // The ids are the positions plus one, so a click on position 2 must answer 3, and 0 is left to
  // mean no choice.
  uint32_t m = menu_create_popup();
  menu_append(m, MF_STRING, 1, "a");
  menu_append(m, MF_STRING, 2, "b");
  menu_append(m, MF_STRING | MF_CHECKED, 3, "c");
  menu_append(m, MF_STRING | MF_DISABLED, 4, "d");
  struct Case {
    const char* name;
    unsigned flags;
    // Whether the choice is also posted to the owner besides being returned.
    bool post;
    int click;  // the item clicked, -1 none; Escape follows in every case
    int button;
    int answer;
  } cases[] = {
      {"left, no post", TPM_LEFTALIGN, false, 2, 0, 3},
      {"left, post", TPM_LEFTALIGN, true, 1, 0, 2},
      {"centre, escape", TPM_CENTERALIGN, true, -1, 0, 0},
      {"right", TPM_RIGHTALIGN, false, 0, 0, 1},
      {"disabled item", TPM_LEFTALIGN, true, 3, 0, 0},
      {"right button chooses with TPM_RIGHTBUTTON", TPM_RIGHTBUTTON, true, 1, 1, 2},
      {"right button ignored without it", TPM_LEFTBUTTON, true, 1, 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    commands_.clear();
    Rect seen;
    headless_set_modal_responder([&](Hwnd popup) {
      // Kept outside the responder, since the popup is gone when menu_track_popup returns.
      seen = window_get_rect(popup);
      if (c.click >= 0) headless_click(centre(menu_item_rect(popup, c.click)), c.button);
      headless_key_press(VK_ESCAPE);
    });
    int got = menu_track_popup(m, c.flags, 300, 200, owner_, c.post);
    EXPECT_EQ(got, c.answer);
    // The edge or middle that must lie at x = 300, by alignment. For a popup from 250 to 350 the
    // centred case gives (250 + 350 + 1) / 2 = 300. Flags with neither alignment bit fall through
    // to the left edge.
    int anchor = c.flags & TPM_RIGHTALIGN ? seen.right : c.flags & TPM_CENTERALIGN ? (seen.left + seen.right + 1) / 2 : seen.left;
    EXPECT_NEAR(anchor, 300, 1);
    EXPECT_EQ(seen.top, 200);
    EXPECT_EQ(command(), c.post ? WParam(c.answer) : 0u);
    // A command is there to look at only if posting was asked for and something was chosen.
    if (c.post && c.answer) {
      EXPECT_EQ(commands_[0].lp, 0);
    }
    EXPECT_TRUE(popups().empty());
  }
  // This menu was never attached to a window, so the test destroys it.
  menu_destroy(m);
}

TEST_F(MenuTest, AnExceptionOrTheOwnersDeathInsideTheLoopLeavesNothingBehind) {
  // Holds the focus before each case, to show that tracking gives it back after an exception.
  Hwnd focus = child(owner_, {10, 10, 60, 40}, 5);
  struct Case {
    const char* name;
    uint32_t msg;
    // 0 matches any wParam. With kOpen the handler lets the first selection, Nouveau, pass and
    // acts when Down reaches Ouvrir, so the popup is open by then.
    WParam wp;
    // This case must stay last, because the cases share owner_ and it does not survive.
    bool destroy;  // destroy the owner instead of throwing
    bool click;    // the bar clicked, else Alt+F
  } cases[] = {
      {"throw from WM_INITMENUPOPUP", WM_INITMENUPOPUP, 0, false, true},
      {"throw from WM_MENUSELECT with the popup open", WM_MENUSELECT, kOpen, false, false},
      {"owner destroyed from WM_MENUSELECT", WM_MENUSELECT, kOpen, true, false},
  };
  // Taken after the child is made, so a popup left behind by a case shows as a higher count.
  int baseline = window_live_count();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    window_set_focus(focus);
    extra_ = [&](Hwnd h, uint32_t msg, WParam wp, LParam, LResult*) {
      if (msg != c.msg || (c.wp && wp != c.wp)) return false;
      if (c.destroy) {
        window_destroy(h);
        return true;
      }
      throw std::runtime_error("handler failed");
    };
    headless_set_modal_responder([](Hwnd) { headless_key_press(VK_DOWN); });
    if (c.destroy) {
      headless_key_press('F', HEADLESS_ALT);
      headless_pump();
      EXPECT_FALSE(window_is(owner_));
      EXPECT_TRUE(popups().empty());
      EXPECT_EQ(window_get_capture(), 0u);
      continue;
    }
    if (c.click)
      headless_click(centre(bar_item(0)));
    else
      headless_key_press('F', HEADLESS_ALT);
    // The exception has to come through the modal loop and out of the pump, with the loop undoing
    // its state on the way.
    EXPECT_THROW(headless_pump(), std::runtime_error);
    EXPECT_TRUE(popups().empty());
    EXPECT_EQ(window_get_capture(), 0u);
    EXPECT_EQ(window_get_focus(), focus);
    // -1 means that no bar entry is highlighted.
    EXPECT_EQ(menus::bar_highlight(owner_), -1);
    EXPECT_EQ(window_live_count(), baseline);
    // The window keeps working: the next click tracks afresh.
    extra_ = nullptr;
    headless_set_modal_responder([](Hwnd) {
      headless_key_press(VK_DOWN);
      headless_key_press(VK_RETURN);
    });
    // The click is only queued here; command() below pumps and so runs the whole loop. Editer has
    // a single item, so Down can land only on Couper.
    headless_click(centre(bar_item(1)));
    commands_.clear();
    EXPECT_EQ(command(), kCut);
  }
}

// Pixels of a capture inside r darker than mid grey, as a count per column.
int dark_extent(const Surface& s, Rect r, bool rightmost) {
  // Returns the x of the leftmost or rightmost dark pixel, not a count; -1 remains if r has none.
  int found = -1;
  for (int y = r.top; y < r.bottom; ++y)
    for (int x = r.left; x < r.right; ++x) {
      uint32_t p = s.at(x, y);
      // The sum of the three channels, 0 to 765, set against 384: 0x7F7F7F gives 381 and is dark,
      // 0x808080 gives exactly 384 and is not.
      int lum = ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
      if (lum < 3 * 128 && (found < 0 || (rightmost ? x > found : x < found))) found = x;
    }
  return found;
}

TEST_F(MenuTest, KeyTextsAreInAColumnOrAgainstTheRightEdge) {
  Surface shot;
  // Worked out from the menu alone. Its rectangles are relative to the popup, so they can index
  // the capture directly.
  menus::PopupLayout layout = menus::popup_layout(file_);
  when_open([&] {
    Hwnd p = popup_showing(file_);
    ASSERT_NE(p, 0u);
    // Copied out while the popup exists; the measuring waits until the loop is over.
    shot = headless_capture(p);
    headless_key_press(VK_ESCAPE);
    headless_key_press(VK_ESCAPE);
  });
  headless_key_press('F', HEADLESS_ALT);
  headless_pump();
  // An empty surface means that the action never ran, and there would be no pixels to read.
  ASSERT_GT(shot.width, 0);
  Rect nouveau = layout.items[0], quitter = layout.items[5];
  // The '\t' text starts at the key column.
  Rect key_area{nouveau.left + layout.key_x - 2, nouveau.top, nouveau.right, nouveau.bottom};
  EXPECT_NEAR(dark_extent(shot, key_area, false), nouveau.left + layout.key_x, 2);
  // The '\b' text ends against the right edge and starts well after the column.
  Rect right_area{quitter.left + layout.key_x - 2, quitter.top, quitter.right, quitter.bottom};
  // The text stops short of the arrow column that is kept free at the right, and the further 1 is
  // there because right is exclusive.
  EXPECT_NEAR(dark_extent(shot, right_area, true), quitter.right - STYLE_MENU_ARROW_COLUMN - 1, 2);
  EXPECT_GT(dark_extent(shot, right_area, false), quitter.left + layout.key_x + 10);
}

TEST_F(MenuTest, TheMnemonicIsUnderlinedOnTheBar) {
  // The same bar without the '&': only the underline differs.
  Hwnd plain = top({100, 400, 400, 600});
  uint32_t bar = menu_create();
  menu_append(bar, MF_POPUP, menu_create_popup(), "Fichier");
  window_set_menu(plain, bar);
  headless_pump();
  // From screen to window coordinates, which the captures use. Only the first entry is compared,
  // since the plain bar has no others.
  Rect a = rect_offset(bar_item(0), -window_get_rect(owner_).left, -window_get_rect(owner_).top);
  Surface with = headless_capture(owner_), without = headless_capture(plain);
  std::vector<int> rows;
  for (int y = a.top; y < a.bottom; ++y) {
    int differ = 0, dark = 0;
    for (int x = a.left; x < a.right; ++x)
      if (with.at(x, y) != without.at(x, y)) {
        ++differ;
        // Adds 1 for a pixel that is fully black in the marked bar, so dark equals differ only if
        // the underline is all that was added.
        dark += with.at(x, y) == 0;
      }
    if (differ) {
      rows.push_back(y);
      EXPECT_EQ(dark, differ);  // black, where the plain one is not
      EXPECT_GE(differ, 4);      // a line under the whole "F"
    }
  }
  // One differing row: the line is a single pixel thick and the letters themselves have not moved.
  EXPECT_EQ(rows.size(), 1u);
}

// The screen around the owner and its popups.
bool snapshot_around(Hwnd owner, const std::string& name) {
  Rect r = window_get_rect(owner);
  // Grows the area by each open popup, which may hang outside the owner.
  for (Hwnd t : window_children(0))
    if (menu_popup_of(t)) r = rect_union(r, window_get_rect(t));
  // Leaves a margin of 8 pixels and clips to the 1024 by 768 screen, so the copy below stays
  // within it.
  r = rect_intersect(Rect{r.left - 8, r.top - 8, r.right + 8, r.bottom + 8}, Rect{0, 0, 1024, 768});
  Surface screen = headless_screen(), out(r.width(), r.height());
  for (int y = 0; y < out.height; ++y)
    for (int x = 0; x < out.width; ++x) out.row(y)[x] = screen.at(r.left + x, r.top + y);
  return png_write_surface(out, ::testing::TempDir() + name);
}

TEST_F(MenuTest, Snapshots) {
  menu_check_item(file_, kOpen, MF_BYCOMMAND | MF_CHECKED);
  // Must come before the responder below, which replaces the one installed here; only the stored
  // action is kept.
  when_open([&] {
    ASSERT_TRUE(snapshot_around(owner_, "menu_dropdown.png"));
    headless_key_press(VK_ESCAPE);
    headless_key_press(VK_ESCAPE);
    headless_key_press(VK_ESCAPE);
  });
  headless_set_modal_responder([this](Hwnd) {
    headless_type("m");  // the cascade open beside the drop-down
    // Armed after the key that opens the cascade, so the picture is taken with both popups up.
    timer_set(owner_, kTimer, 10);
  });
  headless_key_press('F', HEADLESS_ALT);
  headless_pump();
  when_open([&] {
    ASSERT_TRUE(snapshot_around(owner_, "menu_system.png"));
    headless_key_press(VK_ESCAPE);
  });
  headless_key_press(VK_SPACE, HEADLESS_ALT);
  headless_pump();
  EXPECT_TRUE(popups().empty());
}

}  // namespace
}  // namespace wintest
