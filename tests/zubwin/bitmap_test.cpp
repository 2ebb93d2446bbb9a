// Bitmaps on the screen, for what Zub code cannot see: the pixels a bitmap
// shows and its frame, its pens, what a scrolled bitmap shows at a
// position, a drawing pane's doubled offset, and that every failure and
// every dispose leaves the drawing objects, windows and native entries as
// they were.
#include <array>
#include <string>

#include "core/memory.h"
#include "core/symbols.h"
#include "gui/controls/control.h"
#include "gui/draw/bitmap.h"
#include "gui/native_objects.h"
#include "gui/windows/window.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/window.h"
#include "zubwin_fixture.h"

namespace {

using namespace plat;

constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000;

class BitmapTest : public ZubWinTest {
 protected:
  void TearDown() override {
    evaluate("(do () ((null? *windows*)) (send (car *windows*) 'dispose))");
    ZubWinTest::TearDown();
  }

  Value global(const char* name) { return symbol_value(symbol_find(name)); }
  Hwnd hwnd(const char* name) { return window_hwnd(global(name)); }
  uint32_t pixel(const char* window, int x, int y) { return headless_capture(hwnd(window), true).at(x, y); }
  // A pixel of a bitmap component's own image.
  uint32_t image_pixel(const char* bitmap, int x, int y) {
    return pixel_from_color(gdi_get_pixel(bitmap_memory_dc(global(bitmap)), x, y));
  }
  void snapshot(const char* window, const std::string& file) {
    headless_snapshot(hwnd(window), test_directory() + "/" + file);
  }
};

// The live counts that an error or a dispose must leave as they were.
struct Counts {
  std::array<int, GDI_KIND_COUNT> gdi{};
  int windows = 0, natives = 0;
  static Counts now() {
    Counts c;
    for (int k = 1; k < GDI_KIND_COUNT; ++k) c.gdi[k] = gdi_live_count(k);
    c.windows = window_live_count();
    c.natives = native_object_live();
    return c;
  }
  bool operator==(const Counts&) const = default;
};

std::string describe(const Counts& c) {
  std::string s;
  for (int k = 1; k < GDI_KIND_COUNT; ++k) s += std::to_string(c.gdi[k]) + " ";
  return s + "windows " + std::to_string(c.windows) + " natives " + std::to_string(c.natives);
}

// No colours: a black pen of width 1 and the shared black brush, so a
// rectangle is solid black; the image starts white. The frame runs one
// pixel outside with a one-pixel gap at the right and bottom.
TEST_F(BitmapTest, ABitmapShowsItsImageAndItsFrameAtItsOwnPlace) {
  evaluate(
      "(define w (send Window 'make-instance 'left 10 'top 10 'width 300 'height 200))"
      "(define b (send Bitmap 'make-instance 'partOf w 'left 20 'top 30 'width 100 'height 50 'framed #t))"
      "(send b 'drawRect '(10 . 10) '(30 . 20))"
      "(send b 'draw)");
  snapshot("w", "bitmap_framed.png");
  const struct {
    int x, y;
    uint32_t colour;
  } kPixels[] = {
      {20, 30, kWhite},   {30, 40, kBlack},   {49, 49, kBlack},  {50, 50, kWhite},  // the rectangle, right/bottom out
      {119, 79, kWhite},  {19, 29, kBlack},   {121, 81, kBlack}, {70, 29, kBlack},  // frame corners and edges
      {120, 50, kWhite},  {70, 80, kWhite},   {121, 50, kBlack}, {19, 60, kBlack},  // the gaps, the sides
      {18, 28, kWhite},   {122, 82, kWhite},
  };
  for (const auto& p : kPixels) EXPECT_EQ(pixel("w", p.x, p.y), p.colour) << p.x << "," << p.y;
}

// A width other than 1 makes a pen of the bitmap's own; going back to
// width 1 takes the shared pen and deletes it. Colours past 15 are black.
TEST_F(BitmapTest, PensOfTheirOwnComeAndGoAndUnknownColoursAreBlack) {
  evaluate(
      "(define w (send Window 'make-instance 'left 10 'top 10 'width 300 'height 200))"
      "(define b (send Bitmap 'make-instance 'partOf w 'left 0 'top 0 'width 100 'height 50))");
  int pens = gdi_live_count(GDI_KIND_PEN);
  evaluate("(send b 'setPen 4 3) (send b 'drawLine '(10 . 20) '(60 . 20))");
  EXPECT_EQ(gdi_live_count(GDI_KIND_PEN), pens + 1);
  for (int y : {19, 20, 21}) EXPECT_EQ(image_pixel("b", 30, y), 0x800000u) << y;
  EXPECT_EQ(image_pixel("b", 30, 22), kWhite);
  EXPECT_EQ(image_pixel("b", 30, 18), kWhite);
  evaluate("(send b 'setPen 4 1)");
  EXPECT_EQ(gdi_live_count(GDI_KIND_PEN), pens);
  EXPECT_EQ(evaluate("(list (send b 'getPenColor) (send b 'getPenSize))"), "(4 1)\n");
  evaluate("(send b 'setPen 20 1) (send b 'setBrushColor 99) (send b 'drawRect '(70 . 10) '(90 . 30))");
  EXPECT_EQ(image_pixel("b", 70, 10), kBlack);
  EXPECT_EQ(image_pixel("b", 80, 20), kBlack);
  evaluate("(send b 'setPen 12 1) (send b 'setBrushColor 10) (send b 'drawEllipse '(0 . 30) '(40 . 50))");
  EXPECT_EQ(image_pixel("b", 20, 40), 0x00FF00u);
  EXPECT_EQ(image_pixel("b", 20, 30), 0xFF0000u);
  evaluate("(send b 'clear)");
  EXPECT_EQ(image_pixel("b", 20, 40), kWhite);
  EXPECT_EQ(image_pixel("b", 30, 20), kWhite);
}

// The image seen from xPosition: three steps of 2 put column 6 at the
// viewport's left edge; past the image it is white.
TEST_F(BitmapTest, AScrolledBitmapShowsItsImageFromItsPosition) {
  evaluate(
      "(define w (send Window 'make-instance 'left 10 'top 10 'width 400 'height 200))"
      "(define s (send ScrolledBitmap 'make-instance 'partOf w 'left 10 'top 10 'width 200 'height 100"
      "  'maxWidth 500 'maxHeight 100))"
      "(send s 'setBrushColor 0)"
      "(send s 'drawRect '(6 . 0) '(7 . 100))"
      "(send s 'drawRect '(100 . 0) '(500 . 100))"
      "(send s 'draw)");
  EXPECT_EQ(pixel("w", 16, 50), kBlack);
  EXPECT_EQ(pixel("w", 10, 50), kWhite);
  evaluate("(send s 'incXPos) (send s 'incXPos) (send s 'incXPos)");
  EXPECT_EQ(pixel("w", 10, 50), kBlack);
  EXPECT_EQ(pixel("w", 11, 50), kWhite);
  EXPECT_EQ(evaluate("(send s 'getXPos)"), "6\n");
  evaluate("(send s 'setXPos 400)");
  snapshot("w", "scrolled_past_the_image.png");
  EXPECT_EQ(pixel("w", 10, 50), kBlack);   // image column 400
  EXPECT_EQ(pixel("w", 109, 50), kBlack);  // 499, the last
  EXPECT_EQ(pixel("w", 110, 50), kWhite);  // past the image
  EXPECT_EQ(pixel("w", 209, 50), kWhite);
  EXPECT_EQ(pixel("w", 211, 50), kBlack);  // the frame, always drawn
}

// A bar under the viewport when the image is wider, none beside it when
// it is not taller; moving the image does not move the thumb.
TEST_F(BitmapTest, AWideScrolledBitmapHasOneBarUnderItsViewport) {
  evaluate(
      "(define w (send Window 'make-instance 'left 10 'top 10 'width 400 'height 300))"
      "(define s (send ScrolledBitmap 'make-instance 'partOf w 'left 10 'top 20 'width 200 'height 100"
      "  'maxWidth 500 'maxHeight 100))"
      "(define bars (getval (getval w 'controls) 'content))");
  ASSERT_EQ(evaluate("(length bars)"), "1\n");
  evaluate("(define bar (cdar bars))");
  EXPECT_EQ(evaluate("(list (getval bar 'min) (getval bar 'max) (getval bar 'value) (eq? (getval bar 'partOf) s))"),
            "(0 300 0 #t)\n");
  Hwnd h = control_native(global("bar"))->HWindow;
  Point origin = window_client_to_screen(hwnd("w"), {0, 0});
  Rect r = window_get_rect(h);
  EXPECT_EQ(r, (Rect{origin.x + 10, origin.y + 121, origin.x + 210, origin.y + 136}));
  evaluate("(send s 'incXPos) (send s 'incXPos) (send s 'incXPos)");
  EXPECT_EQ(scroll_get_pos(h, SB_CTL), 0);
  EXPECT_EQ(evaluate("(list (send s 'getXPos) (getval bar 'value))"), "(6 0)\n");
}

// The user drags a thumb: its bitmap follows, the other stays.
void drag_thumb_and_release(Hwnd, uint32_t, uint16_t id, uint32_t) {
  Hwnd bar = window_get_capture();
  timer_kill(bar, id);
  Point p = cursor_pos();
  headless_mouse_move({p.x + 60, p.y});
  headless_mouse_up({p.x + 60, p.y});
}

TEST_F(BitmapTest, DraggingOneThumbMovesOnlyItsBitmap) {
  evaluate(
      "(define w (send Window 'make-instance 'left 10 'top 10 'width 400 'height 300))"
      "(define s1 (send ScrolledBitmap 'make-instance 'partOf w 'left 10 'top 10 'width 200 'height 80"
      "  'maxWidth 500 'maxHeight 80 'xPosition 0))"
      "(define s2 (send ScrolledBitmap 'make-instance 'partOf w 'left 10 'top 150 'width 200 'height 80"
      "  'maxWidth 500 'maxHeight 80 'xPosition 0))"
      "(define (bar-of s) (do ((l (getval (getval w 'controls) 'content) (cdr l))) ((eq? (getval (cdar l) 'partOf) s)"
      "  (cdar l))))"
      "(define bar2 (bar-of s2))");
  headless_pump();
  Hwnd bar = control_native(global("bar2"))->HWindow;
  timer_set(bar, 77, 100, drag_thumb_and_release);
  headless_mouse_down(window_client_to_screen(hwnd("w"), {30, 238}));  // the thumb, at 0
  headless_pump();
  EXPECT_EQ(window_get_capture(), 0u);
  EXPECT_EQ(evaluate("(list (> (send s2 'getXPos) 0) (= (send s2 'getXPos) (getval bar2 'value)))"), "(#t #t)\n");
  EXPECT_EQ(evaluate("(list (send s1 'getXPos) (getval (bar-of s1) 'value))"), "(0 0)\n");
}

// A drawing in a pane paints the pane's image at its window coordinates;
// the pane shows that image at its own place: offset twice, and only when
// the pane draws again (documented behaviour kept).
TEST_F(BitmapTest, DrawingsInADrawPaneShowOffsetTwiceAtThePanesNextDraw) {
  evaluate(
      "(define w (send Window 'make-instance 'left 0 'top 0 'width 460 'height 460))"
      "(define p (send DrawPane 'make-instance 'partOf w 'left 100 'top 100 'width 300 'height 300"
      "  'maxWidth 300 'maxHeight 300))"
      "(define r (send Rectangle 'make-instance 'partOf p 'left 10 'top 10 'width 20 'height 20 'brushColor 12))");
  headless_pump();
  Value image = symbol_value(symbol_find("p"));
  ASSERT_NE(bitmap_memory_dc(slot(image, kCompositeDrawingRef)), 0u);
  auto image_at = [&](int x, int y) {
    return pixel_from_color(gdi_get_pixel(bitmap_memory_dc(slot(image, kCompositeDrawingRef)), x, y));
  };
  EXPECT_EQ(image_at(115, 115), 0xFF0000u);
  EXPECT_EQ(image_at(110, 110), kBlack);
  EXPECT_EQ(image_at(15, 15), kWhite);
  EXPECT_EQ(pixel("w", 115, 115), kWhite) << "the window shows nothing of the child itself";
  evaluate("(send p 'draw)");
  EXPECT_EQ(pixel("w", 215, 215), 0xFF0000u);
  EXPECT_EQ(pixel("w", 210, 210), kBlack);
  evaluate("(send r 'setBrushColor 9)");
  EXPECT_EQ(image_at(115, 115), 0x0000FFu);
  EXPECT_EQ(pixel("w", 215, 215), 0xFF0000u) << "one draw behind";
  evaluate("(send p 'draw)");
  EXPECT_EQ(pixel("w", 215, 215), 0x0000FFu);
  snapshot("w", "drawpane.png");
}

// Every failure inside a drawing (a bitmap's, a picture's, an icon's), and
// every made-and-disposed bitmap, leaves the drawing objects, windows and
// native entries as they were.
TEST_F(BitmapTest, FailuresAndDisposesLeaveNothingBehind) {
  evaluate(
      "(define w (send Window 'make-instance 'left 10 'top 10 'width 300 'height 200))"
      "(define dead (send Window 'make-instance 'left 10 'top 10 'width 100 'height 100))"
      "(send dead 'dispose)"
      "(define Root (send Composite 'subclass 'Root nil))"
      "(send Root 'add-method 'init (lambda (self) self))"
      "(send Root 'add-method 'getWindow (lambda (self) nil))"
      "(define root (send Root 'make-instance 'left 0 'top 0 'width 100 'height 100))"
      "(define b (send Bitmap 'make-instance 'name 'b 'partOf w 'left 0 'top 0 'width 50 'height 50 'penSize 3 "
      "'penColor 1))");
  const struct {
    const char* what;
    const char* text;
    const char* error;
  } kCases[] = {
      {"a dead window", "(send Bitmap 'make-instance 'partOf dead 'left 0 'top 0 'width 10 'height 10)",
       "ERROR : Draw : fenetre morte"},
      {"no window", "(send Bitmap 'make-instance 'partOf root 'left 0 'top 0 'width 5 'height 5)",
       "ERROR : Draw : ce n'est pas une fenetre : ()"},
      {"a bad point", "(send b 'drawRect '(1 . 2) '(3 . x))", "ERROR : #<a Bitmap : b> : ce n'est pas un entier : x"},
      {"a bad polygon", "(send b 'drawPolygon '((1 2) (3)))", "ce n'est pas une liste : (3)"},
      {"too large", "(send Bitmap 'make-instance 'partOf w 'width 8000 'height 8000 'left 0 'top 0)",
       "plus d'espace memoire pour creer le composant"},
      {"a scrolled bitmap too large",
       "(send ScrolledBitmap 'make-instance 'partOf w 'left 0 'top 0 'width 10 'height 10 'maxWidth 8000 'maxHeight "
       "8000)",
       "plus d'espace memoire pour creer le composant"},
      {"a bitmap made and disposed",
       "(send (send Bitmap 'make-instance 'partOf w 'left 0 'top 0 'width 20 'height 20 'penSize 4 'penColor 2) "
       "'dispose)",
       "()"},
      {"a scrolled bitmap made and disposed",
       "(send (send ScrolledBitmap 'make-instance 'partOf w 'left 0 'top 0 'width 20 'height 20 'maxWidth 20 "
       "'maxHeight 20) 'dispose)",
       "()"},
      {"a bitmap's init run again", "(send b 'init)", "#<a Bitmap : b>"},
      {"a bitmap of no size made, drawn into, shown and disposed",
       "(let ((z (send Bitmap 'make-instance 'partOf w 'left 0 'top 0 'width 0 'height -5)))"
       " (send z 'drawRect '(0 . 0) '(9 . 9)) (send z 'draw) (send z 'dispose))",
       "()"},
      {"a picture not found", "(send Picture 'make-instance 'partOf w 'left 0 'top 0 'width 5 'height 5 'pictureId 77)",
       "Identificateur invalide : 77"},
      {"an icon not found", "(send (send Icon 'make-instance 'partOf w 'left 0 'top 0 'pictureId 78) 'draw)",
       "Identificateur invalide : 78"},
      {"a drawing pane made and disposed with its window",
       "(let ((v (send Window 'make-instance 'left 10 'top 10 'width 100 'height 100)))"
       " (send DrawPane 'make-instance 'partOf v 'left 0 'top 0 'width 50 'height 50 'maxWidth 80 'maxHeight 80)"
       " (send v 'dispose) ())",
       "()"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    Counts before = Counts::now();
    std::string out = evaluate(c.text);
    EXPECT_NE(out.find(c.error), std::string::npos) << out;
    Counts after = Counts::now();
    EXPECT_EQ(after, before) << describe(before) << " / " << describe(after);
  }
}

// Inside a composite, a polygon's points move by the ancestors' offset in
// the image, and the bitmap shows at its own left and top, the composite's
// origin left out (documented behaviour kept).
TEST_F(BitmapTest, ANestedBitmapShiftsItsPolygonsButNotItself) {
  evaluate(
      "(define w (send Window 'make-instance 'left 10 'top 10 'width 300 'height 200))"
      "(define c (send Composite 'make-instance 'partOf w 'left 50 'top 40 'width 200 'height 150))"
      "(define b (send Bitmap 'make-instance 'partOf c 'left 0 'top 0 'width 100 'height 100))"
      "(send b 'drawPolygon '((0 0) (20 0) (0 20)))"
      "(send b 'draw)");
  EXPECT_EQ(image_pixel("b", 52, 42), kBlack);
  EXPECT_EQ(image_pixel("b", 2, 2), kWhite);
  EXPECT_EQ(pixel("w", 52, 42), kBlack);
  EXPECT_EQ(pixel("w", 102, 82), kWhite);
}

// A bitmap of no size shows nothing of itself.
TEST_F(BitmapTest, ABitmapOfNoSizeDrawsNothing) {
  evaluate("(define w (send Window 'make-instance 'left 10 'top 10 'width 300 'height 200))");
  {
    WindowDc dc(hwnd("w"));
    gdi_fill_rect(dc.dc(), {0, 0, 100, 100}, gdi_stock_object(BLACK_BRUSH));
  }
  EXPECT_EQ(evaluate("(define z (send Bitmap 'make-instance 'partOf w 'left 10 'top 10 'width 0 'height 40))"
                     "(send z 'draw)"
                     "(setval z 'width 30) (setval z 'height -1) (send z 'draw)"
                     "(list (getval z 'width) (getval z 'height))"),
            "z\n#<a Bitmap : z>\n30\n-1\n#<a Bitmap : z>\n(30 -1)\n");
  for (int x : {9, 10, 11, 30}) EXPECT_EQ(pixel("w", x, 10), kBlack) << x;
}

// The native table full: the bitmap is refused like memory, and nothing
// it made is left.
TEST_F(BitmapTest, AFullNativeTableRefusesTheBitmap) {
  evaluate("(define w (send Window 'make-instance 'left 10 'top 10 'width 300 'height 200))");
  native_objects_set_capacity_for_test(native_object_live());
  Counts before = Counts::now();
  std::string out = evaluate("(send Bitmap 'make-instance 'partOf w 'left 0 'top 0 'width 20 'height 20)");
  native_objects_set_capacity_for_test(kNativeObjectCapacity);
  EXPECT_NE(out.find("plus d'espace memoire pour creer le composant"), std::string::npos) << out;
  EXPECT_EQ(Counts::now(), before);
}

}  // namespace
