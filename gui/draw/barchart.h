// The bar chart every GraphBar draws: up to 50 bars, each a value, a label
// of at most 5 characters and a colour, under a title, on a scale of
// `divisions` grid intervals. Arithmetic is 32-bit, so no size or value
// wraps while the chart is laid out.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/gdi.h"

class BarChart {
 public:
  static constexpr int kMaxBars = 50;
  static constexpr int kLabelSize = 6;   // 5 characters and the NUL
  static constexpr int kTitleSize = 30;  // 29 characters and the NUL

  BarChart(std::string_view title, int divisions);
  virtual ~BarChart() = default;

  // The whole chart: title over the box, the scale, the bars.
  virtual void barchart_draw(uint32_t dc, int left, int top, int right, int bottom);
  // One bar, with the context's pen and brush.
  virtual void barchart_draw_bar(uint32_t dc, int left, int top, int right, int bottom);

  // 1 when the bar was added, 0 when the chart is full.
  int barchart_add_bar(int16_t value, std::string_view label, plat::ColorRef color);
  // The first bar of that label; bar 0 when none has it.
  int barchart_index_of(std::string_view label) const;
  int16_t barchart_value_of(std::string_view label) const;
  void barchart_set_value(std::string_view label, int16_t value);
  void barchart_set_color(std::string_view label, plat::ColorRef color);
  // The largest value, never below 1.
  int barchart_max_value() const;
  void barchart_draw_axes_and_bars(uint32_t dc, int left, int top, int right, int bottom);
  void barchart_set_title(std::string_view title);

  int16_t barValues[kMaxBars] = {};
  char barLabels[kMaxBars][kLabelSize] = {};
  plat::ColorRef barColors[kMaxBars] = {};
  char chartTitle[kTitleSize] = {};
  int divisions = 0;
  int scaleMax = 0;  // the top of the scale, set by each drawing
  int barCount = 0;
};
