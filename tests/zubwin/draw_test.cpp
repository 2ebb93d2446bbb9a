// Drawings where Zub code cannot see: their pixels, the fonts and text
// formats they ask for, the bar chart's geometry, and what a drawing leaves
// of the drawing objects when it fails.
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "core/memory.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "gui/draw/barchart.h"
#include "gui/draw/draw.h"
#include "gui/windows/window.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "zubwin_fixture.h"

namespace {

using namespace plat;

// Values are 0xRRGGBB, as Surface::at returns them. Colours that draw_color answers go through
// pixel_from_color before they can be compared with numbers of this form.
constexpr uint32_t kWhite = 0xFFFFFF, kBlack = 0x000000, kRed = 0xFF0000, kBlue = 0x0000FF;
constexpr uint32_t kGrey = 0x808080, kYellow = 0xFFFF00, kGreen = 0x00FF00, kLightGrey = 0xC0C0C0;

// One point to probe, in window coordinates. The text in what is printed on a mismatch, so it
// should say which rule of the drawing the point stands for.
struct PixelCase {
  int x, y;
  uint32_t color;
  const char* what;
};

// Uses EXPECT, so one wrong pixel does not hide the others. The colour found is printed again in
// hex, because the matcher's own message shows it in decimal.
void expect_pixels(const Surface& s, std::span<const PixelCase> cases) {
  for (const PixelCase& p : cases) EXPECT_EQ(s.at(p.x, p.y), p.color) << p.what << std::hex << " " << s.at(p.x, p.y);
}

// The chart alone, on a bitmap: what it keeps of labels and titles, and
// the fixes its drawing makes (no interval, an empty title in a box drawn
// backwards).
TEST(BarChartTest, KeepsWhatFitsAndDrawsWhateverItsNumbers) {
  // Forty characters go in and 29 are kept. The interval of 0 is stored as given and only becomes
  // 1 once the chart is drawn, as the check on divisions shows.
  BarChart chart(std::string(40, 't'), 0);
  EXPECT_EQ(std::string(chart.chartTitle), std::string(29, 't'));
  // The answer is 1 when the bar is taken and 0 when the chart is full. A label is cut to its
  // first five characters.
  EXPECT_EQ(chart.barchart_add_bar(-7, "abcdefg", rgb(1, 2, 3)), 1);
  EXPECT_STREQ(chart.barLabels[0], "abcde");
  // The only bar so far is -7, yet the maximum is 1: a chart with nothing positive still gets a
  // scale above zero.
  EXPECT_EQ(chart.barchart_max_value(), 1);
  // Starts at 1 because the -7 bar already holds the first place. The values end at kMaxBars - 1,
  // which is 49, so the refused 99 that follows would show up in the maximum if it had been
  // stored.
  for (int i = 1; i < BarChart::kMaxBars; ++i) chart.barchart_add_bar(static_cast<int16_t>(i), "", 0);
  EXPECT_EQ(chart.barchart_add_bar(99, "x", 0), 0);
  EXPECT_EQ(chart.barCount, BarChart::kMaxBars);
  EXPECT_EQ(chart.barchart_max_value(), 49);

  uint32_t mem = gdi_dc_create_memory(0);
  GdiObject bitmap(gdi_bitmap_create(300, 200));
  {
    // The selection lives in the inner block, so it is destroyed while both the bitmap and the
    // memory context still exist; gdi_dc_delete must stay after that block.
    GdiSelection sel(mem, bitmap.get());
    // Taken after the bitmap is selected and before either chart draws, so the comparison at the
    // end of the block sees only fonts and brushes that the drawings failed to give back.
    int fonts = gdi_live_count(GDI_KIND_FONT), brushes = gdi_live_count(GDI_KIND_BRUSH);
    chart.barchart_draw(mem, 40, 20, 260, 180);
    EXPECT_EQ(chart.divisions, 1) << "no interval counts as one";
    EXPECT_EQ(chart.scaleMax, 49);
    BarChart empty("", 4);
    std::vector<GdiTrace> seen;
    // The callback holds a reference to the local vector, so it has to be removed before seen goes
    // out of scope.
    gdi_set_trace([&](const GdiTrace& t) { seen.push_back(t); });
    empty.barchart_add_bar(3, "a", 0);
    empty.barchart_draw(mem, 200, 20, 10, 180);  // right of its left: a negative width
    gdi_set_trace(nullptr);
    // Only bold fonts are counted, because the title's are bold and the scale's is normal.
    // Narrowing a title creates a second bold font, so a count of one shows that the width test
    // was not taken.
    int title_fonts = 0;
    for (const GdiTrace& t : seen) title_fonts += t.kind == GdiTraceKind::kFontCreate && t.font.weight == FW_BOLD;
    EXPECT_EQ(title_fonts, 1) << "an empty title is never narrowed";
    EXPECT_EQ(gdi_live_count(GDI_KIND_FONT), fonts);
    EXPECT_EQ(gdi_live_count(GDI_KIND_BRUSH), brushes);
  }
  gdi_dc_delete(mem);
}

// Gives each test a live window bound to w in Zub, and a recorder for the drawing calls. The
// recorder is off until a test calls trace(), and from then on seen grows until it is cleared.
class DrawTest : public ZubWinTest {
 protected:
  void SetUp() override {
    // The base fixture comes first, since evaluate is used right after it. The pump lets the new
    // window's pending messages run before a test starts recording or capturing.
    ZubWinTest::SetUp();
    evaluate("(define w (send Window 'make-instance 'left 10 'top 10 'width 600 'height 420 'name \"Dessins\"))");
    headless_pump();
  }
  void TearDown() override {
    // The hook captures this, so it goes before anything is torn down; disposing of w must not
    // call into a fixture that is ending.
    gdi_set_trace(nullptr);
    evaluate("(send w 'dispose)");
    ZubWinTest::TearDown();
  }
  // Looks the symbol up at each call, so a name defined again by a later program gives its new
  // value.
  Value global(const char* name) { return symbol_value(symbol_find(name)); }
  Hwnd window() { return window_hwnd(global("w")); }
  // The window repainted from scratch, as a user uncovering it sees it.
  Surface repainted() {
    // The third argument asks for the background to be erased too. The pump is what carries out
    // the repaint, so the capture has to come after it.
    window_invalidate(window(), nullptr, true);
    headless_pump();
    return headless_capture(window(), true);
  }
  // Starts a fresh recording. Tests that want only the next step's calls clear seen themselves and
  // leave the hook in place.
  void trace() {
    seen.clear();
    gdi_set_trace([this](const GdiTrace& t) { seen.push_back(t); });
  }
  // Keeps the order of recording, so index 0 is the first call of that kind. The tests rely on
  // this to tell one font or text from another.
  std::vector<GdiTrace> traced(GdiTraceKind kind) const {
    std::vector<GdiTrace> out;
    for (const GdiTrace& t : seen)
      if (t.kind == kind) out.push_back(t);
    return out;
  }
  std::vector<GdiTrace> seen;
};

TEST_F(DrawTest, ColourNumbersAreTheSixteenColoursAndBlackOtherwise) {
  // Indexed by colour number and written as 0xRRGGBB: 4 is the dark red 0x800000, while 12 is the
  // full red 0xFF0000.
  const uint32_t kTable[16] = {0x000000, 0x000080, 0x008000, 0x008080, 0x800000, 0x800080, 0x808000, 0x808080,
                               0xC0C0C0, 0x0000FF, 0x00FF00, 0x00FFFF, 0xFF0000, 0xFF00FF, 0xFFFF00, 0xFFFFFF};
  for (int n = 0; n < 16; ++n) EXPECT_EQ(pixel_from_color(draw_color(make_small(n))), kTable[n]) << n;
  // The third number works out to 23. Numbers just past either end, a string and nil all fall back
  // to black without an error.
  for (Value v : {make_small(16), make_small(-1), make_small(0x10007 - 0x10000 + 16), string_from_cstr("x"), nil})
    EXPECT_EQ(draw_color(v), rgb(0, 0, 0));
}

// Every kind of drawing over a grey ground (made last, so a repaint, which
// goes newest first, lays it down first).
TEST_F(DrawTest, EveryKindOfDrawingPaintsItsPixels) {
  // The polygon's points are relative to its composite: (30 5) inside a box at left 380, top 0
  // lands on (410, 5). Pen colour 20 and brush colour 99 are outside the table on purpose.
  evaluate(
      "(send Rectangle 'make-instance 'name 'plain 'partOf w 'left 10 'top 10 'width 40 'height 30)"
      "(send Rectangle 'make-instance 'name 'thick 'partOf w 'left 70 'top 10 'width 40 'height 30 'penColor 12 "
      "'penSize 3 'brushColor 9)"
      "(send Rectangle 'make-instance 'name 'round 'partOf w 'left 130 'top 10 'width 50 'height 24 'rounded #t "
      "'brushColor 14)"
      "(send Ellipse 'make-instance 'name 'ell 'partOf w 'left 200 'top 10 'width 60 'height 40 'brushColor 10)"
      "(send Line 'make-instance 'name 'line 'partOf w 'left 280 'top 10 'width 30 'height 20)"
      "(send Line 'make-instance 'name 'back 'partOf w 'left 360 'top 10 'width -30 'height 20 'penColor 4)"
      "(define box (send Composite 'make-instance 'name 'box 'partOf w 'left 380 'top 0 'width 100 'height 60))"
      "(send Polygon 'make-instance 'name 'tri 'partOf box 'points '((10 40) (30 5) (50 40)) 'brushColor 13)"
      "(send Rectangle 'make-instance 'name 'odd 'partOf w 'left 500 'top 10 'width 20 'height 20 'penColor 20 "
      "'brushColor 99)"
      "(send Arc 'make-instance 'name 'arc 'partOf w 'left 10 'top 60 'width 60 'height 60 'xbegin 70 'ybegin 90 "
      "'xend 10 'yend 90 'brushColor 12)"
      "(send Arc 'make-instance 'name 'chord 'partOf w 'left 90 'top 60 'width 60 'height 60 'xbegin 150 "
      "'ybegin 90 'xend 90 'yend 90 'closed 1 'brushColor 12)"
      "(send StringImage 'make-instance 'name 'text 'partOf w 'left 170 'top 70 'width 160 'height 40 "
      "'title \"Texte encadr\xE9\" 'fontName \"DejaVu Sans\" 'fontSize 20 'fontType 1 'framed 1 'penColor 1 "
      "'brushColor 11)"
      "(send Rectangle 'make-instance 'name 'ground 'partOf w 'left 0 'top 0 'width 600 'height 130 'penColor 7 "
      "'brushColor 7)");
  Surface s = repainted();
  headless_snapshot(window(), test_directory() + "/draw_every_kind.png");
  // Right and bottom edges are exclusive: left 10 with width 40 fills columns 10 to 49, so 50 is
  // ground. A pen of 3 straddles the edge: at left 70 it covers 69 to 71.
  const PixelCase kPixels[] = {
      {10, 10, kBlack, "default: black outline"},
      {30, 25, kWhite, "default: white inside"},
      {50, 25, kGrey, "right edge left out"},
      {68, 25, kGrey, "thick pen: outside"},
      {69, 25, kRed, "thick pen: centred on the edge"},
      {71, 25, kRed, "thick pen: three wide"},
      {72, 25, kBlue, "thick pen: brush inside"},
      {110, 25, kRed, "thick pen: right side"},
      {111, 25, kGrey, "thick pen: past the right side"},
      {130, 10, kGrey, "rounded: corner cut"},
      {155, 10, kBlack, "rounded: top edge"},
      {155, 22, kYellow, "rounded: inside"},
      {200, 10, kGrey, "ellipse: corner outside"},
      {200, 30, kBlack, "ellipse: leftmost point"},
      {230, 30, kGreen, "ellipse: inside"},
      {280, 10, kBlack, "line: from the top-left corner"},
      {295, 20, kBlack, "line: through the middle"},
      {310, 30, kGrey, "line: end point left out"},
      {360, 10, 0x800000, "negative width: starts at left"},
      {345, 20, 0x800000, "negative width: runs leftwards"},
      {410, 5, kBlack, "polygon: apex, offset by its composite"},
      {410, 30, 0xFF00FF, "polygon: filled inside"},
      {392, 10, kGrey, "polygon: outside"},
      {510, 20, kBlack, "colour 99 is black"},
      {40, 60, kBlack, "arc: its top"},
      {40, 75, kGrey, "arc: segment not filled"},
      {120, 75, kRed, "chord: segment filled"},
      {120, 110, kGrey, "chord: the other side"},
      {170, 70, 0x000080, "framed text: frame in the pen colour"},
      {175, 75, 0x00FFFF, "framed text: inside in the brush colour"},
  };
  expect_pixels(s, kPixels);
}

TEST_F(DrawTest, TextImagesAskForTheirFontAndFormat) {
  // Recording starts before the images are made because making one already draws it. That gives
  // one font and one text for each, a before b.
  trace();
  evaluate(
      "(define a (send StringImage 'make-instance 'name 'a 'partOf w 'left 10 'top 10 'width 200 'height 40 "
      "'title \"un\" 'fontName \"DejaVu Sans\" 'fontSize 18 'fontType 5))"
      "(define b (send StringImage 'make-instance 'name 'b 'partOf w 'left 10 'top 60 'width 200 'height 40 "
      "'title \"deux\" 'fontName \"DejaVu Serif\" 'fontType 9))");
  std::vector<GdiTrace> fonts = traced(GdiTraceKind::kFontCreate);
  ASSERT_EQ(fonts.size(), 2u);
  // Type 5 means bold and underlined but not italic.
  EXPECT_EQ(fonts[0].font.weight, FW_BOLD);
  EXPECT_EQ(fonts[0].font.underline, 1);
  EXPECT_EQ(fonts[0].font.italic, 0);
  EXPECT_EQ(fonts[0].font.height, 18);
  EXPECT_STREQ(fonts[0].font.face_name, "DejaVu Sans");
  // The style outlives the image that set it, so this result depends on a being drawn just before
  // b.
  EXPECT_EQ(fonts[1].font.weight, FW_BOLD) << "type 9 keeps what the last text image set";
  EXPECT_EQ(fonts[1].font.underline, 1);
  EXPECT_EQ(fonts[1].font.height, 0);
  EXPECT_STREQ(fonts[1].font.face_name, "DejaVu Serif");
  std::vector<GdiTrace> texts = traced(GdiTraceKind::kDrawText);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0].text, "un");
  EXPECT_EQ(texts[0].format, unsigned{DT_CENTER | DT_WORDBREAK | DT_VCENTER});
  // The sides and bottom come from the box: 10 + 200 = 210 and 10 + 40 = 50. Only the top moves,
  // up from the middle at 30 by half the text's height.
  EXPECT_EQ(texts[0].rect.left, 10);
  EXPECT_EQ(texts[0].rect.right, 210);
  EXPECT_EQ(texts[0].rect.bottom, 50);
  EXPECT_GT(texts[0].rect.top, 10) << "the text's top is half its height above the middle";
  EXPECT_LT(texts[0].rect.top, 30);
  EXPECT_EQ(texts[0].text_color, rgb(0, 0, 0));
  EXPECT_EQ(texts[0].bk_color, rgb(255, 255, 255));

  // Alignment: 1 right, nil centre, -1 left; the window repaints them all.
  const struct {
    const char* value;
    unsigned format;
  } kAligned[] = {{"1", DT_RIGHT}, {"nil", DT_CENTER}, {"-1", DT_LEFT}};
  // Changing a repaints b as well, so two texts are recorded and a's is the second. Clearing seen
  // on each round keeps those indexes true.
  for (const auto& k : kAligned) {
    seen.clear();
    evaluate(std::string("(send a 'setSAligned ") + k.value + ")");
    headless_pump();
    texts = traced(GdiTraceKind::kDrawText);
    ASSERT_EQ(texts.size(), 2u) << k.value;
    EXPECT_EQ(texts[1].text, "un") << "the window repaints newest first";
    EXPECT_EQ(texts[1].format, k.format | DT_WORDBREAK | DT_VCENTER) << k.value;
  }

  // No font name: the context's font, and fontSize and fontType go.
  seen.clear();
  evaluate(
      "(define c (send StringImage 'make-instance 'name 'c 'partOf w 'left 10 'top 110 'width 200 'height 40 "
      "'title \"trois\" 'fontSize 30 'fontType 1))");
  EXPECT_TRUE(traced(GdiTraceKind::kFontCreate).empty());
  EXPECT_EQ(traced(GdiTraceKind::kDrawText).size(), 1u);
  EXPECT_EQ(evaluate("(list (getval c 'fontSize) (getval c 'fontType))"), "(() ())\n");

  // A face name has room for 31 characters.
  seen.clear();
  std::string face(40, 'f');
  evaluate("(send StringImage 'make-instance 'name 'd 'partOf w 'left 10 'top 160 'width 200 'height 40 "
           "'title \"quatre\" 'fontName \"" + face + "\")");
  fonts = traced(GdiTraceKind::kFontCreate);
  ASSERT_EQ(fonts.size(), 1u);
  EXPECT_EQ(std::string(fonts[0].font.face_name), face.substr(0, 31));
}

// A chart 532 wide from the window's left edge: its box runs 66..466, three
// bars centred at 166, 266 and 366, each 48 pixels of its colour between
// two outline columns.
TEST_F(DrawTest, BarChartLaysOutItsBoxBarsAndTicks) {
  // The order of messages matters: barColor sets the colour for bars added after it, while
  // setColor recolours the bar with that label and also the next one added.
  evaluate(
      "(define g (send GraphBar 'make-instance 'name \"Ventes\" 'partOf w 'left 0 'top 0 'width 532 'height 400))"
      "(send g 'addBar 4 \"a\")"
      "(send g 'barColor 2)"
      "(send g 'addBar 8 \"\")"
      "(send g 'setColor \"a\" 12)"
      "(send g 'addBar 2 \"c\")");
  Surface s = repainted();
  headless_snapshot(window(), test_directory() + "/draw_chart.png");
  // With a top value of 8 the box's 300 rows give a bar of 4 the lower 150, so its top is near
  // 200. Row 340 crosses all three bars, and row 350 is the first below the box, where only ticks
  // are drawn.
  const PixelCase kPixels[] = {
      {66, 200, kBlack, "box: left edge"},
      {465, 200, kBlack, "box: right edge"},
      {466, 200, kWhite, "box: right edge left out"},
      {300, 50, kBlack, "box: top edge"},
      {300, 349, kBlack, "box: bottom edge and base line"},
      {141, 340, kBlack, "bar a: left outline at x - 25"},
      {142, 340, kRed, "bar a: setColor made it red, from x - 24"},
      {189, 340, kRed, "bar a: to x + 23"},
      {190, 340, kBlack, "bar a: right outline at x + 24"},
      {191, 340, kWhite, "bar a: past it"},
      {166, 199, kWhite, "bar a: value 4 of 8 is half the box"},
      {166, 201, kRed, "bar a: below its top"},
      {266, 51, 0x008000, "bar 2: the colour barColor set, to the top"},
      {366, 340, kRed, "bar c: setColor also set the next bar's colour"},
      {166, 350, kBlack, "bar a: its label's tick"},
      {266, 350, kWhite, "bar 2: an empty label has no tick"},
      {366, 350, kBlack, "bar c: its label's tick"},
  };
  expect_pixels(s, kPixels);
}

// The scale of bars 7 and 3 runs to 8 in steps of 2; the title's font is the
// chart's bold "Roman" of half the box's top; a chart starting at 100 keeps
// the box of the right and bottom edges (documented behaviour kept).
TEST_F(DrawTest, BarChartScaleTitleAndFonts) {
  trace();
  evaluate(
      "(define g (send GraphBar 'make-instance 'name 'Ventes 'partOf w 'left 100 'top 0 'width 432 'height 400))"
      "(send g 'addBar 7 \"x\")"
      "(send g 'addBar 3 \"y\")");
  // Making the chart and adding bars has already drawn it, so those calls are dropped and a single
  // repaint is recorded.
  seen.clear();
  Surface s = repainted();
  // The right edge is 100 + 432 = 532, the same as for a chart 532 wide starting at 0, so the box
  // starts at 66 here too.
  EXPECT_EQ(s.at(66, 200), kBlack) << "the box's left edge is left of the GraphBar itself";
  std::vector<std::string> texts;
  for (const GdiTrace& t : traced(GdiTraceKind::kTextOut)) texts.push_back(t.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Ventes", "8", "6", "4", "2", "0", "x", "y"}));
  std::vector<GdiTrace> fonts = traced(GdiTraceKind::kFontCreate);
  ASSERT_EQ(fonts.size(), 2u);
  EXPECT_EQ(fonts[0].font.height, 25);
  EXPECT_EQ(fonts[0].font.width, 25);
  EXPECT_EQ(fonts[0].font.weight, FW_BOLD);
  EXPECT_EQ(fonts[0].font.char_set, 255);
  EXPECT_EQ(fonts[0].font.pitch_and_family, 0x12);
  EXPECT_STREQ(fonts[0].font.face_name, "Roman");
  // Four steps share the box's 300 rows, 75 each, and integer division makes the height 12.
  EXPECT_EQ(fonts[1].font.height, 75 / 6) << "the scale's font, a sixth of a step";
  EXPECT_EQ(fonts[1].font.weight, FW_NORMAL);

  // A title wider than two thirds of the box gets a narrower font, one
  // character per 400 / 29 pixels once cut to 29 characters.
  seen.clear();
  evaluate("(send g 'setTitle \"" + std::string(40, 'T') + "\")");
  headless_pump();
  fonts = traced(GdiTraceKind::kFontCreate);
  // The full-size title font, the narrower one that replaces it, then the scale's font.
  ASSERT_EQ(fonts.size(), 3u);
  EXPECT_EQ(fonts[1].font.width, 400 / 29);
  EXPECT_EQ(traced(GdiTraceKind::kTextOut)[0].text, std::string(29, 'T'));
}

// Whatever fails inside a drawing, the drawing objects, contexts and windows
// go back to what they were; so does a full chart.
TEST_F(DrawTest, FailedDrawingsLeaveNoDrawingObjects) {
  // fickle answers the window t on odd calls and the bad value on even ones, so the first
  // getWindow succeeds and the second fails with the pen already made. The counter n is shared by
  // both classes, and t is read when the method runs, so it is the window of the current case.
  evaluate(
      "(define dead (send Window 'make-instance 'left 10 'top 10 'width 100 'height 100))"
      "(send dead 'dispose)"
      "(define n 0)"
      "(define (fickle answer) (lambda (self) (set! n (+ n 1)) (if (odd? n) t answer)))"
      "(define NoWindow (send Rectangle 'subclass 'NoWindow nil))"
      "(send NoWindow 'add-method 'getWindow (fickle 3))"
      "(define DeadWindow (send Ellipse 'subclass 'DeadWindow nil))"
      "(send DeadWindow 'add-method 'getWindow (fickle dead))");
  const int kinds[] = {GDI_KIND_PEN, GDI_KIND_BRUSH, GDI_KIND_FONT, GDI_KIND_DC, GDI_KIND_BITMAP};
  // Returns one vector, so a single comparison covers each kind of object and the number of
  // windows.
  auto counts = [&] {
    std::vector<int> c;
    for (int k : kinds) c.push_back(gdi_live_count(k));
    c.push_back(window_live_count());
    return c;
  };
  const struct {
    const char* what;
    std::string program;
    const char* error;  // what the error line says, or nullptr for none
  } kCases[] = {
      {"font name not a String",
       "(send StringImage 'make-instance 'name 'f 'partOf t 'left 0 'top 0 'width 50 'height 20 'title \"x\" "
       "'fontName 5)",
       ": ce n'est pas une chaine : 5"},
      {"no window once the pen is made",
       "(send NoWindow 'make-instance 'name 'nw 'partOf t 'left 0 'top 0 'width 5 'height 5)",
       "ERROR : Draw : ce n'est pas une fenetre : 3"},
      {"a dead window once the pen is made",
       "(send DeadWindow 'make-instance 'name 'dw 'partOf t 'left 0 'top 0 'width 5 'height 5)",
       "ERROR : Draw : fenetre morte : #<a Window"},
      {"a point not two integers at draw",
       "(define p (send Polygon 'make-instance 'name 'p 'partOf t 'points '((1 2) (30 40) (5 60))))"
       "(setval p 'points '((1 2) (3 \"x\"))) (send p 'update)",
       ": ce n'est pas un entier : x"},
      {"a full chart with a long title",
       "(define g (send GraphBar 'make-instance 'name \"" + std::string(40, 'L') +
           "\" 'partOf t 'left 0 'top 0 'width 500 'height 400))"
           "(do ((i 0 (+ i 1))) ((= i 60)) (send g 'addBar i (number->string i)))"
           "(send g 'update)",
       nullptr},
  };
  for (const auto& k : kCases) {
    // Setting n back to 0 makes the first getWindow of the case an odd call again, whatever the
    // case before left in it.
    evaluate("(set! n 0) (define t (send Window 'make-instance 'left 10 'top 10 'width 600 'height 420))");
    // Pending paints of the new window run before the counts are taken, so they cannot pass for
    // something the case left behind.
    toplevel_catch([] { headless_pump(); });
    const std::vector<int> before = counts();
    std::string out = evaluate(k.program);
    if (k.error) {
      EXPECT_NE(out.find(k.error), std::string::npos) << k.what << ": " << out;
    } else {
      EXPECT_EQ(out.find("ERROR"), std::string::npos) << k.what << ": " << out;
    }
    // Compared while t is still open, since it was open for the first count as well.
    EXPECT_EQ(counts(), before) << k.what;
    evaluate("(send t 'dispose)");
  }
  // g is still bound from the last case although its window is gone. Values 0 to 59 were offered
  // and the first 50 kept, so the largest is 49.
  EXPECT_EQ(evaluate("(send g 'getMax)"), "49\n") << "bars past the 50th are left out";
}

}  // namespace
