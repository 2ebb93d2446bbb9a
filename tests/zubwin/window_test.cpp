// Zub windows, for what Zub code cannot see: the order of creation's
// messages, nested sizes, the event flag across nested handlers, which Zub
// code the evaluator's pump may interrupt, the abort command through zubw's
// accelerators, the lifetime of a window held only natively, and what a
// failed creation or an aborted handler leaves.
#include <string>
#include <vector>

#include "core/gc.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "gui/native_objects.h"
#include "gui/shell/resources.h"
#include "gui/shell/shell.h"
#include "gui/windows/velmorawin.h"
#include "gui/windows/window.h"
#include "platform/gdi.h"
#include "zubwin_fixture.h"

namespace {

using namespace plat;

// What happened, in order: messages (from the trace) and Zub's notes.
std::vector<std::string>& events() {
  static std::vector<std::string> log;
  return log;
}

Value note(Value what) {
  events().push_back(is_symbol(what) ? string_chars(symbol_name(what)) : "?");
  return what;
}

Value flag() { return make_small(interp.in_event_callback); }

constexpr NativeRow kTestRows[] = {
    NATIVE_ROW("note", kSubr1, note),
    NATIVE_ROW("flag", kSubr0, flag),
};

const char* message_name(uint32_t m) {
  switch (m) {
    case WM_SIZE: return "WM_SIZE";
    case WM_MOVE: return "WM_MOVE";
    case WM_ACTIVATE: return "WM_ACTIVATE";
    default: return nullptr;
  }
}

class WindowTest : public ZubWinTest {
 protected:
  void SetUp() override {
    ZubWinTest::SetUp();
    register_builtins(kTestRows);
    events().clear();
  }
  void TearDown() override {
    msg_set_trace(nullptr);
    evaluate("(do () ((null? *windows*)) (send (car *windows*) 'dispose))");
    ZubWinTest::TearDown();
  }

  Value global(const char* name) { return symbol_value(symbol_find(name)); }
  Hwnd hwnd(const char* name) { return window_hwnd(global(name)); }
  Point at(const char* name, int x, int y) { return window_client_to_screen(hwnd(name), {x, y}); }

  // Deliveries of WM_SIZE, WM_MOVE and WM_ACTIVATE to Zub windows, by name
  // and nesting depth.
  void trace_messages() {
    msg_set_trace([](const TraceRecord& t) {
      const char* name = message_name(t.message);
      if (name && window_class_name(t.hwnd) == "VelmoraWindow")
        events().push_back(std::string(name) + "@" + std::to_string(t.depth));
    });
  }

  int count(const std::string& what) const {
    int n = 0;
    for (const std::string& e : events()) n += e == what;
    return n;
  }

  // The window, its native object and its entry are gone.
  void expect_nothing_left(int live_windows, int live_objects, Value w) {
    EXPECT_EQ(window_live_count(), live_windows);
    EXPECT_EQ(native_object_live(), live_objects);
    EXPECT_EQ(slot(w, kWindowRef), nil);
    EXPECT_EQ(evaluate("*windows*"), "()\n");
  }
};

// Windows sends WM_SIZE, WM_MOVE and WM_ACTIVATE while the window is made:
// each reaches the Zub window before init returns.
TEST_F(WindowTest, CreationsMessagesReachTheZubWindowBeforeInitReturns) {
  evaluate(
      "(define T (send Window 'subclass 'T nil))"
      "(send T 'add-method 'resize (lambda (self dw dh) (note (if (and (= dw -1) (= dh -1)) 'resize-1-1 'resize))))"
      "(send T 'add-method 'activate (lambda (self) (note 'activate)))");
  trace_messages();
  evaluate("(define t (send T 'make-instance 'left 100 'top 50 'width 300 'height 200)) (note 'made)");
  std::vector<std::string> expected = {"WM_SIZE@1", "resize-1-1", "WM_MOVE@1", "WM_ACTIVATE@1", "activate", "made"};
  EXPECT_EQ(events(), expected);
}

// The raised size moves the window once more: one WM_SIZE nested in the
// user's, none when the size is above the minimum.
TEST_F(WindowTest, TheMinimumSizeMakesExactlyOneNestedWmSize) {
  evaluate("(define w (send Window 'make-instance 'left 100 'top 50 'width 300 'height 200 'minimumWidth 200))");
  trace_messages();
  Rect frame = window_get_rect(hwnd("w"));
  headless_wm_resize(hwnd("w"), 150 + 8, frame.height());
  headless_pump();
  EXPECT_EQ(count("WM_SIZE@1"), 1);
  EXPECT_EQ(count("WM_SIZE@2"), 1);
  EXPECT_EQ(window_get_client_rect(hwnd("w")).width(), 201);
  events().clear();
  headless_wm_resize(hwnd("w"), 250 + 8, frame.height());
  headless_pump();
  EXPECT_EQ(events(), (std::vector<std::string>{"WM_SIZE@1"}));
  EXPECT_EQ(evaluate("(list (getval w 'width) (getval w 'height))"), "(250 199)\n");
}

// A minimised window reports no client: resize follows it down, the minimum
// is not applied, and restoring brings the size back.
TEST_F(WindowTest, MinimisingSendsResizeWithoutTheMinimum) {
  evaluate("(define w (send Window 'make-instance 'left 100 'top 50 'width 300 'height 200 'minimumWidth 200))");
  Rect frame = window_get_rect(hwnd("w"));
  window_show(hwnd("w"), SW_MINIMIZE);
  headless_pump();
  EXPECT_EQ(evaluate("(list (getval w 'width) (getval w 'height))"), "(0 0)\n");
  EXPECT_TRUE(window_is_iconic(hwnd("w")));
  headless_wm_restore(hwnd("w"));
  headless_pump();
  EXPECT_EQ(window_get_rect(hwnd("w")), frame);
  EXPECT_EQ(evaluate("(list (getval w 'width) (getval w 'height))"), "(299 199)\n");
}

// select inside keyDown activates another window at once: its handlers run
// nested and leave the flag as keyDown's handler had it.
TEST_F(WindowTest, NestedHandlersLeaveTheOuterHandlersFlag) {
  evaluate(
      "(define O (send Window 'subclass 'O nil))"
      "(send O 'add-method 'activate (lambda (self) (note 'other-activate)))"
      "(define other (send O 'make-instance 'left 400 'top 50 'width 100 'height 100))"
      "(define K (send Window 'subclass 'K nil))"
      "(send K 'add-method 'keyDown (lambda (self c m) (note (if (= (flag) 1) 'one 'zero)) (send other 'select)"
      "  (note (if (= (flag) 1) 'one 'zero))))"
      "(define k (send K 'make-instance 'left 10 'top 10 'width 100 'height 100))");
  events().clear();
  window_set_focus(hwnd("k"));
  headless_type("a");
  headless_pump();
  EXPECT_EQ(events(), (std::vector<std::string>{"one", "other-activate", "one"}));
  EXPECT_EQ(interp.in_event_callback, 0);
}

// A click's Zub code runs with the pump open, so a second click is taken
// nested in it; keyDown's runs with it shut, so the click waits.
TEST_F(WindowTest, ThePumpTakesEventsDuringAClicksCodeButNotDuringKeyDowns) {
  host.on_pump = [] { shell_pump_events(); };
  evaluate(
      "(define depth 0) (define deepest 0)"
      "(define (busy) (set! depth (+ depth 1)) (if (> depth deepest) (set! deepest depth))"
      "  (do ((i 0 (+ i 1))) ((= i 300))) (set! depth (- depth 1)))"
      "(define P (send Window 'subclass 'P nil))"
      "(send P 'add-method 'doClick (lambda (self x y) (note 'click) (busy)))"
      "(send P 'add-method 'keyDown (lambda (self c m) (note 'key) (busy)))"
      "(define p (send P 'make-instance 'left 10 'top 10 'width 100 'height 100))");
  headless_click(at("p", 5, 5));
  headless_click(at("p", 50, 50));  // too far off to make a double click
  headless_pump();
  EXPECT_EQ(count("click"), 2);
  EXPECT_EQ(evaluate("deepest"), "2\n");
  evaluate("(set! deepest 0)");
  events().clear();
  window_set_focus(hwnd("p"));
  headless_type("a");
  headless_click(at("p", 80, 80));
  headless_pump();
  EXPECT_EQ(events(), (std::vector<std::string>{"key", "click"}));
  EXPECT_EQ(evaluate("deepest"), "1\n");
}

// Ctrl+G in an active Zub window goes through zubw's accelerators to its
// abort command; the evaluation that pumps stops at its next pump. The
// window class has zubw's icon.
TEST_F(WindowTest, CtrlGInAZubWindowAbortsAPumpingEvaluation) {
  uint32_t module = res_module_current();
  zubw_resources_register(module);
  EditApp* env = editapp_create("EditApp", module, 0, "", SW_SHOWNORMAL);
  env->HAccTable = accel_load(module, kFileCommands);
  ASSERT_NE(env->HAccTable, 0u);
  app_object = env;
  gui_application_set(app.get());
  evaluate("(define w (send Window 'make-instance 'left 10 'top 10 'width 100 'height 100))");
  ASSERT_EQ(window_get_active(), hwnd("w"));
  WndClass wc;
  ASSERT_TRUE(wclass_info("VelmoraWindow", &wc));
  EXPECT_NE(wc.icon, 0u) << "zubw's icon 2202";
  host.on_pump = [] { shell_pump_events(); };
  headless_key_press('G', HEADLESS_CONTROL);
  std::string out = evaluate("(do ((i 0 (+ i 1))) ((= i 30000)) i) 'finished");
  EXPECT_EQ(out, "**ABORT**\n");
  EXPECT_EQ(interp.abort_requested, 0);
  evaluate("(send w 'dispose)");  // made while env was the running application
  app_object = nullptr;
  delete env;
}

// Its native object keeps it: with *windows* and every variable let go, a
// collection that moves every body leaves it working.
TEST_F(WindowTest, AWindowHeldOnlyNativelySurvivesACollectionThatMovesEverything) {
  evaluate(
      "(define L (send Window 'subclass 'L nil))"
      "(send L 'add-method 'doClick (lambda (self x y) (note (if (= (getval self 'width) 99) 'alive 'bad))))"
      "(define l (send L 'make-instance 'left 10 'top 10 'width 100 'height 100))");
  Hwnd h = hwnd("l");
  evaluate("(set! *windows* nil) (set! l nil) (set! L nil)");
  interp.gc_modes |= kGcMoveAll | kGcVerify;
  gc_full();
  gc_full();
  interp.gc_modes &= ~(kGcMoveAll | kGcVerify);
  headless_click(window_client_to_screen(h, {5, 5}));
  headless_pump();
  EXPECT_EQ(events(), (std::vector<std::string>{"alive"}));
  delete static_cast<VelmoraWindow*>(object_from_hwnd(h));  // nothing else can reach it now
  EXPECT_EQ(native_object_live(), 0);
}

// dispose from the close box: the native object goes once the dispatch of
// WM_CLOSE is over, and its entry and root with it.
TEST_F(WindowTest, DisposeInsideWmCloseFreesAfterTheDispatch) {
  int windows = window_live_count(), objects = native_object_live();
  evaluate(
      "(define C (send Window 'subclass 'C nil))"
      "(send C 'add-method 'close (lambda (self) (close $super) (note 'disposed)))"
      "(define c (send C 'make-instance 'left 10 'top 10 'width 100 'height 100))");
  EXPECT_EQ(native_object_live(), objects + 1);
  int live_during = -1;
  static int* during = nullptr;
  during = &live_during;
  register_builtins({NATIVE_ROW("live", kSubr0, +[]() -> Value {
    *during = native_object_live();
    return nil;
  })});
  evaluate("(send C 'add-method 'close (lambda (self) (close $super) (live)))");
  headless_wm_close(hwnd("c"));
  headless_pump();
  EXPECT_EQ(live_during, objects + 1) << "freed while its handler ran";
  EXPECT_EQ(native_object_live(), objects);
  EXPECT_EQ(window_live_count(), windows);
  EXPECT_EQ(evaluate("(list *windows* (getval c 'windowRef))"), "(() ())\n");
}

// Each failure of init leaves no native window, object or entry, windowRef
// nil and the window out of *windows*.
TEST_F(WindowTest, AFailedInitLeavesNothing) {
  int windows = window_live_count(), objects = native_object_live();
  evaluate("(define x (send Window 'make-instance 'left 10 'top 10 'width 100 'height 100))");
  evaluate("(send x 'dispose)");
  int filler = 0;
  native_objects_set_capacity_for_test(objects + 1);
  uint32_t full = native_object_add(kNativeControl, &filler, nil);
  EXPECT_EQ(evaluate("(send x 'init)"),
            "ERROR : window_init : plus d'espace memoire pour creer le composant : #<a Window : x>\n**ABORT**\n");
  native_object_remove(full);
  expect_nothing_left(windows, objects, global("x"));
  native_objects_set_capacity_for_test(kNativeObjectCapacity);
  headless_fail_next_create();
  EXPECT_EQ(evaluate("(send x 'init)"),
            "ERROR : window_init : impossible d'afficher le composant : #<a Window : x>\n**ABORT**\n");
  expect_nothing_left(windows, objects, global("x"));
  evaluate("(define R (send Window 'subclass 'R nil)) (send R 'add-method 'resize (lambda (self dw dh) (car 1)))"
           "(define made nil) (send R 'add-method 'activate (lambda (self) (set! made self)))");
  EXPECT_EQ(evaluate("(send R 'make-instance 'left 10 'top 10 'width 100 'height 100)"),
            "ERROR : car : ce n'est pas une liste : 1\n**ABORT**\n");
  EXPECT_EQ(window_live_count(), windows);
  EXPECT_EQ(native_object_live(), objects);
  EXPECT_EQ(evaluate("(list *windows* made)"), "(() ())\n");
}

// The press's window holds the mouse until the button comes up; an abort
// in its doClick lets go, so the mouse moves over another window reach it.
TEST_F(WindowTest, AnErrorInDoClickWithTheButtonHeldLeavesNoCapture) {
  evaluate(
      "(define A (send Window 'subclass 'A nil))"
      "(send A 'add-method 'doClick (lambda (self x y) (car 1)))"
      "(send A 'add-method 'doDrag (lambda (self x y) (note 'a-drag)))"
      "(define B (send Window 'subclass 'B nil))"
      "(send B 'add-method 'doDrag (lambda (self x y) (note 'b-drag)))"
      "(define b (send B 'make-instance 'left 300 'top 10 'width 100 'height 100))"
      "(define a (send A 'make-instance 'left 10 'top 10 'width 100 'height 100))");
  headless_mouse_down(at("a", 5, 5));
  EXPECT_FALSE(toplevel_catch([] { headless_pump(); }));
  headless_mouse_move(at("b", 5, 5));
  headless_pump();
  EXPECT_EQ(events(), (std::vector<std::string>{"b-drag"}));
  EXPECT_EQ(window_get_capture(), 0u);
  headless_mouse_up(at("b", 5, 5));
  headless_pump();
}

// erase paints the client white over whatever was there.
TEST_F(WindowTest, EraseFillsTheClientWhite) {
  evaluate("(define e (send Window 'make-instance 'left 10 'top 10 'width 120 'height 80 'name \"Essai\"))");
  headless_pump();
  {
    WindowDc dc(hwnd("e"));
    gdi_fill_rect(dc.dc(), {0, 0, 60, 40}, gdi_stock_object(BLACK_BRUSH));
  }
  EXPECT_EQ(headless_capture(hwnd("e"), true).at(10, 10), 0x000000u);
  headless_snapshot(hwnd("e"), test_directory() + "/before_erase.png");
  evaluate("(send e 'erase)");
  Surface s = headless_capture(hwnd("e"), true);
  EXPECT_EQ(s.width, 119);
  for (Point p : {Point{0, 0}, Point{10, 10}, Point{59, 39}, Point{118, 78}}) EXPECT_EQ(s.at(p.x, p.y), 0xFFFFFFu);
  headless_snapshot(hwnd("e"), test_directory() + "/after_erase.png");
}

// The control modules file their components in the window's controls.
TEST_F(WindowTest, AddControlFilesEachControlByName) {
  evaluate("(define w (send Window 'make-instance 'left 10 'top 10 'width 100 'height 100))");
  Value w = global("w"), a = symbol_intern("a"), b = symbol_intern("b");
  EXPECT_EQ(window_add_control(w, a, make_small(1)), make_small(1));
  window_add_control(w, b, make_small(2));
  window_add_control(w, a, make_small(3));
  EXPECT_EQ(evaluate("(send (getval w 'controls) 'at 'a)"), "3\n");
  EXPECT_EQ(evaluate("(send (getval w 'controls) 'at 'b)"), "2\n");
}

// The program's end takes the windows still open, running no Zub code as
// they go; their Windows are dead from then on.
TEST_F(WindowTest, ReleasingEveryWindowRunsNoZubCode) {
  int windows = window_live_count(), objects = native_object_live();
  evaluate(
      "(define N (send Window 'subclass 'N nil))"
      "(send N 'add-method 'activate (lambda (self) (note 'activate)))"
      "(define n1 (send N 'make-instance 'left 10 'top 10 'width 100 'height 100))"
      "(define n2 (send N 'make-instance 'left 200 'top 10 'width 100 'height 100))");
  events().clear();
  windows_release_all();
  EXPECT_TRUE(events().empty());
  EXPECT_EQ(window_live_count(), windows);
  EXPECT_EQ(native_object_live(), objects);
  EXPECT_EQ(window_native(global("n1")), nullptr);
  EXPECT_EQ(window_native(global("n2")), nullptr);
  evaluate("(set! *windows* nil)");
}

// Two quick presses at one place are two clicks: a Zub window takes no
// double click.
TEST_F(WindowTest, AQuickSecondPressIsAClickToo) {
  evaluate(
      "(define D (send Window 'subclass 'D nil))"
      "(send D 'add-method 'doClick (lambda (self x y) (note 'click)))"
      "(define d (send D 'make-instance 'left 10 'top 10 'width 100 'height 100))");
  headless_double_click(at("d", 5, 5));
  headless_pump();
  EXPECT_EQ(count("click"), 2);
}

}  // namespace
