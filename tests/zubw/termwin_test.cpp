// The Output window's terminal: the buffer through writes, scrolling by
// keys, bars and size changes, the size limits, typed keys and its end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "core/errors.h"
#include "gui/output/outputwin.h"
#include "platform/gdi.h"
#include "platform/headless.h"

namespace zubwtest {
namespace {

using namespace plat;

// Gives each test a fresh Output window on a 1024 by 768 headless screen. Tests feed it through
// termwin functions or window messages, then look at its fields, its buffer or its pixels.
class TermTest : public ::testing::Test {
 protected:
  void SetUp() override {
    headless_init(1024, 768);
    module_ = std::make_unique<TModule>("zubw", res_module_current());
    w_ = outputwin_create(nullptr, "Output", kOutputRows, kOutputColumns);
    w_->Attr.X = 153;
    w_->Attr.Y = 459;
    w_->Attr.W = 614;
    w_->Attr.H = 230;
    w_->closeAllowed = 0;
    ASSERT_TRUE(module_->MakeWindow(w_));
    w_->Show(SW_SHOWNORMAL);
    headless_pump();
  }
  void TearDown() override { delete w_; }

  void write(const std::string& s) { termwin_write(w_, s.data(), s.size()); }
  // The row's text without its trailing blanks.
  std::string row(int y) {
    // Reads on from the row's first cell, so a row must lie in one piece in the buffer. On a blank
    // row find_last_not_of gives npos, and npos + 1 wraps to 0, which makes the result empty.
    std::string r(reinterpret_cast<const char*>(&w_->cell(0, y)), static_cast<size_t>(w_->columns));
    return r.substr(0, r.find_last_not_of(' ') + 1);
  }
  Hwnd h() const { return w_->HWindow; }

  std::unique_ptr<TModule> module_;
  OutputWindow* w_ = nullptr;
};

TEST_F(TermTest, BackspaceRubsOut) {
  write("abc\bd");
  EXPECT_EQ(row(0), "abd");
  EXPECT_EQ(w_->cursorX, 3);
  // The \r has moved the cursor to the start of row 1; the two \b neither pass column 0 nor climb
  // back to row 0.
  write("\r\b\bx");  // nothing to rub out at the start of a line
  EXPECT_EQ(row(1), "x");
}

TEST_F(TermTest, TabsGoToTheNextMultipleOfEight) {
  // A tab moves at least one column: from 5 to 8, but from 8 to 16. From 130 the next stop, 136,
  // lies past the 132 columns, so the cursor goes to the start of row 1.
  struct Case {
    int from, to_x, to_y;
  } cases[] = {{5, 8, 0}, {8, 16, 0}, {0, 8, 0}, {130, 0, 1}};
  for (const Case& c : cases) {
    termwin_clear(w_);
    write(std::string(static_cast<size_t>(c.from), 'x') + "\t");
    EXPECT_EQ(w_->cursorX, c.to_x) << c.from;
    EXPECT_EQ(w_->cursorY, c.to_y) << c.from;
    EXPECT_EQ(row(0), std::string(static_cast<size_t>(c.from), 'x')) << c.from;
  }
  EXPECT_EQ(w_->cell(130, 0), ' ');
  EXPECT_EQ(w_->cell(131, 0), ' ');
}

TEST_F(TermTest, A133rdCharacterWraps) {
  write(std::string(133, 'q'));
  EXPECT_EQ(row(0), std::string(132, 'q'));
  EXPECT_EQ(row(1), "q");
  EXPECT_EQ(w_->cursorX, 1);
  EXPECT_EQ(w_->cursorY, 1);
}

TEST_F(TermTest, CrAndLfAreEachALineEnd) {
  write("x\r\ny");
  EXPECT_EQ(row(0), "x");
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(row(2), "y");
}

TEST_F(TermTest, TheOldestLineIsReused) {
  // The first 199 line ends bring the cursor to row 199; the 200th finds no row left, so firstLine
  // goes from 0 to 1 and the oldest buffer line is blanked to become the last row. Rows given to
  // cell() count from firstLine.
  for (int i = 0; i < 200; ++i) write("line " + std::to_string(i) + "\n");
  EXPECT_EQ(w_->firstLine, 1);
  EXPECT_EQ(w_->cursorY, 199);
  EXPECT_EQ(row(0), "line 1");
  EXPECT_EQ(row(198), "line 199");
  EXPECT_EQ(row(199), "");  // the buffer line that held "line 0"
  write("line 200\n");
  EXPECT_EQ(w_->firstLine, 2);
  EXPECT_EQ(row(198), "line 200");
  EXPECT_EQ(row(199), "");
}

TEST_F(TermTest, ControlBytesAndFF) {
  const char text[] = "a\xFF" "b\x0B\x0C" "c\ad";
  write(text);
  // 0xFF is stored as a blank, 0x0B and 0x0C as they are, and \a beeps without taking a cell.
  EXPECT_EQ(row(0), "a b\x0B\x0C" "cd");
  EXPECT_EQ(std::string(text), "a\xFF" "b\x0B\x0C" "c\ad");  // the caller's text is left alone
  ASSERT_EQ(headless_beeps().size(), 1u);
  EXPECT_EQ(headless_beeps()[0], 0u);
}

// A line end on the last row moves the pixels up by one cell height.
TEST_F(TermTest, ALineEndOnTheLastRowScrollsTheWindow) {
  // The last text has no line end, so 199 line ends fill the 200 rows and the cursor waits on the
  // last one.
  for (int i = 0; i < 200; ++i) write("ligne " + std::to_string(i) + (i < 199 ? "\n" : ""));
  ASSERT_EQ(w_->cursorY, 199);
  headless_pump();
  Surface before = headless_capture(h(), true);
  write("\n");
  headless_pump();
  Surface after = headless_capture(h(), true);
  int ch = w_->charHeight;
  // The bottom row is left out: it has just come into view, so no earlier pixels match it.
  int strip = (w_->clientRows - 1) * ch;
  ASSERT_GT(strip, ch);
  for (int y = 0; y < strip; ++y)
    for (int x = 0; x < after.width; ++x)
      ASSERT_EQ(after.at(x, y), before.at(x, y + ch)) << x << "," << y;
  EXPECT_EQ(row(199), "");
  EXPECT_EQ(row(198), "ligne 199");
}

TEST_F(TermTest, ScrollKeysMoveTheOrigin) {
  write(std::string(100, 'k'));
  ASSERT_GT(w_->originX, 0);  // tracking the cursor
  window_set_focus(h());
  headless_key_press(VK_HOME);
  headless_pump();
  EXPECT_EQ(w_->originX, 0);
  EXPECT_EQ(scroll_get_pos(h(), SB_HORZ), 0);
  headless_key_press(VK_NEXT);
  headless_pump();
  EXPECT_EQ(w_->originY, w_->clientRows);
  headless_key_press(VK_END, HEADLESS_CONTROL);
  headless_pump();
  EXPECT_EQ(w_->originY, w_->rangeY);
  EXPECT_EQ(scroll_get_pos(h(), SB_VERT), w_->rangeY);
  headless_key_press(VK_RIGHT, HEADLESS_CONTROL);
  headless_pump();
  EXPECT_EQ(w_->originX, w_->clientCols / 2);
  headless_key_press(VK_HOME, HEADLESS_CONTROL);
  headless_pump();
  EXPECT_EQ(w_->originY, 0);
  headless_key_press('Z');  // no row: nothing
  headless_pump();
  EXPECT_EQ(w_->originY, 0);
}

TEST_F(TermTest, ScrollBarCodes) {
  // Each case starts from the row the one before left: SB_THUMBTRACK with 20 keeps the 50 of
  // SB_THUMBPOSITION, and SB_LINEUP then gives 49. A want of -1 stands for rangeY.
  struct Case {
    int code, thumb, want;
  } cases[] = {{SB_LINEDOWN, 0, 1}, {SB_PAGEDOWN, 0, 1 + 0}, {SB_THUMBPOSITION, 50, 50}, {SB_THUMBTRACK, 20, 50},
               {SB_LINEUP, 0, 49},  {SB_TOP, 0, 0},         {SB_BOTTOM, 0, -1},         {SB_ENDSCROLL, 0, -1}};
  // A page is the number of rows in view, known only once the window exists, and is added to the
  // row 1 that SB_LINEDOWN reached.
  cases[1].want = 1 + w_->clientRows;
  for (const Case& c : cases) {
    msg_send(h(), WM_VSCROLL, static_cast<WParam>(c.code), make_lparam(static_cast<uint16_t>(c.thumb), 0));
    EXPECT_EQ(w_->originY, c.want < 0 ? w_->rangeY : c.want) << c.code;
  }
}

TEST_F(TermTest, SizeChangesClampTheOriginAndKeepBothBars) {
  termwin_scroll_to(w_, 40, 150);
  ASSERT_EQ(w_->originY, 150);
  struct Case {
    int w, hgt;
  } cases[] = {{0, 0}, {5000, 8000}, {614, 200}};
  for (const Case& c : cases) {
    // WM_SIZE is sent by hand, so sizes larger than the screen can be tried too. At 0 by 0 no cell
    // fits and the ranges are the whole 132 and 200.
    msg_send(h(), WM_SIZE, 0, make_lparam(static_cast<uint16_t>(c.w), static_cast<uint16_t>(c.hgt)));
    EXPECT_EQ(w_->clientCols, c.w / w_->charWidth);
    EXPECT_EQ(w_->clientRows, c.hgt / w_->charHeight);
    EXPECT_EQ(w_->rangeX, std::max(0, 132 - w_->clientCols));
    EXPECT_EQ(w_->rangeY, std::max(0, 200 - w_->clientRows));
    EXPECT_LE(w_->originX, w_->rangeX);
    EXPECT_LE(w_->originY, w_->rangeY);
    for (int bar : {SB_HORZ, SB_VERT}) {
      int lo = -1, hi = -1;
      ASSERT_TRUE(scroll_get_range(h(), bar, &lo, &hi));
      EXPECT_EQ(lo, 0);
      // The bar's upper limit stays at 1 even when the terminal's range is 0, since a range from 0
      // to 0 would hide the bar.
      EXPECT_EQ(hi, std::max<int>(1, bar == SB_HORZ ? w_->rangeX : w_->rangeY)) << c.w << "x" << c.hgt;
    }
  }
  EXPECT_EQ(w_->originY, 0);  // the large size left no range
}

TEST_F(TermTest, SeventyKeysKeepSixtyFour) {
  std::string typed;
  // The 70 characters, '0' to 'u', are all different, so the comparison below shows which were
  // kept: the first 64, '0' to 'o'. Later keys are dropped and push out no older ones.
  for (int i = 0; i < 70; ++i) typed += static_cast<char>('0' + i);
  for (char c : typed) msg_send(h(), WM_CHAR, static_cast<uint8_t>(c));
  EXPECT_EQ(w_->keyCount, 64);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(w_->keyBuffer), 64), typed.substr(0, 64));
}

TEST_F(TermTest, SizeLimitsFromTheFontAndTheMetrics) {
  TextMetrics tm;
  uint32_t dc = gdi_dc_create_memory(0);
  gdi_select_object(dc, gdi_stock_object(SYSTEM_FIXED_FONT));
  gdi_text_metrics(dc, &tm);
  gdi_dc_delete(dc);
  int cw = tm.max_char_width, ch = tm.height + tm.external_leading;
  MinMaxInfo mm;
  msg_send(h(), WM_GETMINMAXINFO, 0, reinterpret_cast<LParam>(&mm));
  EXPECT_EQ(w_->charWidth, cw);
  EXPECT_EQ(w_->charHeight, ch);
  EXPECT_EQ(w_->charAscent, tm.ascent);
  int fx = system_metric(SM_CXFRAME), fy = system_metric(SM_CYFRAME);
  int vbar = system_metric(SM_CXVSCROLL), hbar = system_metric(SM_CYHSCROLL), cap = system_metric(SM_CYCAPTION);
  // 132 cells are wider than the screen; 200 rows taller.
  ASSERT_GT(132 * cw + vbar, 1024);
  EXPECT_EQ(mm.max_size, (Point{1024 + 2 * fx, 768 + 2 * fy}));
  EXPECT_EQ(mm.max_track_size, mm.max_size);
  EXPECT_EQ(mm.min_track_size, (Point{16 * cw + vbar + 2 * fx, 4 * ch + hbar + 2 * fy + cap}));
}

TEST_F(TermTest, CloseIsGreyedAndTheEndPostsQuit) {
  uint32_t sys = window_get_system_menu(h(), false);
  EXPECT_NE(menu_get_state(sys, SC_CLOSE, MF_BYCOMMAND) & MF_GRAYED, 0);
  headless_wm_close(h());
  headless_pump();
  ASSERT_TRUE(h());  // the window manager's close is refused
  write("abc");
  // The window's end frees screenBuffer and posts WM_QUIT with status 0. The object w_ lives on
  // until TearDown, so later writes must find the buffer gone and do nothing.
  window_destroy(h());
  Msg m;
  ASSERT_TRUE(msg_peek(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, static_cast<uint32_t>(WM_QUIT));
  EXPECT_EQ(m.wparam, 0u);
  EXPECT_FALSE(w_->screenBuffer);
  EXPECT_EQ(w_->cursorX, 0);
  write("written after the end\n");  // ignored
  ide_output_puts(w_, "and this");
  ide_output_puts(nullptr, "and this");
  EXPECT_EQ(w_->cursorX, 0);
  EXPECT_EQ(w_->cursorY, 0);
}

// The console operations nothing in the environment calls.
TEST_F(TermTest, TheTerminalAsAConsole) {
  // termwin_gotoxy counts from 0 and clamps: 500 becomes column 131 and -3 row 0. termwin_wherex
  // and termwin_wherey count from 1, hence 132 and 1.
  termwin_gotoxy(w_, 500, -3);
  EXPECT_EQ(termwin_wherex(w_), 132);
  EXPECT_EQ(termwin_wherey(w_), 1);
  termwin_gotoxy1(w_, 3, 2);
  EXPECT_EQ(w_->cursorX, 2);
  EXPECT_EQ(w_->cursorY, 1);
  write("abcdef");
  // The text began at column 2, so column 4 holds the c, and clearing from there leaves "ab".
  termwin_gotoxy(w_, 4, 1);
  termwin_clear_eol(w_);
  EXPECT_EQ(row(1), "  ab");
  // The keys wait in keyBuffer until termwin_readline takes them: \b drops the y and \r ends the
  // line as \r\n, which makes four characters.
  for (char c : std::string("xy\bz\r")) msg_send(h(), WM_CHAR, static_cast<uint8_t>(c));
  char line[16] = {};
  EXPECT_EQ(termwin_readline(w_, line, sizeof line), 4);
  EXPECT_EQ(std::string(line, 4), "xz\r\n");
  EXPECT_EQ(w_->keyCount, 0);
  msg_send(h(), WM_CHAR, 'k');
  EXPECT_EQ(termwin_readkey(w_), 'k');
  EXPECT_FALSE(termwin_pump(w_));
  termwin_clear(w_);
  EXPECT_EQ(row(1), "");
  EXPECT_EQ(w_->cursorX, 0);
  // The posted 3 does not come through: the pump ends the program with 255. The inner catch checks
  // that and throws on, so that EXPECT_THROW sees the exception too.
  msg_post_quit(3);
  EXPECT_THROW(
      {
        try {
          termwin_pump(w_);
        } catch (const ProgramExit& e) {
          EXPECT_EQ(e.status, 255);
          throw;
        }
      },
      ProgramExit);
}

}  // namespace
}  // namespace zubwtest

namespace zubwtest {
namespace {

// What the window shows: text where it was written, the window colour
// elsewhere; the picture is kept for a look.
TEST_F(TermTest, SnapshotOfTheOutputWindow) {
  write("Velmora, version 4.8\n(+ 1 2)\n3\n\tr\xE9sultat \xE9t\xE9 \xE0 la ligne\n");
  // The 140 characters wrap, 132 on row 4 and 8 on row 5, so **ABORT** stands on row 6, and row 8,
  // checked last, was never written.
  write(std::string(140, '=') + "\n**ABORT**\n");
  headless_pump();
  ASSERT_TRUE(headless_snapshot(h(), "zubw_output.png"));
  Surface s = headless_capture(h(), true);
  ColorRef c = gdi_sys_color(COLOR_WINDOW);
  uint32_t face = static_cast<uint32_t>(color_r(c) << 16 | color_g(c) << 8 | color_b(c));
  // One pixel unlike the window colour is enough. Cells count from the client area's corner and
  // match buffer cells only while originX and originY are 0.
  auto inked = [&](int cx, int cy) {
    for (int y = cy * w_->charHeight; y < (cy + 1) * w_->charHeight; ++y)
      for (int x = cx * w_->charWidth; x < (cx + 1) * w_->charWidth; ++x)
        if ((s.at(x, y) & 0xFFFFFF) != face) return true;
    return false;
  };
  EXPECT_TRUE(inked(0, 0));   // V
  EXPECT_FALSE(inked(8, 0));  // the blank after "Velmora,"
  EXPECT_TRUE(inked(0, 2));   // 3
  EXPECT_TRUE(inked(9, 3));   // é
  EXPECT_FALSE(inked(3, 3));  // the tab's blanks
  EXPECT_TRUE(inked(0, 6));   // *
  EXPECT_FALSE(inked(0, 8));
}

}  // namespace
}  // namespace zubwtest
