// Geometry and pixel storage shared by the window tree and the rasteriser.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace plat {

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// Right and bottom are exclusive, as everywhere in the drawing interface.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return right - left; }
  int height() const { return bottom - top; }
  bool empty() const { return right <= left || bottom <= top; }
  bool contains(Point p) const { return p.x >= left && p.x < right && p.y >= top && p.y < bottom; }
  bool operator==(const Rect&) const = default;
};

inline Rect rect_intersect(Rect a, Rect b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  return r.empty() ? Rect{} : r;
}

inline Rect rect_union(Rect a, Rect b) {
  if (a.empty()) return b;
  if (b.empty()) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

inline Rect rect_offset(Rect r, int dx, int dy) {
  return {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
}

// A colour reference as that era packs it: 0x00BBGGRR.
using ColorRef = uint32_t;
constexpr ColorRef rgb(int r, int g, int b) {
  return static_cast<ColorRef>((r & 255) | ((g & 255) << 8) | ((b & 255) << 16));
}
constexpr int color_r(ColorRef c) { return c & 255; }
constexpr int color_g(ColorRef c) { return (c >> 8) & 255; }
constexpr int color_b(ColorRef c) { return (c >> 16) & 255; }

// A 32-bit framebuffer; pixels are stored as 0x00RRGGBB, row by row.
struct Surface {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;

  Surface() = default;
  Surface(int w, int h, uint32_t fill = 0x00FFFFFF) { resize(w, h, fill); }

  void resize(int w, int h, uint32_t fill = 0x00FFFFFF) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    pixels.assign(static_cast<size_t>(width) * height, fill);
  }
  uint32_t* row(int y) { return pixels.data() + static_cast<size_t>(y) * width; }
  const uint32_t* row(int y) const { return pixels.data() + static_cast<size_t>(y) * width; }
  uint32_t at(int x, int y) const { return row(y)[x]; }
  Rect bounds() const { return {0, 0, width, height}; }
};

constexpr uint32_t pixel_from_color(ColorRef c) {
  return (static_cast<uint32_t>(color_r(c)) << 16) | (color_g(c) << 8) | color_b(c);
}
constexpr ColorRef color_from_pixel(uint32_t p) {
  return rgb((p >> 16) & 255, (p >> 8) & 255, p & 255);
}

}  // namespace plat
