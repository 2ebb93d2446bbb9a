// The program's pictures, drawn as character grids: the frame's and the
// document's icons and the tool bar's nine button faces.
#include <algorithm>
#include <cstdlib>
#include <deque>
#include <string>
#include <vector>

#include "editor/zubedit.h"
#include "platform/resources.h"

namespace ed {
namespace {

// Each grid character is followed by its colour in hexadecimal: a dot is light grey, # is black.
// The space that fills the icons has no entry, as it is their transparent character.
const char kPalette[] =
    ". C0C0C0 # 000000 w FFFFFF y FFFF00 b 000080 g 808080 r 800000 c 008080 B 0000FF";

// A grid with simple shapes on it.
struct Grid {
  int w, h;
  std::vector<std::string> rows;
  Grid(int width, int height, char fill) : w(width), h(height), rows(height, std::string(width, fill)) {}
  // Points outside the grid are dropped, so the shapes need no clipping of their own.
  void set(int x, int y, char c) {
    if (x >= 0 && y >= 0 && x < w && y < h) rows[y][x] = c;
  }
  void fill(int x0, int y0, int x1, int y1, char c) {
    // Both corners belong to the rectangle. When y1 is less than y0 nothing is drawn, and page
    // relies on that.
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) set(x, y, c);
  }
  void frame(int x0, int y0, int x1, int y1, char c) {
    for (int x = x0; x <= x1; ++x) set(x, y0, c), set(x, y1, c);
    for (int y = y0; y <= y1; ++y) set(x0, y, c), set(x1, y, c);
  }
  void line(int x0, int y0, int x1, int y1, char c) {
    // One point is set for each step along the longer axis. From (4,9) to (6,13) there are 4
    // steps, and x goes 4, 4, 5, 5, 6. The max with 1 lets a line of a single point through
    // without a division by zero.
    int n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int i = 0; i <= n; ++i) set(x0 + (x1 - x0) * i / std::max(n, 1), y0 + (y1 - y0) * i / std::max(n, 1), c);
  }
  // A page with its corner turned down.
  void page(int x0, int y0, int x1, int y1) {
    fill(x0, y0, x1, y1, 'w');
    frame(x0, y0, x1, y1, '#');
    // Clears the corner as a staircase: nothing for i = 0, then three columns one row high, two
    // columns two rows high and one column three rows high. The three lines after it draw the
    // slope and the two edges of the fold.
    for (int i = 0; i <= 3; ++i) fill(x1 - 3 + i, y0, x1, y0 + i - 1, '.');
    line(x1 - 3, y0, x1, y0 + 3, '#');
    line(x1 - 3, y0, x1 - 3, y0 + 3, '#');
    line(x1 - 3, y0 + 3, x1, y0 + 3, '#');
  }
  void paste(const Grid& g, int x0) {
    for (int y = 0; y < g.h; ++y)
      for (int x = 0; x < g.w; ++x) set(x0 + x, y, g.rows[y][x]);
  }
};

Grid face_new() {
  Grid g(16, 15, '.');
  g.page(3, 0, 12, 14);
  return g;
}

Grid face_open() {
  Grid g(16, 15, '.');
  g.fill(1, 4, 13, 13, 'y');
  g.frame(1, 4, 13, 13, '#');
  // Later shapes cover earlier ones, so the tab has to come after the folder's body.
  g.fill(2, 2, 6, 4, 'y');
  g.frame(2, 2, 6, 4, '#');
  g.line(3, 8, 15, 8, '#');
  g.line(3, 8, 1, 13, '#');
  g.line(15, 8, 13, 13, '#');
  return g;
}

Grid face_save() {
  Grid g(16, 15, '.');
  g.fill(1, 0, 14, 14, 'b');
  g.frame(1, 0, 14, 14, '#');
  g.fill(4, 1, 11, 6, 'w');
  g.fill(4, 9, 11, 13, 'g');
  g.fill(6, 10, 7, 12, '#');
  return g;
}

Grid face_cut() {
  Grid g(16, 15, '.');
  g.line(4, 0, 10, 9, '#');
  g.line(11, 0, 5, 9, '#');
  g.frame(2, 9, 6, 13, 'B');
  g.frame(9, 9, 13, 13, 'B');
  return g;
}

Grid face_copy() {
  Grid g(16, 15, '.');
  g.page(1, 0, 9, 10);
  // Drawn second, so this page lies over the first.
  g.page(6, 4, 14, 14);
  return g;
}

Grid face_paste() {
  Grid g(16, 15, '.');
  g.fill(1, 2, 11, 14, 'r');
  g.frame(1, 2, 11, 14, '#');
  g.fill(4, 0, 8, 3, 'g');
  g.frame(4, 0, 8, 3, '#');
  g.page(6, 6, 14, 14);
  return g;
}

Grid face_print() {
  Grid g(16, 15, '.');
  g.page(4, 0, 11, 6);
  g.fill(0, 6, 15, 12, 'g');
  g.frame(0, 6, 15, 12, '#');
  g.fill(3, 10, 12, 14, 'w');
  g.frame(3, 10, 12, 14, '#');
  g.set(13, 8, 'y');
  return g;
}

Grid face_about() {
  Grid g(16, 15, '.');
  g.fill(6, 1, 9, 3, 'c');
  g.fill(5, 5, 9, 6, 'c');
  g.fill(6, 6, 9, 12, 'c');
  g.fill(4, 12, 11, 13, 'c');
  g.frame(3, 0, 12, 14, '#');
  return g;
}

Grid face_help() {
  Grid g(16, 15, '.');
  // Row 1 + i is i + 1 points wide, which makes a solid triangle for the arrow's head.
  for (int i = 0; i < 9; ++i) g.line(1, 1 + i, 1 + i, 1 + i, '#');
  g.line(4, 9, 6, 13, '#');
  g.line(5, 9, 7, 13, '#');
  g.frame(10, 2, 14, 4, 'B');
  g.fill(13, 4, 14, 6, 'B');
  g.fill(11, 7, 12, 9, 'B');
  g.fill(11, 11, 12, 12, 'B');
  return g;
}

Grid icon_picture(bool frame) {
  Grid g(32, 32, ' ');
  g.page(5, 1, 26, 30);
  // The lengths repeat every three lines, ending at x 16, 20 and 24, with the shortest in blue.
  // The last line would be at y 32, just below the grid, and set drops it.
  for (int i = 0; i < 9; ++i) g.line(8, 8 + 3 * i, 8 + (i % 3 + 2) * 4, 8 + 3 * i, i % 3 == 0 ? 'B' : 'g');
  if (frame) {
    g.fill(17, 18, 30, 30, 'y');
    g.frame(17, 18, 30, 30, '#');
    g.line(20, 21, 20, 27, 'r');
    g.line(21, 20, 21, 28, 'r');
    g.line(27, 20, 27, 28, 'r');
    g.line(28, 21, 28, 27, 'r');
  }
  return g;
}

plat::ResArt art_of(const Grid& g, char transparent) {
  // The result holds bare pointers into the rows, so grids and row lists are kept for the life of
  // the program. A deque does not move its elements when it grows at the end; a vector would, and
  // a short string's characters move along with the string. For the same reason the pointers are
  // taken from the kept copy and not from g.
  static std::deque<std::vector<const char*>> keep_rows;
  static std::deque<Grid> keep_grids;
  const Grid& kept = keep_grids.emplace_back(g);
  auto& rows = keep_rows.emplace_back();
  for (const std::string& r : kept.rows) rows.push_back(r.c_str());
  return {kept.w, kept.h, kPalette, rows.data(), transparent};
}

}  // namespace

void zubedit_add_art(uint32_t module) {
  const Grid faces[] = {face_new(), face_open(), face_save(), face_cut(), face_copy(),
                        face_paste(), face_print(), face_about(), face_help()};
  // Nine faces of 16 by 15 side by side give 144 by 15, with face i starting at x = 16 * i; the
  // order here is their order in the strip.
  Grid strip(16 * 9, 15, '.');
  for (int i = 0; i < 9; ++i) strip.paste(faces[i], 16 * i);
  plat::res_add_bitmap_art(module, IDR_MAINFRAME, art_of(strip, 0));
  plat::res_add_icon_art(module, IDR_MAINFRAME, art_of(icon_picture(true), ' '));
  plat::res_add_icon_art(module, IDR_SOURCETYPE, art_of(icon_picture(false), ' '));
}

}  // namespace ed
