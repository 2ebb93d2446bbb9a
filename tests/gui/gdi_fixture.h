// A plain surface with a context on it, for pixel tests of the drawing layer.
#pragma once

#include <gtest/gtest.h>

#include "platform/gdi.h"

namespace plat::test {

constexpr uint32_t kWhite = 0x00FFFFFF;
constexpr uint32_t kBlack = 0x00000000;

class GdiSurfaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    surface.resize(96, 64, kWhite);
    dc = gdi_dc_create_for_surface(&surface, {0, 0}, surface.bounds());
    ASSERT_NE(dc, 0u);
  }
  void TearDown() override {
    gdi_select_object(dc, gdi_stock_object(BLACK_PEN));
    gdi_select_object(dc, gdi_stock_object(WHITE_BRUSH));
    gdi_select_object(dc, gdi_stock_object(SYSTEM_FONT));
    EXPECT_TRUE(gdi_dc_delete(dc));
    for (uint32_t h : owned) EXPECT_TRUE(gdi_object_delete(h));
  }
  // Selects an object made for the test; it is deleted after the test.
  uint32_t use(uint32_t obj) {
    owned.push_back(obj);
    gdi_select_object(dc, obj);
    return obj;
  }
  uint32_t px(int x, int y) const { return surface.at(x, y); }
  // The bounding box of every pixel that is not `background`.
  Rect ink_box(uint32_t background = kWhite) const {
    Rect box{surface.width, surface.height, -1, -1};
    for (int y = 0; y < surface.height; ++y)
      for (int x = 0; x < surface.width; ++x)
        if (px(x, y) != background) {
          box.left = std::min(box.left, x), box.top = std::min(box.top, y);
          box.right = std::max(box.right, x + 1), box.bottom = std::max(box.bottom, y + 1);
        }
    return box.right < 0 ? Rect{} : box;
  }
  int count(uint32_t color) const {
    int n = 0;
    for (uint32_t p : surface.pixels) n += p == color;
    return n;
  }
  void noise() {
    uint32_t v = 12345;
    for (uint32_t& p : surface.pixels) {
      v = v * 1103515245 + 12345;
      p = (v >> 4) & 0x00FFFFFF;
    }
  }

  Surface surface;
  uint32_t dc = 0;
  std::vector<uint32_t> owned;
};

}  // namespace plat::test
