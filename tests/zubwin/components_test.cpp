// The component classes where Zub code cannot see: rounding, the classes'
// layout, the window's repaints and what a dead or forged windowRef does,
// the stack error that partOf and children cycles end in, and the user's
// abort that ends a walk of a children list made circular.
#include <cmath>
#include <limits>
#include <string>

#include "core/classes.h"
#include "core/symbols.h"
#include "gui/components/components.h"
#include "gui/components/composite.h"
#include "gui/components/image.h"
#include "gui/native_objects.h"
#include "gui/window_ref.h"
#include "platform/framework.h"
#include "platform/window.h"
#include "zubwin_fixture.h"

namespace {

// Drives the component classes through Zub code and checks from C++ what becomes of them. The
// first two tests need no window. ComponentWindowTest builds the chain w, box, leaf and ties w to
// a framework window through windowRef; its tests send messages to the components, then read the
// printed answers or ask repaint_pending(), which also clears the wait, so that each question
// covers what happened since the last one. The closing test uses the library's own Window class
// instead.
TEST(ImageRoundTest, TruncatesThenAddsOneFromHalfAndKeepsSixteenBits) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // 40000 does not fit sixteen bits and wraps to 40000 - 65536 = -25536; 32767.5 truncates to
  // 32767, gains one for its half and wraps to -32768. A negative fraction adds nothing, so -0.5
  // gives 0. Past the 32-bit range the expected values are the low halves of the 32-bit limits:
  // 0x7FFFFFFF gives -1 and 0x80000000 gives 0.
  const struct {
    double x;
    int16_t expected;
  } kCases[] = {{2.5, 3},   {2.49, 2},    {-2.7, -2},     {-0.5, 0},   {40000.0, -25536},
                {1e10, -1}, {-1e10, 0},   {kInf, -1},     {-kInf, 0},  {std::nan(""), 0},
                {0.5, 1},   {32767.5, -32768}};
  for (const auto& c : kCases) EXPECT_EQ(image_round(c.x), c.expected) << c.x;
}

Value global(const char* name) { return symbol_value(symbol_find(name)); }

TEST_F(ZubWinTest, TheComponentClassesHaveTheirSuperclassesAndSlotsInPlace) {
  const struct {
    const char* name;
    const char* super;
  } kClasses[] = {{"Image", "Object"},         {"Pane", "Image"}, {"Composite", "Pane"},
                  {"Combinator", "Composite"}, {"Row", "Combinator"}, {"Column", "Combinator"}};
  for (const auto& c : kClasses) {
    Value cls = gui_class_named(c.name);
    ASSERT_FALSE(is_nil(cls)) << c.name;
    EXPECT_EQ(class_field(cls, kClassSuper), global(c.super)) << c.name;
  }
  // Column stands at the end of the chain Image, Pane, Composite, Combinator, so this one class
  // shows that slots inherited from three different levels keep the indexes that the C++ constants
  // use.
  Value column = global("Column");
  EXPECT_EQ(class_slot_index(column, symbol_find("partOf")), kImagePartOf);
  EXPECT_EQ(class_slot_index(column, symbol_find("images")), kCompositeImages);
  EXPECT_EQ(class_slot_index(column, symbol_find("spacingProportion")), kCombinatorSpacingProportion);
}

// A Window of the tests: a composite root whose windowRef names a plain
// framework window, so that repaints can be seen.
class ComponentWindowTest : public ZubWinTest {
 protected:
  // Owned by the fixture and deleted in TearDown.
  plat::TWindow* native = nullptr;
  // The native table's entry that ties the framework window to w; windowRef holds the External
  // made from it.
  uint32_t id = 0;

  void SetUp() override {
    ZubWinTest::SetUp();
    // Window is bound anew to a bare Composite subclass whose init does nothing, so make-instance
    // opens no native window and the fixture can supply its own.
    evaluate(
        "(define Window (send Composite 'subclass 'Window '((windowRef) (controls) (target) (minimumWidth) (minimumHeight))))\n"
        "(send Window 'add-method 'init (lambda (self) self))\n"
        "(define w (send Window 'make-instance 'name 'w 'left 0 'top 0 'width 300 'height 200))\n"
        "(define box (send Composite 'make-instance 'name 'box 'partOf w 'left 10 'top 10 'width 100 'height 100))\n"
        "(define leaf (send Image 'make-instance 'name 'leaf 'partOf box 'left 5 'top 5 'width 10 'height 10))\n");
    gui_window_class_set(global("Window"));
    auto* made = new plat::TWindow(nullptr, "w");
    made->Attr.Style = plat::WS_OVERLAPPEDWINDOW | plat::WS_VISIBLE;
    made->Attr.X = 10, made->Attr.Y = 10, made->Attr.W = 300, made->Attr.H = 200;
    native = static_cast<plat::TWindow*>(app->MakeWindow(made));
    ASSERT_NE(native, nullptr);
    // The table takes an untyped pointer, so the cast to the base class has to happen here, before
    // the type is lost: the address kept is then that of the TWindowsObject part.
    id = native_object_add(kNativeWindow, static_cast<plat::TWindowsObject*>(native), global("w"));
    set_ref(native_object_external(id));
    // Lets the first paint happen, so that a test starts with no repaint waiting.
    plat::headless_pump();
  }

  void TearDown() override {
    // The entry goes before the window does, so the table never names a deleted object.
    native_object_remove(id);
    delete native;
    ZubWinTest::TearDown();
  }

  static void set_ref(Value v) { gui_named_slot_set(global("w"), symbol_intern("windowRef"), v); }

  // Whether the whole client area waits for a repaint; the wait ends.
  bool repaint_pending() {
    plat::Rect r{};
    bool pending = plat::window_get_update_rect(native->HWindow, &r) && r == plat::window_get_client_rect(native->HWindow);
    plat::window_validate(native->HWindow, nullptr);
    return pending;
  }
};

TEST_F(ComponentWindowTest, GeometryChangesRepaintTheWholeWindowAndProportionsNothing) {
  const char* kRepainting[] = {"(send leaf 'moveTo 1 2)", "(send leaf 'translate 1 1)", "(send leaf 'resize 5 -3)"};
  ASSERT_FALSE(repaint_pending());
  for (const char* text : kRepainting) {
    evaluate(text);
    EXPECT_TRUE(repaint_pending()) << text;
  }
  // The width does change here, to 0.5 of box's 100, which is 50; the check after it shows that
  // these two messages still leave the window without a repaint to do.
  EXPECT_EQ(evaluate("(setval leaf 'widthProportion 0.5)\n(send leaf 'proportionalize)\n(send leaf 'keepTopProportion)\n"
                     "(send leaf 'getWidth)"),
            "0.5\n#<a Image : leaf>\n#<a Image : leaf>\n50\n");
  EXPECT_FALSE(repaint_pending());
}

TEST_F(ComponentWindowTest, AWindowRefThatIsNotThisWindowsLiveEntryIsADeadWindow) {
  EXPECT_EQ(evaluate("(send leaf 'draw)"), "()\n");
  // A live entry of the window kind, but for another object and with nil as its owner.
  int other = 0;
  uint32_t others = native_object_add(kNativeWindow, &other, nil);
  // In turn: no reference, the right id as a plain number instead of an External, a live entry
  // that is not w's, and two ids that differ from the right one.
  const Value kRefs[] = {nil, make_small(static_cast<int32_t>(id)), native_object_external(others),
                         native_object_external(id ^ 0x1000u), native_object_external(id + 1)};
  for (Value ref : kRefs) {
    set_ref(ref);
    // Changing the geometry under a dead window passes silently, while draw raises the error.
    evaluate("(send leaf 'moveTo 3 4)");
    EXPECT_FALSE(repaint_pending());
    EXPECT_EQ(evaluate("(send leaf 'draw)"), "ERROR : #<a Image : leaf> : fenetre morte : #<a Window : w>\n**ABORT**\n");
  }
  native_object_remove(others);
}

TEST_F(ComponentWindowTest, TheDrawCheckNamesTheFirstUnsetSlotAndSparesAWrapper) {
  // Two slots are unset and the error names top, so top is checked before height.
  EXPECT_EQ(evaluate("(setval leaf 'top nil)\n(setval leaf 'height nil)\n(send leaf 'draw)"),
            "()\n()\nERROR : #<a Image : leaf> : champ top invalide : ()\n**ABORT**\n");
  // wr is made without left, top, width or height, yet its update answers normally.
  EXPECT_EQ(evaluate("(define Wrapper (send Composite 'subclass 'Wrapper nil))\n"
                     "(define wr (send Wrapper 'make-instance 'name 'wr 'partOf w))\n(send wr 'update)"),
            "Wrapper\nwr\n#<a Wrapper : wr>\n");
}

TEST_F(ComponentWindowTest, AClickThroughTheCompositeMakesTheLeafTheTarget) {
  // leaf lies at 5 inside box, which lies at 10, so it covers 15 to 25 of the window and the point
  // 20, 20 hits it. The point 90, 90 is in box but on no child: the answer is nil and the target
  // stays.
  EXPECT_EQ(evaluate("(send box 'dispatchClick 20 20)\n(eq? (getval w 'target) leaf)"), "#<a Image : leaf>\n#t\n");
  EXPECT_EQ(evaluate("(send box 'dispatchClick 90 90)\n(eq? (getval w 'target) leaf)"), "()\n#t\n");
}

// The last line of an error and its abort.
std::string error_tail(const std::string& out) {
  // Without an error the whole output comes back, so the failed comparison shows it.
  size_t at = out.rfind("ERROR : ");
  return at == std::string::npos ? out : out.substr(at);
}

TEST_F(ComponentWindowTest, CyclesEndInTheStackErrorAndTheWindowStillWorks) {
  // Where the stack runs out, and so what the line names, depends on the build.
  const char* kStackFull = "ERROR : eval : pile pleine lors de l'evaluation de : ";
  // The cases share their state, so their order matters. The first closes a loop of partOf links;
  // the second mends box's partOf and makes box its own child, and the walks down the children
  // after it run into that same loop.
  const char* kCases[] = {
      "(setval box 'partOf leaf)\n(setval leaf 'partOf box)\n(send leaf 'getWindow)",
      "(setval box 'partOf w)\n(send box 'addImage 'box box)\n(send box 'update)",
      "(send box 'getComponent 'nothing)",
      "(send box 'moveTo 0 0)\n(send box 'dispatchClick 20 20)",
      "(send box 'dispose)",
  };
  for (const char* text : kCases) {
    std::string tail = error_tail(evaluate(text));
    EXPECT_EQ(tail.substr(0, std::string(kStackFull).size()), kStackFull) << text;
    EXPECT_EQ(tail.substr(tail.size() - 10), "**ABORT**\n") << text;
  }
  EXPECT_EQ(evaluate("(send leaf 'getWindow)"), "#<a Window : w>\n");
}

// A children list made circular by Zub code, of entries that are no
// (name . child) pair or have no child: the walks send nothing, yet each
// reaches the safe point, where the abort the user asks for ends it.
TEST_F(ZubWinTest, AWalkOfACircularChildrenListEndsInTheUsersAbort) {
  // circle makes a single pair its own tail and stores it in a new dictionary, so a walk along the
  // list never meets nil.
  evaluate(
      "(define w (send Window 'make-instance 'left 10 'top 10 'width 200 'height 100))\n"
      "(define c (send Composite 'make-instance 'name 'c 'partOf w 'left 0 'top 0 'width 50 'height 50))\n"
      "(define r (send Row 'make-instance 'name 'r 'partOf w 'left 60 'top 0 'width 50 'height 50))\n"
      "(define (circle entry) (let ((d (make-instance Dictionary)) (l (list entry))) (set-cdr! l l) (setvar d 3 l) d))\n");
  const struct {
    const char* owner;
    const char* entry;
    const char* walk;
  } kCases[] = {
      {"w", "'(a)", "(send w 'update)"},
      {"w", "1", "(send w 'dispatchClick 1 1)"},
      {"w", "'(a)", "(send w 'resize 0 0)"},
      {"c", "1", "(send c 'update)"},
      {"c", "1", "(send c 'dispose)"},
      {"c", "1", "(send c 'getComponent 'x)"},
      {"c", "1", "(send c 'dispatchClick 1 1)"},
      {"r", "1", "(send r 'setSpacing 2)"},
  };
  for (const auto& k : kCases) {
    std::string owner = k.owner;
    // null? keeps the circular structure itself from being the printed answer.
    evaluate("(null? (setval " + owner + " 'images (circle " + k.entry + ")))");
    int pumps = 0;
    host.on_pump = [&] {
      // Two pumps pass before the abort, which shows that the walk goes on and comes back to the
      // safe point.
      if (++pumps == 3) interp.abort_requested = 1;
    };
    EXPECT_EQ(evaluate(k.walk), "**ABORT**\n") << k.walk;
    // The lambda refers to pumps, which ends with this turn of the loop.
    host.on_pump = nullptr;
    // The circle has to be taken out before the next case, or the dispose at the end, walks this
    // list again.
    EXPECT_EQ(evaluate("(null? (setval " + owner + " 'images nil))"), "#t\n") << k.walk;
    EXPECT_EQ(evaluate("(+ 1 2)"), "3\n") << "after " << k.walk;
  }
  evaluate("(send w 'dispose)");
}

}  // namespace
