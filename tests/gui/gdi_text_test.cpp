// Fonts and text: placement on the baseline, extents, background cells,
// the stock and logical fonts, Windows ANSI bytes and formatted text.
#include <cstring>

#include "tests/gui/gdi_fixture.h"

namespace plat::test {
namespace {

// Short forms for the calls these tests repeat. Lengths come from strlen and so count bytes, which
// is one per character for the ANSI text used here.
class gdi_text : public GdiSurfaceTest {
 protected:
  uint32_t font(int height, int weight = FW_NORMAL, const char* face = "Arial", bool italic = false,
                bool underline = false) {
    LogFont lf;
    lf.height = height;
    lf.weight = weight;
    lf.italic = italic;
    lf.underline = underline;
    // Copies at most one byte less than the field holds, so the last byte stays as LogFont set it
    // up and a long name cannot overwrite the terminator's place.
    std::strncpy(lf.face_name, face, sizeof lf.face_name - 1);
    return use(gdi_font_create(lf));
  }
  Extent extent(const char* s) { return gdi_text_extent(dc, s, static_cast<int>(std::strlen(s))); }
  TextMetrics metrics() {
    TextMetrics tm;
    EXPECT_TRUE(gdi_text_metrics(dc, &tm));
    return tm;
  }
  void out(int x, int y, const char* s) { gdi_text_out(dc, x, y, s, static_cast<int>(std::strlen(s))); }
};

TEST_F(gdi_text, TextSitsOnTheBaseline) {
  gdi_set_bk_mode(dc, TRANSPARENT);
  gdi_set_text_align(dc, TA_BASELINE | TA_LEFT);
  // These letters have flat feet and no part below the line, so their lowest ink marks the
  // baseline exactly.
  out(10, 40, "HEH");
  Rect ink = ink_box();
  // The box's bottom is exclusive: 40 means that row 39 is the last with ink.
  EXPECT_EQ(ink.bottom, 40);  // the last inked row is just above the baseline
  TextMetrics tm = metrics();
  EXPECT_GT(ink.top, 40 - tm.ascent);
  EXPECT_GE(ink.left, 10);
  EXPECT_LE(ink.right, 10 + extent("HEH").cx);

  // Refilling with white removes the earlier text, so the next ink_box measures only what is drawn
  // after it.
  surface.resize(96, 64, kWhite);
  gdi_set_text_align(dc, TA_TOP | TA_LEFT);
  out(10, 5, "HEH");
  // With the top at 5, the baseline lies one ascent lower; with the bottom at 60 further down, it
  // lies one descent higher.
  EXPECT_EQ(ink_box().bottom, 5 + tm.ascent);

  surface.resize(96, 64, kWhite);
  gdi_set_text_align(dc, TA_BOTTOM | TA_RIGHT);
  out(90, 60, "HEH");
  EXPECT_EQ(ink_box().bottom, 60 - tm.descent);
  EXPECT_LE(ink_box().right, 90);
  // Right alignment must bring the ink close to 90, not merely keep it left of it.
  EXPECT_GT(ink_box().right, 85);
}

TEST_F(gdi_text, OpaqueBackgroundFillsExactlyTheExtent) {
  // On a white surface a red background counts as ink, so the box shows the whole text cell and
  // not only the letters.
  gdi_set_bk_color(dc, rgb(255, 0, 0));
  out(7, 9, "Wig");
  Extent e = extent("Wig");
  EXPECT_EQ(ink_box(), (Rect{7, 9, 7 + e.cx, 9 + e.cy}));
  EXPECT_EQ(e.cy, metrics().height);
  EXPECT_GT(count(0x00FF0000), 0);
  EXPECT_GT(count(kBlack), 0);
}

TEST_F(gdi_text, ExtentIsTheSumOfTheCharacterWidths) {
  int w[256];
  ASSERT_TRUE(gdi_char_widths(dc, 0, 255, w));
  // Widths simply add up, with no kerning between letters; the l occurs twice.
  EXPECT_EQ(extent("Hello").cx, w['H'] + w['e'] + 2 * w['l'] + w['o']);
  EXPECT_EQ(extent("").cx, 0);
  // In this mode text starts at the current position and the coordinates passed are ignored.
  // Drawing from x = 3 then leaves the position after the last character, ready for more text.
  gdi_set_text_align(dc, TA_UPDATECP);
  gdi_move_to(dc, 3, 3);
  out(0, 0, "He");
  EXPECT_EQ(gdi_current_position(dc).x, 3 + w['H'] + w['e']);
}

TEST_F(gdi_text, SystemFontsHaveTheirCells) {
  TextMetrics sys = metrics();  // a fresh context holds the system font
  EXPECT_EQ(sys.height, 16);
  EXPECT_EQ(sys.weight, FW_BOLD);
  // A set bit means variable pitch, the reverse of what its Windows name, TMPF_FIXED_PITCH,
  // suggests.
  EXPECT_EQ(sys.pitch_and_family & 1, 1);  // variable pitch
  EXPECT_LT(extent("i").cx, extent("W").cx);

  gdi_select_object(dc, gdi_stock_object(SYSTEM_FIXED_FONT));
  TextMetrics fixed = metrics();
  EXPECT_EQ(fixed.height, 16);
  EXPECT_EQ(fixed.max_char_width, 8);
  EXPECT_EQ(fixed.ave_char_width, 8);
  EXPECT_EQ(fixed.pitch_and_family & 1, 0);
  // 0x20 to 0xFF inclusive is 224 characters, so entry i belongs to character i + 0x20.
  int w[224];
  gdi_char_widths(dc, 0x20, 0xFF, w);
  for (int i = 0; i < 224; ++i) EXPECT_EQ(w[i], 8) << i + 0x20;
}

TEST_F(gdi_text, AnsiBytesMapToTheirGlyphs) {
  gdi_select_object(dc, gdi_stock_object(SYSTEM_FIXED_FONT));
  // Both letters stand on the same line, so their bottoms can be compared and only the accent may
  // raise the top.
  gdi_set_text_align(dc, TA_BASELINE);
  out(10, 30, "e");
  Rect plain = ink_box();
  surface.resize(96, 64, kWhite);
  out(10, 30, "\xE9");  // e acute: the same letter with an accent above
  Rect acute = ink_box();
  EXPECT_LT(acute.top, plain.top);
  EXPECT_EQ(acute.bottom, plain.bottom);
  for (const char* s : {"\x80", "\x9C", "\xC7", "\xFF"}) {  // euro, oe, C cedilla, y diaeresis
    surface.resize(96, 64, kWhite);
    out(10, 30, s);
    // Where char is signed, a byte such as 0x80 widens to 0xFFFFFF80; the mask brings back 0x80
    // for the message.
    EXPECT_GT(count(kBlack), 4) << std::hex << (static_cast<unsigned>(s[0]) & 255);
  }
}

TEST_F(gdi_text, LogicalFontsFollowTheirDescription) {
  font(30);
  EXPECT_EQ(metrics().height, 30);  // positive: the cell height
  font(-20);
  TextMetrics em = metrics();       // negative: the character height
  EXPECT_GT(em.height, 20);
  // Internal leading is the part of the cell beyond the character height: a cell of 23 for a
  // height of 20 would leave 3.
  EXPECT_EQ(em.internal_leading, em.height - 20);
  int regular = extent("Hello").cx;
  font(-20, FW_BOLD);
  EXPECT_GT(extent("Hello").cx, regular);
  EXPECT_EQ(metrics().weight, FW_BOLD);

  font(-20, FW_NORMAL, "Courier");
  // In a fixed-pitch face the narrowest and widest letters take equal room; the proportional face
  // below must differ.
  EXPECT_EQ(extent("i").cx, extent("W").cx);
  int mono = extent("Hello").cx;
  font(-20, FW_NORMAL, "Times New Roman");
  EXPECT_LT(extent("i").cx, extent("W").cx);
  EXPECT_NE(extent("Hello").cx, mono);
}

TEST_F(gdi_text, ItalicAndUnderlineChangeThePixels) {
  gdi_set_bk_mode(dc, TRANSPARENT);
  font(-20);
  out(5, 5, "Il");
  // A copy is needed, because the surface is wiped and drawn on again before the comparison.
  std::vector<uint32_t> upright = surface.pixels;
  surface.resize(96, 64, kWhite);
  font(-20, FW_NORMAL, "Arial", true);
  out(5, 5, "Il");
  EXPECT_NE(surface.pixels, upright);
  EXPECT_EQ(metrics().italic, 1);

  surface.resize(96, 64, kWhite);
  font(-20, FW_NORMAL, "Arial", false, true);
  out(5, 5, "Il");
  Extent e = extent("Il");
  bool full_row = false;
  // Neither letter reaches below the baseline, so a row there that is black across the full extent
  // can only be the underline. The search stops at the first such row.
  for (int y = 5 + metrics().ascent; y < 5 + e.cy && !full_row; ++y) {
    int n = 0;
    for (int x = 5; x < 5 + e.cx; ++x) n += px(x, y) == kBlack;
    full_row = n == e.cx;
  }
  EXPECT_TRUE(full_row);
}

TEST_F(gdi_text, FormattedTextMeasures) {
  // The rectangle starts with no size, and measuring moves its right and bottom edges: one line of
  // 16 takes the bottom from 10 to 26.
  Rect r{10, 10, 10, 10};
  int h = gdi_draw_text(dc, "Hello", -1, &r, DT_CALCRECT | DT_SINGLELINE);
  EXPECT_EQ(h, 16);
  EXPECT_EQ(r, (Rect{10, 10, 10 + extent("Hello").cx, 26}));
  EXPECT_EQ(count(kBlack), 0);  // measuring draws nothing

  // Measuring writes into the rectangle, so it is reset before each call to keep one result out of
  // the next.
  r = {0, 0, 0, 0};
  gdi_draw_text(dc, "&File", -1, &r, DT_CALCRECT);
  EXPECT_EQ(r.right, extent("File").cx);
  r = {0, 0, 0, 0};
  // A doubled ampersand stands for one that is shown, while a single one only marks a letter and
  // takes no width.
  gdi_draw_text(dc, "a&&b", -1, &r, DT_CALCRECT);
  EXPECT_EQ(r.right, extent("a&b").cx);
  r = {0, 0, 0, 0};
  gdi_draw_text(dc, "&File", -1, &r, DT_CALCRECT | DT_NOPREFIX);
  EXPECT_EQ(r.right, extent("&File").cx);

  r = {0, 0, 0, 0};
  // Three lines of 16 make 48, so \r\n counts as one break, and the width is that of the widest
  // line.
  EXPECT_EQ(gdi_draw_text(dc, "one\ntwo\r\nthree", -1, &r, DT_CALCRECT), 48);
  EXPECT_EQ(r.right, extent("three").cx);

  // Wide enough for the first two words with 2 pixels to spare but not for the third, so the text
  // wraps into two lines, 32 high.
  int width = extent("one two").cx + 2;
  r = {0, 0, width, 0};
  EXPECT_EQ(gdi_draw_text(dc, "one two three", -1, &r, DT_CALCRECT | DT_WORDBREAK), 32);
  EXPECT_EQ(r.right, width);
}

TEST_F(gdi_text, FormattedTextAlignsAndClips) {
  gdi_set_bk_mode(dc, TRANSPARENT);
  Rect r{0, 0, 96, 30};
  gdi_draw_text(dc, "Hi", -1, &r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  Rect ink = ink_box();
  int w = extent("Hi").cx;
  EXPECT_GE(ink.left, (96 - w) / 2);
  EXPECT_LE(ink.right, (96 - w) / 2 + w);
  // A 16-high line centred in 30 rows starts at (30 - 16) / 2 = 7.
  EXPECT_GE(ink.top, 7);
  EXPECT_LE(ink.bottom, 7 + 16);

  surface.resize(96, 64, kWhite);
  gdi_draw_text(dc, "Hi", -1, &r, DT_RIGHT);
  EXPECT_LE(ink_box().right, 96);
  EXPECT_GT(ink_box().left, 96 - w - 1);

  surface.resize(96, 64, kWhite);
  // This box is 20 by 10, smaller than the text both ways, so the ink must stop exactly at its
  // right and bottom edges.
  r = {10, 10, 30, 20};
  gdi_draw_text(dc, "WWWWWWWW", -1, &r, DT_LEFT);
  EXPECT_EQ(ink_box().right, 30);
  EXPECT_EQ(ink_box().bottom, 20);
}

TEST_F(gdi_text, MnemonicIsUnderlined) {
  gdi_set_bk_mode(dc, TRANSPARENT);
  Rect r{10, 10, 90, 40};
  gdi_draw_text(dc, "&File", -1, &r, DT_LEFT);
  std::vector<uint32_t> marked = surface.pixels;
  surface.resize(96, 64, kWhite);
  gdi_draw_text(dc, "File", -1, &r, DT_LEFT);
  // The only difference is a line under the F, below the baseline.
  int w[256];
  gdi_char_widths(dc, 0, 255, w);
  TextMetrics tm = metrics();
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 96; ++x) {
      // Pixels are stored row by row, 96 to a row, so this compares the same spot in both
      // drawings.
      if (marked[y * 96 + x] == px(x, y)) continue;
      EXPECT_GE(y, 10 + tm.ascent);
      EXPECT_GE(x, 10);
      EXPECT_LT(x, 10 + w['F']);
    }
  // Without this the loop would also pass if no underline had been drawn at all.
  EXPECT_NE(marked, surface.pixels);
}

}  // namespace
}  // namespace plat::test
