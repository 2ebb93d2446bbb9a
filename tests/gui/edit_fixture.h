// Edit control tests: the control fixture with measures of the system font
// (where characters land) and pixel counts.
#pragma once

#include <cstring>

#include "ctl_fixture.h"
#include "platform/edit.h"

namespace wintest {

class EditTest : public CtlTest {
 protected:
  static TextMetrics metrics(uint32_t font = 0) {
    uint32_t dc = gdi_dc_create_memory(0);
    gdi_select_object(dc, font ? font : gdi_stock_object(SYSTEM_FONT));
    TextMetrics tm;
    gdi_text_metrics(dc, &tm);
    gdi_dc_delete(dc);
    return tm;
  }
  static int line_height() { return metrics().height; }
  static int width_of(const char* s) {
    uint32_t dc = gdi_dc_create_memory(0);
    gdi_select_object(dc, gdi_stock_object(SYSTEM_FONT));
    int w = gdi_text_extent(dc, s, static_cast<int>(std::strlen(s))).cx;
    gdi_dc_delete(dc);
    return w;
  }
  // Pixels of one colour in a rectangle of a capture.
  static int count_px(const Surface& s, Rect r, uint32_t px) {
    int n = 0;
    for (int y = r.top; y < r.bottom; ++y)
      for (int x = r.left; x < r.right; ++x) n += s.at(x, y) == px;
    return n;
  }
  static uint32_t px(int color) { return pixel_from_color(gdi_sys_color(color)); }
};

}  // namespace wintest
