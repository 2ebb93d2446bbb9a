// Dragging where Zub code cannot see: the handle squares and the band in the
// shared drag state, the pixels the XOR band changes, and what a drag leaves
// of the drawing interface's objects. Snapshots go to /tmp/zubw-dragable-*.
#include <array>
#include <string>
#include <vector>

#include "core/symbols.h"
#include "gui/components/dragable.h"
#include "gui/windows/window.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "zubwin_fixture.h"

using namespace plat;

namespace {

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

class DragTest : public ZubWinTest {
 protected:
  void SetUp() override {
    ZubWinTest::SetUp();
    evaluate(
        "(define w (send Window 'make-instance 'left 0 'top 0 'width 300 'height 200 'name \"drag\"))"
        "(define d (send Dragable 'make-instance 'name 'd 'partOf w 'left 10 'top 10 'width 100 'height 100))");
    headless_pump();
  }
  void TearDown() override {
    evaluate("(do () ((null? *windows*)) (send (car *windows*) 'dispose))");
    ZubWinTest::TearDown();
  }

  Value global(const char* name) { return symbol_value(symbol_find(name)); }
  Hwnd hwnd() { return window_hwnd(global("w")); }
  Point at(int x, int y) { return window_client_to_screen(hwnd(), {x, y}); }
  void click(int x, int y) { headless_click(at(x, y)), headless_pump(); }
  void press(int x, int y) { headless_mouse_down(at(x, y)), headless_pump(); }
  void move(int x, int y) { headless_mouse_move(at(x, y)), headless_pump(); }
  void release(int x, int y) { headless_mouse_up(at(x, y)), headless_pump(); }
  Surface capture() { return headless_capture(hwnd(), true); }

  // The pixels that differ between two captures.
  static std::vector<Point> changed(const Surface& a, const Surface& b) {
    std::vector<Point> out;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x)
        if (a.at(x, y) != b.at(x, y)) out.push_back({x, y});
    return out;
  }
  // On the outline the band's four lines run through, end points included.
  static bool on_outline(Point p, const DragRect& r) {
    bool across = p.x >= r.left && p.x <= r.right, down = p.y >= r.top && p.y <= r.bottom;
    return (across && (p.y == r.top || p.y == r.bottom)) || (down && (p.x == r.left || p.x == r.right));
  }
};

bool same_rect(const DragRect& a, const DragRect& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

TEST_F(DragTest, AClickPaintsTheEightHandleSquaresBlackAndNothingElse) {
  Surface before = capture();
  click(50, 50);
  const DragRect kSquares[8] = {{10, 10, 18, 18},    {56, 10, 64, 18},   {102, 10, 110, 18}, {10, 102, 18, 110},
                                {56, 102, 64, 110},  {102, 102, 110, 110}, {10, 56, 18, 64},  {102, 56, 110, 64}};
  for (int i = 0; i < 8; ++i) EXPECT_TRUE(same_rect(drag_state().handles[i], kSquares[i])) << "handle " << i + 1;
  Surface s = capture();
  headless_snapshot(hwnd(), "/tmp/zubw-dragable-handles.png", true);
  for (Point p : changed(before, s)) {
    bool in_square = false;
    for (const DragRect& q : kSquares) in_square |= q.contains(p.x, p.y);
    EXPECT_TRUE(in_square) << p.x << "," << p.y;
    EXPECT_EQ(s.at(p.x, p.y) & 0xFFFFFF, kBlack) << p.x << "," << p.y;
  }
  for (const DragRect& q : kSquares)
    for (int y = q.top; y < q.bottom; ++y)
      for (int x = q.left; x < q.right; ++x) ASSERT_EQ(s.at(x, y) & 0xFFFFFF, kBlack) << x << "," << y;
}

// XOR with the black pen leaves its dots; the gaps, in the white background,
// invert. Drawn again at the same place, the band leaves the window as it was.
TEST_F(DragTest, TheBandXoredOnceChangesOnlyGapsAndTwiceRestoresEveryByte) {
  drag_state().drag = {20, 30, 120, 90};
  Surface before = capture();
  dragable_xor_frame(global("d"));
  Surface once = capture();
  std::vector<Point> gaps = changed(before, once);
  int outline = 2 * (100 + 60);
  EXPECT_GT(static_cast<int>(gaps.size()), outline / 4);
  EXPECT_LT(static_cast<int>(gaps.size()), outline);  // the dots stay
  for (Point p : gaps) {
    EXPECT_TRUE(on_outline(p, drag_state().drag)) << p.x << "," << p.y;
    EXPECT_EQ(once.at(p.x, p.y) & 0xFFFFFF, kBlack);
  }
  dragable_xor_frame(global("d"));
  Surface twice = capture();
  EXPECT_EQ(twice.pixels, before.pixels);
}

// The band follows the mouse on the screen: only its new outline differs from
// before the press, the handles still showing; the release repaints.
TEST_F(DragTest, TheRubberBandFollowsTheMouseAndTheReleaseRepaints) {
  click(50, 50);
  Surface selected = capture();
  press(50, 50);
  move(50, 50);  // arms the drag (documented behaviour kept)
  move(70, 80);
  const DragRect moved{30, 40, 130, 140};
  EXPECT_TRUE(same_rect(drag_state().drag, moved));
  Surface band = capture();
  headless_snapshot(hwnd(), "/tmp/zubw-dragable-band.png", true);
  std::vector<Point> diff = changed(selected, band);
  EXPECT_FALSE(diff.empty());
  for (Point p : diff) EXPECT_TRUE(on_outline(p, moved)) << p.x << "," << p.y;
  release(70, 80);
  EXPECT_EQ(evaluate("(list (getval d 'left) (getval d 'top) (getval d 'status))"), "(30 40 0)\n");
  Surface after = capture();
  for (int y = 0; y < after.height; ++y)
    for (int x = 0; x < after.width; ++x) ASSERT_EQ(after.at(x, y) & 0xFFFFFF, kWhite) << x << "," << y;
}

// The band never gets narrower than 27: handle 8 stops at the left edge
// plus 27, handle 1 goes back to the left edge of the move before.
TEST_F(DragTest, HandlesStopTheBandAtTwentySevenPixels) {
  const struct {
    Point grab;
    std::vector<Point> moves;
    DragRect band;
    const char* slots;
  } kCases[] = {
      {{105, 60}, {{40, 60}, {20, 60}}, {10, 10, 37, 110}, "(10 10 27 100)\n"},
      {{12, 12}, {{50, 12}, {100, 12}}, {50, 12, 77, 110}, "(50 12 60 98)\n"},
      {{105, 105}, {{60, 60}}, {10, 10, 60, 60}, "(10 10 50 50)\n"},
  };
  for (const auto& c : kCases) {
    evaluate("(send d 'moveTo 10 10) (setval d 'width 100) (setval d 'height 100)");
    headless_pump();
    click(50, 50);
    press(c.grab.x, c.grab.y);
    move(c.grab.x, c.grab.y);
    EXPECT_EQ(evaluate("(getval d 'status)"), "3\n");
    for (Point m : c.moves) move(m.x, m.y);
    EXPECT_TRUE(same_rect(drag_state().drag, c.band)) << c.grab.x << "," << c.grab.y;
    release(c.moves.back().x, c.moves.back().y);
    EXPECT_EQ(evaluate("(list (getval d 'left) (getval d 'top) (getval d 'width) (getval d 'height))"), c.slots);
  }
}

// Where squares overlap on a small component the higher handle wins.
TEST_F(DragTest, OverlappingHandlesGoToTheHighestNumber) {
  evaluate("(setval d 'width 12) (setval d 'height 12)");
  click(15, 15);
  press(15, 15);
  move(15, 15);
  EXPECT_EQ(drag_state().handle, 8);
}

// Nothing of the drawing interface outlives a drag, a selection or a
// failed one.
TEST_F(DragTest, DragsLeaveTheDrawingObjectsAtTheirBaseline) {
  std::array<int, GDI_KIND_COUNT> baseline{};
  for (int k = 0; k < GDI_KIND_COUNT; ++k) baseline[k] = gdi_live_count(k);
  click(50, 50);
  press(105, 105);
  move(105, 105);
  move(80, 90);
  release(80, 90);
  press(50, 50);
  move(50, 50);
  move(60, 60);
  release(60, 60);
  std::string out = evaluate(
      "(define Root (send Composite 'subclass 'Root nil))"
      "(send Root 'add-method 'init (lambda (self) self))"
      "(send Root 'add-method 'getWindow (lambda (self) nil))"
      "(define root (send Root 'make-instance 'name 'root 'left 0 'top 0 'width 300 'height 200))"
      "(define loose (send Node 'make-instance 'name 'loose 'partOf root))"
      "(setval loose 'status 1)"
      "(send loose 'doDrag 1 1)");
  EXPECT_NE(out.find("ce n'est pas une fenetre"), std::string::npos) << out;
  evaluate("(send loose 'update)");
  // An error while the lines hold the window's context.
  out = evaluate(
      "(define Bad (send Node 'subclass 'Bad nil))"
      "(send Bad 'add-method 'getCenter (lambda (self) (car 1)))"
      "(define bad (send Bad 'make-instance 'name 'bad 'partOf w))"
      "(define good (send Node 'make-instance 'name 'good 'partOf w))"
      "(send good 'linkTo bad)"
      "(send good 'update)");
  EXPECT_NE(out.find("ERROR : car"), std::string::npos) << out;
  for (int k = 0; k < GDI_KIND_COUNT; ++k) EXPECT_EQ(gdi_live_count(k), baseline[k]) << "kind " << k;
  EXPECT_EQ(window_get_capture(), 0u);
}

// Node lines, a selected node's handles and a dragable beside them, for the
// eye.
TEST_F(DragTest, LinkedNodesSnapshot) {
  evaluate(
      "(define n1 (send Node 'make-instance 'name 'n1 'partOf w))"
      "(send Rectangle 'make-instance 'name 'r1 'partOf n1 'left 150 'top 20 'width 50 'height 30 'brushColor 14)"
      "(define n2 (send Node 'make-instance 'name 'n2 'partOf w))"
      "(send Rectangle 'make-instance 'name 'r2 'partOf n2 'left 220 'top 130 'width 50 'height 30 'brushColor 11)"
      "(send n1 'linkTo n2)");
  headless_pump();
  click(175, 35);
  Surface s = capture();
  headless_snapshot(hwnd(), "/tmp/zubw-dragable-nodes.png", true);
  EXPECT_EQ(s.at(210, 90) & 0xFFFFFF, kBlack);  // on the line between the centres
  EXPECT_EQ(s.at(150, 20) & 0xFFFFFF, kBlack);  // n1's first handle
}

}  // namespace
