// Geometry and pixel storage shared by the window tree and the rasteriser.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace plat {

struct Point {
  int x = 0, y = 0;
  bool operator==(const Point&) const = default;
};

// The limits every size and coordinate is held to where it enters the
// window and drawing interfaces. The era's coordinates are 16-bit, so the
// coordinate limit changes nothing a program could see there; it keeps
// every sum of a few coordinates inside an int and every walk along a line
// short. A bitmap or framebuffer past the size limits is refused.
inline constexpr int kCoordLimit = 1 << 20;
inline constexpr int kMaxSurfaceSide = 8192;
inline constexpr int64_t kMaxSurfacePixels = int64_t{4096} * 4096;

inline int coord_clamp(int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -kCoordLimit, kCoordLimit)); }
inline int int_saturate(int64_t v) {
  return static_cast<int>(std::clamp<int64_t>(v, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
inline bool surface_size_allowed(int64_t w, int64_t h) {
  return w <= kMaxSurfaceSide && h <= kMaxSurfaceSide && w * h <= kMaxSurfacePixels;
}

// Right and bottom are exclusive, as everywhere in the drawing interface.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  int width() const { return int_saturate(int64_t{right} - left); }
  int height() const { return int_saturate(int64_t{bottom} - top); }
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
  return {int_saturate(int64_t{r.left} + dx), int_saturate(int64_t{r.top} + dy), int_saturate(int64_t{r.right} + dx),
          int_saturate(int64_t{r.bottom} + dy)};
}

inline Point point_clamp(Point p) { return {coord_clamp(p.x), coord_clamp(p.y)}; }
inline Rect rect_clamp(Rect r) {
  return {coord_clamp(r.left), coord_clamp(r.top), coord_clamp(r.right), coord_clamp(r.bottom)};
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

  // A size past the limits gives an empty surface: callers refuse it first.
  void resize(int w, int h, uint32_t fill = 0x00FFFFFF) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    if (!surface_size_allowed(width, height)) width = height = 0;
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
