// Where cascading, tiling and arranging icons put the document windows:
// pure functions of the count and the client's size.
#include <algorithm>
#include <cmath>

#include "platform/mdi.h"

namespace plat {
namespace {

int cascade_step() { return system_metric(SM_CYCAPTION) + system_metric(SM_CYFRAME); }

// n equal parts of `length`, the remainder going to the last.
int part(int length, int n, int i) { return i == n - 1 ? length - (n - 1) * (length / n) : length / n; }

}  // namespace

std::vector<Rect> mdi_cascade_layout(int k, int width, int height) {
  int s = cascade_step();
  if (k <= 0 || width <= 0 || height <= 0) return {};
  int m = std::min(k, 1 + std::min(width, height) / 2 / s);
  int cx = width - (m - 1) * s, cy = height - (m - 1) * s;
  if (cx <= 0 || cy <= 0) return {};
  std::vector<Rect> out;
  for (int i = 0; i < k; ++i) {
    int at = (i % m) * s;
    out.push_back(Rect{at, at, at + cx, at + cy});
  }
  return out;
}

std::vector<Rect> mdi_tile_layout(int k, int width, int height, WParam how) {
  if (k <= 0 || width <= 0 || height <= 0) return {};
  int c = static_cast<int>(std::sqrt(static_cast<double>(k)));
  while ((c + 1) * (c + 1) <= k) ++c;  // exact for every k
  while (c * c > k) --c;
  bool columns = how == MDITILE_HORIZONTAL;
  // Lanes: columns side by side (horizontal) or rows one above another.
  int across = columns ? width : height, along = columns ? height : width;
  if (across / c == 0) return {};
  std::vector<Rect> out;
  int lane_at = 0;
  for (int j = 0; j < c; ++j) {
    int n = k / c + (j >= c - k % c ? 1 : 0);
    if (along / n == 0) return {};
    int lane = part(across, c, j), at = 0;
    for (int i = 0; i < n; ++i) {
      int len = part(along, n, i);
      out.push_back(columns ? Rect{lane_at, at, lane_at + lane, at + len}
                            : Rect{at, lane_at, at + len, lane_at + lane});
      at += len;
    }
    lane_at += lane;
  }
  return out;
}

Rect mdi_icon_cell(int index, int width, int height) {
  int cx = system_metric(SM_CXICONSPACING), cy = system_metric(SM_CYICONSPACING);
  int per_row = std::max(1, width / cx);
  int x = (index % per_row) * cx, y = height - (index / per_row + 1) * cy;
  return Rect{x, y, x + cx, y + cy};
}

}  // namespace plat
