// PopUp where Zub code cannot see: the button's figures and colours, the
// highlight while its menu is open and where the menu opens, the choice
// taken from the tracking rather than the queue, and what every way out of
// a click leaves behind. Snapshots go to /tmp/zubw-popup-*.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "core/errors.h"
#include "core/machine.h"
#include "core/symbols.h"
#include "gui/windows/window.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/msgfilter.h"
#include "platform/window.h"
#include "platform/window/styles.h"
#include "zubwin_fixture.h"

using namespace plat;

namespace {

constexpr int kAbortCommand = 24352;

// Test colours, told apart from white, black and each other.
const struct {
  int index;
  ColorRef color;
} kColors[] = {
    {COLOR_MENU, rgb(200, 220, 240)},      {COLOR_HIGHLIGHT, rgb(0, 0, 160)},
    {COLOR_HIGHLIGHTTEXT, rgb(255, 255, 0)}, {COLOR_MENUTEXT, rgb(0, 100, 0)},
    {COLOR_WINDOWTEXT, rgb(100, 0, 0)},
};

// A surface pixel of a colour.
uint32_t pixel_of(ColorRef c) { return (c & 0xFF) << 16 | (c & 0xFF00) | (c >> 16 & 0xFF); }

class PopUpTest : public ZubWinTest {
 protected:
  std::vector<ColorRef> saved_;
  std::vector<GdiTrace> trace_;

  void SetUp() override {
    ZubWinTest::SetUp();
    for (const auto& c : kColors) {
      saved_.push_back(gdi_sys_color(c.index));
      gdi_set_sys_color(c.index, c.color);
    }
    evaluate(
        "(define w (send Window 'make-instance 'left 40 'top 40 'width 200 'height 150 'name \"pop\"))"
        "(define p (send PopUp 'make-instance 'name 'p 'partOf w 'left 10 'top 10 'width 100 'height 20"
        " 'items '(\"un\" \"deux\" \"trois\")))");
    headless_pump();
  }
  void TearDown() override {
    gdi_set_trace(nullptr);
    evaluate("(do () ((null? *windows*)) (send (car *windows*) 'dispose))");
    for (size_t i = 0; i < saved_.size(); ++i) gdi_set_sys_color(kColors[i].index, saved_[i]);
    ZubWinTest::TearDown();
  }

  Value global(const char* name) { return symbol_value(symbol_find(name)); }
  Hwnd hwnd(const char* name = "w") { return window_hwnd(global(name)); }
  uint32_t at(int x, int y) { return headless_capture(hwnd(), true).at(x, y) & 0xFFFFFF; }
  void trace() {
    trace_.clear();
    gdi_set_trace([this](const GdiTrace& t) { trace_.push_back(t); });
  }
  std::vector<GdiTrace> traced(GdiTraceKind kind) const {
    std::vector<GdiTrace> out;
    for (const GdiTrace& t : trace_)
      if (t.kind == kind) out.push_back(t);
    return out;
  }
  // Clicks the centre of a menu item.
  static void choose(Hwnd popup, int item) {
    Rect r = menu_item_rect(popup, item);
    headless_click({(r.left + r.right) / 2, (r.top + r.bottom) / 2});
  }
};

// The shadow at (15,15,110,30), the body at (10,10,107,27), the arrow's
// points and the caption centred in the body.
TEST_F(PopUpTest, TheButtonIsPaintedFromItsRectangle) {
  trace();
  evaluate("(send p 'draw)");
  gdi_set_trace(nullptr);
  std::vector<GdiTrace> rounds = traced(GdiTraceKind::kRoundRect);
  ASSERT_EQ(rounds.size(), 2u);
  EXPECT_EQ(rounds[0].rect, (Rect{15, 15, 110, 30}));
  EXPECT_EQ(rounds[1].rect, (Rect{10, 10, 107, 27}));
  EXPECT_EQ(rounds[1].points, (std::vector<Point>{{15, 15}}));
  std::vector<GdiTrace> polygons = traced(GdiTraceKind::kPolygon);
  ASSERT_EQ(polygons.size(), 1u);
  EXPECT_EQ(polygons[0].points, (std::vector<Point>{{97, 22}, {93, 15}, {101, 15}}));
  std::vector<GdiTrace> texts = traced(GdiTraceKind::kDrawText);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].text, "No title");
  EXPECT_EQ(texts[0].rect, (Rect{10, 10, 107, 27}));
  EXPECT_EQ(texts[0].format, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  EXPECT_EQ(texts[0].text_color, rgb(100, 0, 0));
  EXPECT_EQ(texts[0].bk_color, rgb(200, 220, 240));
  EXPECT_EQ(texts[0].bk_mode, OPAQUE);
  EXPECT_EQ(at(108, 22), 0x000000u);  // the shadow
  EXPECT_EQ(at(97, 17), 0xFFFFFFu);   // inside the arrow
  EXPECT_EQ(at(14, 18), pixel_of(rgb(200, 220, 240)));
  EXPECT_EQ(at(12, 28), 0xFFFFFFu);  // left of the shadow
  headless_snapshot(hwnd(), "/tmp/zubw-popup.png", true);
}

// While the menu is open the body is in the highlight colour and the menu
// hangs at the client point (15, 28), item 0 checked; after it the body is
// back, the caption in the menu text colour, the shadow untouched.
TEST_F(PopUpTest, TheMenuOpensUnderTheHighlightedButton) {
  uint32_t body_open = 0;
  Rect menu_at;
  bool checked = false, others_checked = false;
  headless_set_modal_responder([&](Hwnd popup) {
    body_open = at(14, 18);
    menu_at = window_get_rect(popup);
    uint32_t menu = menu_popup_of(popup);
    checked = menu_get_state(menu, 1, MF_BYCOMMAND) & MF_CHECKED;
    others_checked = (menu_get_state(menu, 2, MF_BYCOMMAND) | menu_get_state(menu, 3, MF_BYCOMMAND)) & MF_CHECKED;
    timer_set(hwnd(), 1, 10);  // its tick comes once the menu is painted
  });
  msg_set_filter([this](const Msg& m, int code) {
    if (code != MSGF_MENU || m.message != WM_TIMER) return false;
    timer_kill(hwnd(), 1);
    headless_snapshot_screen("/tmp/zubw-popup-open.png");
    headless_key_press(VK_ESCAPE);
    return true;
  });
  trace();
  EXPECT_EQ(evaluate("(send p 'doClick 0 0)"), "#<a PopUp : p>\n");
  msg_set_filter(nullptr);
  gdi_set_trace(nullptr);
  EXPECT_EQ(body_open, pixel_of(rgb(0, 0, 160)));
  Point expected = window_client_to_screen(hwnd(), {15, 28});
  EXPECT_EQ(menu_at.left, expected.x);
  EXPECT_EQ(menu_at.top, expected.y);
  EXPECT_TRUE(checked);
  EXPECT_FALSE(others_checked);
  EXPECT_EQ(at(14, 18), pixel_of(rgb(200, 220, 240)));
  std::vector<GdiTrace> texts;  // the button's, not the menu's items
  for (const GdiTrace& t : traced(GdiTraceKind::kDrawText))
    if (t.text == "No title") texts.push_back(t);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text_color, rgb(255, 255, 0));
  EXPECT_EQ(texts[0].bk_color, rgb(0, 0, 160));
  EXPECT_EQ(texts[1].text_color, rgb(0, 100, 0));
  EXPECT_EQ(texts[1].bk_color, rgb(200, 220, 240));
  // Only the body is painted again: the shadow is not redrawn (documented
  // behaviour kept).
  for (const GdiTrace& r : traced(GdiTraceKind::kRoundRect))
    if (r.dc != 0) {
      EXPECT_EQ(r.rect, (Rect{10, 10, 107, 27}));
    }
}

// Captions and items are whole, however long.
TEST_F(PopUpTest, LongCaptionsAndItemsAreKeptWhole) {
  size_t item_length = 0;
  headless_set_modal_responder([&](Hwnd popup) {
    item_length = menu_get_string(menu_popup_of(popup), 0, MF_BYPOSITION).size();
    headless_key_press(VK_ESCAPE);
  });
  evaluate("(setval p 'title (make-string 300 #\\t)) (setval p 'items (list (make-string 400 #\\i)))");
  trace();
  evaluate("(send p 'draw) (send p 'doClick 0 0)");
  gdi_set_trace(nullptr);
  std::vector<GdiTrace> texts = traced(GdiTraceKind::kDrawText);
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front().text, std::string(300, 't'));
  EXPECT_EQ(item_length, 400u);
}

// The data stack fills up while the menu is open: the choice is recorded,
// then calling the action fails under interpret.
TEST_F(PopUpTest, AFullDataStackStopsTheActionAfterTheChoice) {
  evaluate("(setval p 'action (lambda (w i n) n))");
  headless_set_modal_responder([](Hwnd popup) {
    choose(popup, 1);
    while (interp.data_top < kDataStackSlots - 1) data_push(nil);
  });
  std::string out = evaluate("(send p 'doClick 0 0)");
  EXPECT_EQ(out, "ERROR : interpret : pile de donnee pleine : ()\n**ABORT**\n");
  EXPECT_EQ(interp.data_top, 0);
  EXPECT_EQ(evaluate("(getval p 'selection)"), "1\n");
}

// The user closes the pop-up's window while its menu is open: the menu ends
// with it, nothing is chosen, and its context and brushes go.
TEST_F(PopUpTest, ClosingTheWindowDuringTheMenuEndsIt) {
  std::array<int, GDI_KIND_COUNT> gdi{};
  for (int k = 0; k < GDI_KIND_COUNT; ++k) gdi[k] = gdi_live_count(k);
  int menus = menu_live_count(), windows = window_live_count();
  Hwnd h = hwnd();
  headless_set_modal_responder([h](Hwnd) { msg_post(h, WM_CLOSE); });
  EXPECT_EQ(evaluate("(send p 'doClick 0 0)"), "#<a PopUp : p>\n");
  EXPECT_EQ(evaluate("(list (getval w 'windowRef) (getval p 'selection))"), "(() 0)\n");
  for (int k = 0; k < GDI_KIND_COUNT; ++k) EXPECT_EQ(gdi_live_count(k), gdi[k]) << "kind " << k;
  EXPECT_EQ(menu_live_count(), menus);
  EXPECT_EQ(window_live_count(), windows - 1);
  EXPECT_EQ(window_get_capture(), 0u);
}

// The choice is what the tracking answers: a command queued for the window
// as the menu ends (posted as it takes the key or the click that ends it)
// is neither taken for one nor lost.
TEST_F(PopUpTest, ACommandQueuedAsTheMenuEndsStaysQueued) {
  const struct {
    int item;  // -1: dismissed
    const char* selection;
  } kCases[] = {{-1, "0\n"}, {1, "1\n"}};
  for (const auto& c : kCases) {
    evaluate("(setval p 'selection 0)");
    Hwnd h = hwnd();
    msg_set_filter([h](const Msg& m, int code) {
      if (code == MSGF_MENU && (m.message == WM_KEYDOWN || m.message == WM_LBUTTONUP)) {
        msg_post(h, WM_COMMAND, 3, 0);
        msg_set_filter(nullptr);
      }
      return false;
    });
    headless_set_modal_responder([&](Hwnd popup) {
      if (c.item < 0)
        headless_key_press(VK_ESCAPE);
      else
        choose(popup, c.item);
    });
    evaluate("(send p 'doClick 0 0)");
    msg_set_filter(nullptr);
    EXPECT_EQ(evaluate("(getval p 'selection)"), c.selection) << c.item;
    Msg m;
    ASSERT_TRUE(msg_peek(&m, hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE)) << c.item;
    EXPECT_EQ(m.wparam, 3u);
    EXPECT_FALSE(msg_peek(&m, hwnd(), WM_COMMAND, WM_COMMAND, PM_REMOVE));
  }
}

// Every way out of a click: the drawing objects, menus and windows are back
// to what they were, with no capture and no pop-up window left.
TEST_F(PopUpTest, EveryWayOutOfAClickLeavesNothingBehind) {
  evaluate(
      "(define fail nil)"
      "(define B (send Window 'subclass 'B nil))"
      "(send B 'add-method 'update (lambda (self) (if fail (car 1) (do ((i 0 (+ i 1))) ((= i 200)) i))))"
      "(define b (send B 'make-instance 'left 220 'top 0 'width 100 'height 100 'name \"b\"))");
  headless_pump();
  const struct {
    const char* name;
    const char* setup;
    std::function<void(Hwnd popup, Hwnd other)> respond;
    const char* shown;  // in what the click writes
  } kCases[] = {
      {"choice", "", [](Hwnd popup, Hwnd) { choose(popup, 2); }, ""},
      {"escape", "", [](Hwnd, Hwnd) { headless_key_press(VK_ESCAPE); }, ""},
      {"item no String", "(setval p 'items '(\"un\" 2))", nullptr, "ce n'est pas une chaine : 2"},
      {"error in another window's paint", "(set! fail #t)",
       [](Hwnd, Hwnd other) { window_invalidate(other, nullptr, true); }, "ERROR : car"},
      {"abort while the menu is open", "(set! fail nil)",
       [](Hwnd, Hwnd other) {
         msg_post(other, WM_COMMAND, kAbortCommand, 0);
         window_invalidate(other, nullptr, true);
       },
       "**ABORT**"},
  };
  for (const auto& c : kCases) {
    evaluate(std::string("(setval p 'items '(\"un\" \"deux\" \"trois\"))") + c.setup);
    std::array<int, GDI_KIND_COUNT> gdi{};
    for (int k = 0; k < GDI_KIND_COUNT; ++k) gdi[k] = gdi_live_count(k);
    int menus = menu_live_count(), windows = window_live_count();
    bool opened = false;
    Hwnd other = hwnd("b");
    headless_set_modal_responder([&](Hwnd popup) {
      opened = true;
      if (c.respond) c.respond(popup, other);
    });
    std::string out = evaluate("(send p 'doClick 0 0)");
    EXPECT_EQ(opened, c.respond != nullptr) << c.name;
    EXPECT_NE(out.find(c.shown), std::string::npos) << c.name << ": " << out;
    for (int k = 0; k < GDI_KIND_COUNT; ++k) EXPECT_EQ(gdi_live_count(k), gdi[k]) << c.name << ", kind " << k;
    EXPECT_EQ(menu_live_count(), menus) << c.name;
    EXPECT_EQ(window_live_count(), windows) << c.name;
    EXPECT_EQ(window_get_capture(), 0u) << c.name;
    EXPECT_EQ(interp.in_event_callback, 0) << c.name;
  }
  EXPECT_EQ(evaluate("(getval p 'selection)"), "2\n");
}

}  // namespace
