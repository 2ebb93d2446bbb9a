// The native controls of Zub components, for what Zub code cannot see: ids
// and styles, placement, painting of custom buttons and their libraries,
// the scroll bar's tracking with its repeats and drags, replacement and
// destruction inside the tracking, and what a window full of controls
// leaves once disposed.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "core/gc.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "gui/controls/control.h"
#include "gui/controls/scrollbar.h"
#include "gui/gui_state_internal.h"
#include "gui/native_objects.h"
#include "gui/windows/window.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/resources.h"
#include "zubwin_fixture.h"

namespace {

using namespace plat;

// The mouse button comes up where the mouse is, for the native loop that
// runs the action to take.
Value release_mouse() {
  headless_mouse_up(cursor_pos());
  return nil;
}

// Keeps the low sixteen bits of the clock as a signed number, so 32767 is followed by -32768. The
// difference of two readings is the time between them as long as the clock does not cross that
// point.
Value clock_now() { return make_small(static_cast<int16_t>(headless_clock())); }

// Lets an action record the flag while it runs, since C++ code in a test sees it before or after
// the click.
Value event_flag() { return make_small(interp.in_event_callback); }

// Arms the failure from Zub code, so that it can strike partway through the making of a group,
// between one button and the next.
Value fail_next_create() {
  headless_fail_next_create();
  return nil;
}

constexpr NativeRow kTestRows[] = {
    NATIVE_ROW("release", kSubr0, release_mouse),
    NATIVE_ROW("clock", kSubr0, clock_now),
    NATIVE_ROW("fail-next-create", kSubr0, fail_next_create),
    NATIVE_ROW("flag", kSubr0, event_flag),
};

// Pixels as surfaces hold them: 0xRRGGBB.
constexpr uint32_t kRed = 0xFF0000, kBlue = 0x0000FF, kGreen = 0x00FF00;

// A packed library holding bitmap 5 red and 6 blue, 16 x 16.
std::vector<uint8_t> fixture_library() {
  std::vector<ResPicture> pictures;
  for (auto [id, colour] : {std::pair{5, kRed}, std::pair{6, kBlue}}) {
    Surface s(16, 16, colour);
    ResPicture p;
    p.type = 2;
    p.id = static_cast<uint16_t>(id);
    png_encode(s, Surface(), &p.png);
    pictures.push_back(std::move(p));
  }
  return res_packed_write(pictures);
}

class ControlsTest : public ZubWinTest {
 protected:
  std::string library_path;

  void SetUp() override {
    ZubWinTest::SetUp();
    register_builtins(kTestRows);
    // Tests run side by side: a file each.
    library_path = ::testing::TempDir() + "zub_controls_" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".dll";
    std::vector<uint8_t> bytes = fixture_library();
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // test loads it.
    std::ofstream(library_path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         static_cast<std::streamsize>(bytes.size()));
    // The program's fallback picture.
    res_add_bitmap(res_module_current(), 1000, Surface(8, 8, kGreen));
  }
  void TearDown() override {
    // Each dispose must take its window off *windows*, or this loop would not end. The windows go
    // before the library file is removed and before the base fixture is torn down.
    evaluate("(do () ((null? *windows*)) (send (car *windows*) 'dispose))");
    headless_pump();
    std::remove(library_path.c_str());
    ZubWinTest::TearDown();
  }

  Value global(const char* name) { return symbol_value(symbol_find(name)); }
  // Answers 0 when control_native finds no control for the component, which is how a refused
  // windowRef shows.
  Hwnd control(const char* name) {
    TControl* n = control_native(global(name));
    return n ? static_cast<Hwnd>(n->HWindow) : 0;
  }
  Hwnd window(const char* name) { return window_hwnd(global(name)); }
  // A control's place in its parent's client area.
  Point place(Hwnd h) {
    // Both client origins are taken in screen coordinates, so the position and frame of the top
    // window drop out of the difference.
    Point s = window_client_to_screen(h, {0, 0});
    Point p = window_client_to_screen(window_get_parent(h), {0, 0});
    return {s.x - p.x, s.y - p.y};
  }
  Point screen(const char* win, int x, int y) { return window_client_to_screen(window(win), {x, y}); }
  uint32_t pixel(const char* win, int x, int y) {
    Surface s = headless_capture(window(win), true);
    // The mask drops the top byte, so that the result compares with the plain 0xRRGGBB colours.
    return s.at(x, y) & 0xFFFFFFu;
  }
  uint32_t style(Hwnd h) { return static_cast<uint32_t>(window_get_long(h, GWL_STYLE)); }

  // Binds w anew at each call; controls made afterwards with 'partOf w belong to the newest
  // window.
  void open_window() {
    evaluate("(define w (send Window 'make-instance 'left 10 'top 10 'width 420 'height 320 'name \"c\"))");
  }
};

TEST_F(ControlsTest, IdsCountFromOneHundredAcrossKindsWithTheirStylesAndTexts) {
  open_window();
  evaluate(
      "(define b (send Button 'make-instance 'name 'b 'partOf w 'left 1 'top 1 'width 50 'height 20))"
      "(define c (send CheckBox 'make-instance 'name 'c 'partOf w 'left 1 'top 30 'width 50 'height 20"
      " 'title (make-string 300 #\\x)))"
      "(define r (send RadioButtonList 'make-instance 'name 'r 'partOf w 'left 100 'top 0 'width 150"
      " 'height 130 'items '(a b c)))"
      "(define s (send ScrollBar 'make-instance 'name 's 'partOf w 'left 1 'top 200 'width 200 'height 16))"
      "(define l (send ListSelector 'make-instance 'name 'l 'partOf w 'left 260 'top 0 'width 100"
      " 'height 100))");
  EXPECT_EQ(window_get_id(control("b")), 100);
  EXPECT_EQ(window_get_id(control("c")), 101);
  Hwnd group = control("r");
  EXPECT_EQ(window_get_id(group), 102);
  std::vector<Hwnd> buttons = window_children(group);
  ASSERT_EQ(buttons.size(), 3u);
  // The three ids are checked as a range, as the order of window_children is not assumed. They
  // come from the same count as the other controls: the group takes 102, its buttons the next
  // three, and the scroll bar goes on at 106.
  for (Hwnd h : buttons) {
    uint16_t id = window_get_id(h);
    EXPECT_TRUE(id >= 103 && id <= 105) << id;
  }
  EXPECT_EQ(window_get_id(control("s")), 106);
  EXPECT_EQ(window_get_id(control("l")), 107);

  EXPECT_EQ(window_get_text(control("b")), "No title");
  EXPECT_EQ(window_get_text(control("c")), std::string(300, 'x'));
  EXPECT_EQ(window_get_text(group), "No title");
  EXPECT_EQ(style(control("b")) & WS_GROUP, 0u);
  EXPECT_EQ(style(control("c")) & WS_GROUP, 0u);
  EXPECT_EQ(style(control("s")) & (WS_TABSTOP | SBS_VERT), 0u);
  uint32_t list = style(control("l"));
  EXPECT_EQ(list & LBS_SORT, 0u);
  EXPECT_EQ(list & (LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL), LBS_NOINTEGRALHEIGHT | LBS_DISABLENOSCROLL);
  // The buttons sit in the group box's client area, down from (30, 30).
  std::vector<int> ys;
  for (Hwnd h : buttons) {
    EXPECT_EQ(place(h).x, 30);
    ys.push_back(place(h).y);
  }
  std::sort(ys.begin(), ys.end());
  EXPECT_EQ(ys, (std::vector<int>{30, 55, 80}));
}

TEST_F(ControlsTest, RadioButtonsRunAcrossWithAHorizontalSpacingAndDownWhenBothAreGiven) {
  open_window();
  // The steps show the defaults. Across, 110 is an item width of 100 plus the spacing of 10; down,
  // 24 is an item height of 20 plus 4. In the last case no spacing is given, and 15 is the height
  // of 10 plus a default of 5.
  struct Case {
    const char* slots;
    std::vector<Point> at;
  } cases[] = {
      {"'horizontalSpacing 10", {{30, 30}, {140, 30}, {250, 30}}},
      {"'horizontalSpacing 10 'verticalSpacing 4", {{30, 30}, {30, 54}, {30, 78}}},
      {"'leftOfFirst 5 'topOfFirst 6 'itemWidth 40 'itemHeight 10", {{5, 6}, {5, 21}, {5, 36}}},
  };
  for (const Case& k : cases) {
    // Each case adds one more group to the same window. Redefining r makes control("r") the newest
    // group, so the buttons of earlier ones are not counted.
    evaluate(std::string("(define r (send RadioButtonList 'make-instance 'name 'r 'partOf w 'left 0 'top 0"
                         " 'width 400 'height 130 'items '(a b c) ") +
             k.slots + "))");
    std::vector<Point> at;
    for (Hwnd h : window_children(control("r"))) at.push_back(place(h));
    // Puts the places in reading order, top to bottom and then left to right, to match the lists
    // above whatever order the children come in.
    std::sort(at.begin(), at.end(), [](Point a, Point b) { return a.y != b.y ? a.y < b.y : a.x < b.x; });
    ASSERT_EQ(at.size(), k.at.size()) << k.slots;
    for (size_t i = 0; i < at.size(); ++i) {
      EXPECT_EQ(at[i].x, k.at[i].x) << k.slots;
      EXPECT_EQ(at[i].y, k.at[i].y) << k.slots;
    }
  }
}

TEST_F(ControlsTest, ARadioClickLeavesOneMarkAndTheActionSeesItsIndex) {
  open_window();
  evaluate(
      "(define seen nil)"
      "(define r (send RadioButtonList 'make-instance 'name 'r 'partOf w 'left 0 'top 0 'width 150"
      " 'height 130 'items '(a b c) 'itemChecked 1 'action (lambda (w l i) (set! seen i))))");
  std::vector<Hwnd> buttons = window_children(control("r"));
  auto checked = [&] {
    int n = 0;
    for (Hwnd h : buttons) n += msg_send(h, BM_GETCHECK) == BF_CHECKED;
    return n;
  };
  EXPECT_EQ(checked(), 1);
  // The third button starts at 30, 80, so this point falls on it: index 2, while the mark began on
  // index 1.
  headless_click(screen("w", 40, 90));
  headless_pump();
  EXPECT_EQ(checked(), 1);
  EXPECT_EQ(evaluate("(list seen (getval r 'itemChecked))"), "(2 2)\n");
}

TEST_F(ControlsTest, AButtonTwoCompositesDeepIsPlacedWithBothOffsetsAndLeavesNothingToPaint) {
  open_window();
  evaluate(
      "(define o (send Composite 'make-instance 'name 'o 'partOf w 'left 20 'top 30 'width 300 'height 200))"
      "(define i (send Composite 'make-instance 'name 'i 'partOf o 'left 5 'top 7 'width 200 'height 100))"
      "(define b (send Button 'make-instance 'name 'b 'partOf i 'left 3 'top 4 'width 50 'height 20))");
  Point p = place(control("b"));
  // The offsets of both composites add to the button's own: 20 + 5 + 3 = 28 across and 30 + 7 + 4
  // = 41 down.
  EXPECT_EQ(p.x, 28);
  EXPECT_EQ(p.y, 41);
  evaluate("(send b 'update)");
  headless_pump();
  // The second round would handle a repaint caused by the first, so an update area found after it
  // means that painting does not settle.
  headless_pump();
  Rect r;
  EXPECT_FALSE(window_get_update_rect(window("w"), &r));
  EXPECT_FALSE(window_get_update_rect(control("b"), &r));
}

TEST_F(ControlsTest, ACustomButtonShowsItsOnPictureWhileHeldAndTheFallbackForAMissingOne) {
  open_window();
  int modules = res_module_live_count();
  evaluate("(define b (send CustomButton 'make-instance 'name 'b 'partOf w 'left 10 'top 10 'width 40"
           " 'height 40 'pictureOn 5 'pictureOff 6 'module \"" + library_path + "\"))");
  EXPECT_EQ(res_module_live_count(), modules + 1);
  headless_pump();
  EXPECT_EQ(pixel("w", 30, 30), kBlue);
  headless_mouse_down(screen("w", 30, 30));
  headless_pump();
  EXPECT_EQ(pixel("w", 30, 30), kRed);
  headless_mouse_up(screen("w", 30, 30));
  headless_pump();
  EXPECT_EQ(pixel("w", 30, 30), kBlue);
  headless_snapshot(window("w"), ::testing::TempDir() + "zub_custom_button.png", true);

  // The library has no picture 99, so holding this button shows the program's green fallback.
  evaluate("(define m (send CustomButton 'make-instance 'name 'm 'partOf w 'left 60 'top 10 'width 40"
           " 'height 40 'pictureOn 99 'pictureOff 6 'module \"" + library_path + "\"))");
  EXPECT_EQ(res_module_live_count(), modules + 1);  // the same file, the same module
  headless_pump();  // a repaint shows the off picture, held or not
  headless_mouse_down(screen("w", 80, 30));
  headless_pump();
  EXPECT_EQ(pixel("w", 80, 30), kGreen);
  headless_mouse_up(screen("w", 80, 30));
  headless_pump();

  // n names no module and no off picture, so it loads nothing and shows the fallback without being
  // pressed.
  evaluate("(define n (send CustomButton 'make-instance 'name 'n 'partOf w 'left 110 'top 10 'width 40"
           " 'height 40 'pictureOn 5))");
  EXPECT_EQ(res_module_live_count(), modules + 1);
  headless_pump();
  EXPECT_EQ(pixel("w", 130, 30), kGreen);
  evaluate("(send w 'dispose)");
  headless_pump();
  // b and m share one module, which is given back once both are gone with their window.
  EXPECT_EQ(res_module_live_count(), modules);
}

TEST_F(ControlsTest, AnExecutableOrCutLibraryIsTheModuleError) {
  open_window();
  std::vector<uint8_t> cut = fixture_library();
  cut.resize(cut.size() - 3);
  // The first file starts as an ELF executable does and the second is the good library less its
  // last three bytes. Both stand under the same path as the good one, so it is the content that
  // gets them refused.
  const std::vector<uint8_t> files[] = {{0x7F, 'E', 'L', 'F', 2, 1, 1, 0}, cut};
  int modules = res_module_live_count();
  for (const auto& bytes : files) {
    std::ofstream(library_path, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    std::string out = evaluate("(send CustomButton 'make-instance 'name 'b 'partOf w 'left 0 'top 0 'width 9"
                               " 'height 9 'module \"" + library_path + "\")");
    EXPECT_NE(out.find("impossible de charger le module : "), std::string::npos) << out;
    // A refused file must not stay counted as a loaded module.
    EXPECT_EQ(res_module_live_count(), modules);
  }
}

// The bar of these tests: 200 x 16 at (10, 100), range 1..100; its arrows
// take the 16 pixels at each end.
class ScrollTest : public ControlsTest {
 protected:
  void SetUp() override {
    ControlsTest::SetUp();
    open_window();
    evaluate(
        "(define seen nil)"
        "(define s (send ScrollBar 'make-instance 'name 's 'partOf w 'left 10 'top 100 'width 200"
        " 'height 16))");
  }
  // The pump enters the bar's tracking loop and comes back when that loop ends, so a test must
  // arrange the end beforehand: an action that releases the button or destroys the bar, an error,
  // or a timer. The bar runs from 10 to 209, so x = 205 is on its right arrow.
  void press(int x) {
    headless_mouse_down(screen("w", x, 108));
    headless_pump();
  }
  // Messages with no press behind them would wait forever.
  void expect_free() {
    EXPECT_EQ(window_get_capture(), 0u);
    // key_async_state is negative while the button is down.
    EXPECT_EQ(key_async_state(VK_LBUTTON) < 0, false);
  }
};

TEST_F(ScrollTest, AnArrowHeldForASecondStepsAtThePressAndAtEachRepeat) {
  evaluate("(define start (clock))"
           "(setval s 'action (lambda (w b p) (set! seen (cons p seen))"
           " (if (>= (- (clock) start) 1000) (release))))");
  press(205);
  // The press steps at once, the first repeat comes after the delay and the rest one interval
  // apart, until the action sees 1000 ms gone and releases. With a delay of 200 and an interval of
  // 50, for example, that is 800 / 50 + 1 = 17 repeats. The count is exact when the interval
  // divides 1000 less the delay.
  int repeats = (1000 - static_cast<int>(kScrollRepeatDelay)) / static_cast<int>(kScrollRepeatInterval) + 1;
  EXPECT_EQ(evaluate("(length seen)"), std::to_string(1 + repeats) + "\n");
  // The value starts at the minimum, 1, and has taken 1 + repeats steps of one.
  EXPECT_EQ(evaluate("(list (car seen) (getval s 'value) (getval s 'delta))"),
            "(" + std::to_string(2 + repeats) + " " + std::to_string(2 + repeats) + " 1)\n");
  expect_free();
}

TEST_F(ScrollTest, ALineStepChangedByTheFirstActionTakesEffectAtTheNext) {
  // The first step was already taken with the old increment when the action changes it, so delta
  // reads 1, then 5 and 5. The third call lets the button go.
  evaluate("(setval s 'action (lambda (w b p) (setval b 'incr 5) (set! seen (cons (getval b 'delta) seen))"
           " (if (= (length seen) 3) (release))))");
  press(205);
  EXPECT_EQ(evaluate("(reverse seen)"), "(1 5 5)\n");
  expect_free();
}

// The user moves the thumb, then lets go: one step, at the end.
void drag_and_release(Hwnd, uint32_t, uint16_t id, uint32_t) {
  static int calls = 0;
  // The timer fires inside the tracking loop, so the window that holds the capture is the bar. The
  // timer is stopped at once, as it would otherwise fire again.
  Hwnd bar = window_get_capture();
  timer_kill(bar, id);
  Point p = cursor_pos();
  ++calls;
  headless_mouse_move({p.x + 60, p.y});
  headless_mouse_up({p.x + 60, p.y});
}

TEST_F(ScrollTest, ADraggedThumbReachesValueOnlyWhenReleased) {
  evaluate("(setval s 'action (lambda (w b p) (set! seen (cons (list p (getval b 'value)) seen))))");
  // Set before the press, because press() does not return until the thumb is released.
  timer_set(control("s"), 77, 100, drag_and_release);
  press(28);  // the thumb, at position 1
  std::string out = evaluate("seen");
  // Each step adds one (position value) list to seen, so two steps would print with ") (" between
  // them.
  EXPECT_EQ(out.find(") ("), std::string::npos) << out;  // one step
  EXPECT_NE(out, "()\n");
  EXPECT_EQ(evaluate("(> (getval s 'value) 1)"), "#t\n");
  expect_free();
}

TEST_F(ScrollTest, ZubsDoClickWithTheButtonUpIsOneStep) {
  evaluate("(setval s 'action (lambda (w b p) (set! seen (cons p seen)) (list 'fresh p)))");
  // No button is down, so the loop ends after its first step, from 1 to 2, and doClick answers
  // what the action returned.
  EXPECT_EQ(evaluate("(send s 'doClick 205 108)"), "(fresh 2)\n");
  EXPECT_EQ(evaluate("seen"), "(2)\n");
}

TEST_F(ScrollTest, TheLastActionsAnswerIsKeptAcrossACollection) {
  evaluate("(setval s 'action (lambda (w b p) (list (make-string 3 #\\q))))");
  evaluate("(send s 'doClick 205 108)");
  // No Zub variable names the action's list, so it outlives the collection through
  // scroll_action_result, which the collector must therefore treat as a root.
  evaluate("(gc)");
  Value kept = gui_state().scroll_action_result;
  ASSERT_TRUE(is_pair(kept));
  ASSERT_TRUE(is_string(car(kept)));
  EXPECT_EQ(std::string(string_chars(car(kept)), string_length(car(kept))), "qqq");
}

TEST_F(ScrollTest, AMaxBelowTheMinLeavesAnEmptyRangeWithoutAThumb) {
  evaluate("(define b (send ScrollBar 'make-instance 'name 'b 'partOf w 'left 10 'top 150 'width 200 'height 16"
           " 'min 10 'value 50 'action (lambda (w b p) (set! seen p))))"
           "(send b 'setControlMax 5)");
  int min = 0, max = 0;
  ASSERT_TRUE(scroll_get_range(control("b"), SB_CTL, &min, &max));
  EXPECT_EQ(min, 10);
  EXPECT_EQ(max, 5);
  EXPECT_EQ(scroll_get_pos(control("b"), SB_CTL), 10);
  // This point is in the middle of the track. With an empty range the click must neither step nor
  // run the action, so seen stays nil; the value had already gone from 50 to the minimum of 10.
  headless_click(screen("w", 150, 158));
  headless_pump();
  EXPECT_EQ(evaluate("(list seen (getval b 'value) (getval b 'max))"), "(() 10 5)\n");
}

TEST_F(ScrollTest, TurningTheBarReplacesItsNativeControl) {
  Hwnd old = control("s");
  uint16_t old_id = window_get_id(old);
  EXPECT_EQ(style(old) & SBS_VERT, 0u);
  // The amounts are added to the size: 200 x 16 becomes 16 x 200, taller than wide, which calls
  // for a vertical bar and so for a new native control.
  evaluate("(send s 'resize -184 184)");
  Hwnd now = control("s");
  EXPECT_NE(now, old);
  EXPECT_FALSE(window_is(old));
  EXPECT_EQ(style(now) & SBS_VERT, SBS_VERT);
  EXPECT_EQ(window_get_id(now), old_id + 1);
  // 16 x 210 is still vertical, so the same native control stays.
  evaluate("(send s 'resize 0 10)");
  EXPECT_EQ(control("s"), now);
}

TEST_F(ScrollTest, ResizingInsideTheTrackingEndsTheLoopBeforeTheBarGoes) {
  Hwnd old = control("s");
  // The action replaces the bar while that bar's own loop is running. seen must end with one
  // entry: no repeat may follow on the destroyed control.
  evaluate("(setval s 'action (lambda (w b p) (set! seen (cons p seen)) (send b 'resize -184 184)))");
  press(205);
  EXPECT_EQ(evaluate("seen"), "(2)\n");
  EXPECT_FALSE(window_is(old));
  EXPECT_TRUE(window_is(control("s")));
  // The action did not release the button, so it is still down after the loop has ended; it must
  // come up before expect_free() looks.
  headless_mouse_up(screen("w", 205, 108));
  headless_pump();
  expect_free();
}

TEST_F(ScrollTest, DisposingTheWindowInsideTheTrackingLeavesNothing) {
  int objects = native_object_live();
  int windows = window_live_count();
  evaluate("(setval s 'action (lambda (w b p) (set! seen (cons p seen)) (send w 'dispose)))");
  press(205);
  headless_mouse_up(screen("w", 205, 108));
  headless_pump();
  EXPECT_EQ(evaluate("seen"), "(2)\n");
  // The starting count was taken after SetUp, so it includes the window and its bar, and both
  // entries must go.
  EXPECT_EQ(native_object_live(), objects - 2);
  EXPECT_LT(window_live_count(), windows);
  expect_free();
}

TEST_F(ScrollTest, ZubsDoClickDisposingTheWindowLeavesNothing) {
  int objects = native_object_live();
  evaluate("(setval s 'action (lambda (w b p) (set! seen (cons p seen)) (send w 'dispose) 'fin))");
  EXPECT_EQ(evaluate("(send s 'doClick 205 108)"), "fin\n");
  headless_pump();
  EXPECT_EQ(evaluate("seen"), "(2)\n");
  EXPECT_EQ(native_object_live(), objects - 2);
  // On the dead bar doClick runs no action and answers the bar itself, where a moment before it
  // answered the action's 'fin.
  EXPECT_EQ(evaluate("(send s 'doClick 205 108)"), "#<a ScrollBar : s>\n");
}

TEST_F(ScrollTest, AnErrorInsideTheTrackingUnwindsIt) {
  evaluate("(setval s 'action (lambda (w b p) (car 5)))");
  // toplevel_catch answers false when an error ends the code it runs; here the error leaves
  // through the tracking loop and the pump.
  EXPECT_FALSE(toplevel_catch([&] { press(205); }));
  EXPECT_EQ(interp.in_event_callback, 0);
  headless_mouse_up(screen("w", 205, 108));
  headless_pump();
  expect_free();
  evaluate("(setval s 'action (lambda (w b p) (set! seen p)))");
  headless_click(screen("w", 205, 108));
  headless_pump();
  // The failed action's step had already moved the value from 1 to 2, so this click brings it to
  // 3.
  EXPECT_EQ(evaluate("seen"), "3\n");
}

TEST_F(ControlsTest, AListSelectorsDoubleClickReplaysAsOne) {
  open_window();
  evaluate("(define seen nil)"
           "(define l (send ListSelector 'make-instance 'name 'l 'partOf w 'left 10 'top 10 'width 100"
           " 'height 100 'items '(a b c) 'action (lambda (w i n) (set! seen (cons i seen)))))");
  // The user's press and double click, and the list box's notice of a
  // double click, which only the replay of one gives.
  std::vector<uint32_t> kinds;
  int double_clicks = 0;
  msg_set_trace([&](const TraceRecord& t) {
    if (t.hwnd == control("l") && (t.message == WM_LBUTTONDOWN || t.message == WM_LBUTTONDBLCLK))
      kinds.push_back(t.message);
    // The notice code is in the high half of lparam, with WM_COMMAND sent to the list's parent.
    if (t.hwnd == window("w") && t.message == WM_COMMAND && lparam_hi(t.lparam) == LBN_DBLCLK) ++double_clicks;
  });
  headless_double_click(screen("w", 20, 15));
  headless_pump();
  // The trace refers to this test's local variables and must not outlive them.
  msg_set_trace(nullptr);
  // The action runs for the press and again for the double click, while the list box itself gives
  // notice of one double click.
  EXPECT_EQ(evaluate("seen"), "(a a)\n");
  EXPECT_EQ(kinds, (std::vector<uint32_t>{WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}));
  EXPECT_EQ(double_clicks, 1);
  EXPECT_EQ(msg_send(control("l"), LB_GETCOUNT), 3);
  evaluate("(send l 'setItems! '(x y))");
  EXPECT_EQ(msg_send(control("l"), LB_GETCOUNT), 2);
}

TEST_F(ControlsTest, AWindowOfEveryControlDisposedLeavesTheBaseline) {
  // Counted before the window opens, so the window itself must also be gone at the end, not just
  // its controls.
  int objects = native_object_live();
  int windows = window_live_count();
  int modules = res_module_live_count();
  int gdi[GDI_KIND_COUNT];
  for (int k = 0; k < GDI_KIND_COUNT; ++k) gdi[k] = gdi_live_count(k);
  open_window();
  evaluate(
      "(send Button 'make-instance 'name 'b 'partOf w 'left 1 'top 1 'width 50 'height 20)"
      "(send CustomButton 'make-instance 'name 'cb 'partOf w 'left 60 'top 1 'width 50 'height 20"
      " 'pictureOn 5 'pictureOff 6 'module \"" + library_path + "\")"
      "(send CheckBox 'make-instance 'name 'c 'partOf w 'left 1 'top 30 'width 50 'height 20 'checked 1)"
      "(send RadioButtonList 'make-instance 'name 'r 'partOf w 'left 100 'top 50 'width 150 'height 130"
      " 'items '(a b c))"
      "(send ScrollBar 'make-instance 'name 's 'partOf w 'left 1 'top 200 'width 200 'height 16)"
      "(send ListSelector 'make-instance 'name 'l 'partOf w 'left 260 'top 0 'width 100 'height 100"
      " 'items '(a b))");
  // The user checks, chooses and scrolls: the window then shows each state.
  for (Point p : {Point{5, 40}, Point{135, 130}, Point{270, 20}, Point{150, 208}}) {
    // The points fall on the check box, the third radio button (the group at 100, 50 plus 30, 80
    // gives 130, 130), the list and the scroll bar's track.
    headless_click(screen("w", p.x, p.y));
    headless_pump();
  }
  headless_snapshot(window("w"), ::testing::TempDir() + "zub_controls.png", true);
  evaluate("(send w 'dispose)");
  headless_pump();
  EXPECT_EQ(native_object_live(), objects);
  EXPECT_EQ(window_live_count(), windows);
  EXPECT_EQ(res_module_live_count(), modules);
  for (int k = 0; k < GDI_KIND_COUNT; ++k) EXPECT_EQ(gdi_live_count(k), gdi[k]) << k;
}

TEST_F(ControlsTest, AButtonActionThatDisposesItsWindowOrFailsLeavesTheNextClickWorking) {
  open_window();
  // (car n) fails because n is a number, but after n has been raised, so n counts the runs of the
  // action, failed ones included.
  evaluate("(define n 0)"
           "(define b (send Button 'make-instance 'name 'b 'partOf w 'left 10 'top 10 'width 50 'height 20"
           " 'action (lambda (w b) (set! n (+ n 1)) (car n))))");
  headless_click(screen("w", 20, 20));
  EXPECT_FALSE(toplevel_catch([] { headless_pump(); }));
  // The error leaves from the middle of a click, so both the mouse capture and the event flag have
  // to be undone on the way out.
  EXPECT_EQ(window_get_capture(), 0u);
  EXPECT_EQ(interp.in_event_callback, 0);
  evaluate("(setval b 'action (lambda (w b) (set! n (+ n 1)) (send w 'dispose)))");
  headless_click(screen("w", 20, 20));
  headless_pump();
  EXPECT_EQ(evaluate("n"), "2\n");
  EXPECT_EQ(window("w"), 0u);
  EXPECT_EQ(window_get_capture(), 0u);
}

}  // namespace

namespace {

TEST_F(ControlsTest, ACheckBoxsSlotMarkAndActionAgree) {
  // saw is the value of seen at the end. A click flips the slot and the mark together and hands
  // the new value to the action; the messages check and uncheck set both without running it, so
  // seen stays ().
  struct Case {
    const char* checked;  // at start
    bool action;
    const char* op;  // click, check or uncheck
    const char* slot;
    LResult mark;
    const char* saw;
  } cases[] = {
      {"nil", true, "click", "1", BF_CHECKED, "1"},   {"1", true, "click", "()", BF_UNCHECKED, "()"},
      {"nil", false, "click", "1", BF_CHECKED, "()"}, {"1", false, "click", "()", BF_UNCHECKED, "()"},
      {"nil", true, "check", "1", BF_CHECKED, "()"},  {"1", true, "uncheck", "()", BF_UNCHECKED, "()"},
      {"1", true, "check", "1", BF_CHECKED, "()"},    {"nil", false, "uncheck", "()", BF_UNCHECKED, "()"},
  };
  for (const Case& k : cases) {
    std::string where = std::string(k.checked) + (k.action ? " action " : " none ") + k.op;
    open_window();
    evaluate(std::string("(define seen nil)(define c (send CheckBox 'make-instance 'name 'c 'partOf w 'left 10"
                         " 'top 10 'width 100 'height 20 'checked ") +
             k.checked + (k.action ? " 'action (lambda (w b v) (set! seen v))" : "") + "))");
    if (std::string(k.op) == "click") {
      headless_click(screen("w", 15, 20));
      headless_pump();
    } else {
      evaluate(std::string("(send c '") + k.op + ")");
    }
    EXPECT_EQ(evaluate("(getval c 'checked)"), std::string(k.slot) + "\n") << where;
    EXPECT_EQ(msg_send(control("c"), BM_GETCHECK), k.mark) << where;
    EXPECT_EQ(evaluate("seen"), std::string(k.saw) + "\n") << where;
    // The next turn opens its own window, so this one goes first.
    evaluate("(send w 'dispose)");
  }
}

TEST_F(ControlsTest, ANativeWindowNotMadeIsTheErrorAndLeavesNothing) {
  open_window();
  int objects = native_object_live();
  const char* makes[] = {
      "(send Button 'make-instance 'name 'b 'partOf w 'left 0 'top 0 'width 9 'height 9)",
      "(send CheckBox 'make-instance 'name 'b 'partOf w 'left 0 'top 0 'width 9 'height 9)",
      "(send ScrollBar 'make-instance 'name 'b 'partOf w 'left 0 'top 0 'width 9 'height 9)",
      "(send ListSelector 'make-instance 'name 'b 'partOf w 'left 0 'top 0 'width 9 'height 9)",
      "(send RadioButtonList 'make-instance 'name 'b 'partOf w 'left 0 'top 0 'width 9 'height 9 'items '(a b))",
  };
  const char* names[] = {"button_init", "checkBox_init", "scrollbar_init", "listselector_init",
                         "RadioButtonList_init"};
  for (size_t i = 0; i < std::size(makes); ++i) {
    int windows = window_live_count();
    // One creation fails, the next one asked for. For the radio list that is the group box, made
    // before its buttons, so the error names the list and not a button.
    headless_fail_next_create();
    std::string out = evaluate(makes[i]);
    // rfind from position 0 answers 0 only when the output begins with this text.
    EXPECT_EQ(out.rfind(std::string("ERROR : ") + names[i] + " : impossible d'afficher le composant", 0), 0u)
        << out;
    headless_pump();
    EXPECT_EQ(native_object_live(), objects) << makes[i];
    EXPECT_EQ(window_live_count(), windows) << makes[i];
    // The component is still found among the window's children after the error, but its windowRef
    // is nil, so it leads to no native control.
    EXPECT_EQ(evaluate("(getval (send w 'getComponent 'b) 'windowRef)"), "()\n") << makes[i];
  }
}

TEST_F(ControlsTest, AFullTableOfNativeObjectsIsTheMemoryError) {
  open_window();
  // With the capacity at the present count, the next entry is refused.
  native_objects_set_capacity_for_test(native_object_live());
  std::string out = evaluate("(send Button 'make-instance 'name 'b 'partOf w 'left 0 'top 0 'width 9 'height 9)");
  // Put back before the checks, as the limit holds for the whole table and not just for this
  // button.
  native_objects_set_capacity_for_test(kNativeObjectCapacity);
  EXPECT_EQ(out.rfind("ERROR : button_init : plus d'espace memoire pour creer le composant", 0), 0u) << out;
  EXPECT_EQ(window_children(window("w")).size(), 0u);
}

// An item printed by Zub code can make its own button fail, or fail itself.
TEST_F(ControlsTest, ARadioGroupWhoseButtonFailedIsClosedBeforeTheError) {
  open_window();
  // With how true, printing the item arms a creation failure that strikes the button being made
  // for it; with nil, the printing itself raises the error. The item stands second in the list, so
  // the group and the button for a exist by then and must be closed.
  evaluate("(define Item (send Object 'subclass 'Item '((how))))"
           "(send Item 'add-method 'prin (lambda (self mode) (if (getval self 'how) (fail-next-create) (car 1))"
           "))");
  int objects = native_object_live();
  size_t children = window_children(window("w")).size();
  struct Case {
    const char* how;
    const char* error;
  } cases[] = {{"#t", "ERROR : RadioButton_init : impossible d'afficher le composant"},
               {"nil", "ERROR : car"}};
  for (const Case& k : cases) {
    std::string out = evaluate(std::string("(send RadioButtonList 'make-instance 'name 'r 'partOf w 'left 0 'top 0"
                                           " 'width 200 'height 100 'items (list 'a (send Item 'make-instance 'how ") +
                               k.how + ") 'c))");
    EXPECT_EQ(out.rfind(k.error, 0), 0u) << out;
    headless_pump();
    EXPECT_EQ(native_object_live(), objects) << k.how;
    EXPECT_EQ(window_children(window("w")).size(), children) << k.how;
    // The group stays a component of the window, with no native control behind it.
    EXPECT_EQ(evaluate("(getval (send w 'getComponent 'r) 'windowRef)"), "()\n") << k.how;
  }
}

TEST_F(ControlsTest, ClicksRunTheirZubCodeAsEventCode) {
  open_window();
  // saw takes any number of arguments, since the kinds of control pass different ones to their
  // actions, and records the flag as it stands during the call.
  evaluate("(define seen nil)(define (saw . x) (set! seen (cons (flag) seen)))"
           "(send Button 'make-instance 'name 'b 'partOf w 'left 0 'top 0 'width 50 'height 20 'action saw)"
           "(send CheckBox 'make-instance 'name 'c 'partOf w 'left 0 'top 30 'width 50 'height 20 'action saw)"
           "(send RadioButtonList 'make-instance 'name 'r 'partOf w 'left 100 'top 0 'width 150 'height 130"
           " 'items '(a b) 'action saw)"
           "(send ScrollBar 'make-instance 'name 's 'partOf w 'left 0 'top 200 'width 200 'height 16 'action saw)"
           "(send ListSelector 'make-instance 'name 'l 'partOf w 'left 260 'top 0 'width 100 'height 100"
           " 'items '(x) 'action saw)");
  for (Point p : {Point{10, 10}, Point{5, 40}, Point{135, 60}, Point{150, 208}, Point{270, 5}}) {
    headless_click(screen("w", p.x, p.y));
    headless_pump();
  }
  // Five clicks, one on each control, give five records, all made with the flag at 1; it must be 0
  // again afterwards.
  EXPECT_EQ(evaluate("seen"), "(1 1 1 1 1)\n");
  EXPECT_EQ(interp.in_event_callback, 0);
}

// Zub code can put another control's External into windowRef: it is not
// the other's to use.
TEST_F(ControlsTest, AnotherControlsHandleIsRefused) {
  open_window();
  // b is given a's External, then moved and told to draw itself and be checked. If the reference
  // were accepted, a would move to 200.
  evaluate("(define a (send Button 'make-instance 'name 'a 'partOf w 'left 10 'top 10 'width 50 'height 20))"
           "(define b (send CheckBox 'make-instance 'name 'b 'partOf w 'left 10 'top 40 'width 50 'height 20))"
           "(setval b 'windowRef (getval a 'windowRef))"
           "(setval b 'left 200)"
           "(send b 'draw)"
           "(send b 'check)");
  EXPECT_EQ(place(control("a")).x, 10);
  // b no longer leads to a native control at all, yet check still sets its slot.
  EXPECT_EQ(control("b"), 0u);
  EXPECT_EQ(evaluate("(getval b 'checked)"), "1\n");
}

}  // namespace
