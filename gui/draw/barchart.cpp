// The bar chart's data and its drawing.
#include "gui/draw/barchart.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

using namespace plat;

namespace {

constexpr int kCharsetSymbol = 255;
constexpr int kRomanVariable = FF_ROMAN | VARIABLE_PITCH;  // 0x12
constexpr const char* kChartFace = "Roman";

GdiObject chart_font(int height, int width, int weight) {
  LogFont lf;
  lf.height = height;
  lf.width = width;
  lf.weight = weight;
  lf.char_set = kCharsetSymbol;
  lf.pitch_and_family = kRomanVariable;
  std::strncpy(lf.face_name, kChartFace, sizeof lf.face_name - 1);
  return GdiObject(gdi_font_create(lf));
}

void copy_cut(char* to, size_t size, std::string_view from) {
  // One byte stays back for the NUL, so size must be at least 1. With the label size of 6,
  // "January" is stored as "Janua".
  size_t n = std::min(from.size(), size - 1);
  // An empty view may carry a null pointer, which memcpy must not be given even for zero bytes.
  if (n) std::memcpy(to, from.data(), n);
  to[n] = 0;
}

void line(uint32_t dc, int x0, int y0, int x1, int y1) {
  gdi_move_to(dc, x0, y0);
  gdi_line_to(dc, x1, y1);
}

void text(uint32_t dc, int x, int y, const char* s) { gdi_text_out(dc, x, y, s, static_cast<int>(std::strlen(s))); }

}  // namespace

BarChart::BarChart(std::string_view title, int divisions) : divisions(divisions) {
  barchart_set_title(title);
}

void BarChart::barchart_set_title(std::string_view title) { copy_cut(chartTitle, sizeof chartTitle, title); }

int BarChart::barchart_add_bar(int16_t value, std::string_view label, ColorRef color) {
  if (barCount >= kMaxBars) return 0;
  barValues[barCount] = value;
  barColors[barCount] = color;
  copy_cut(barLabels[barCount], kLabelSize, label);
  ++barCount;
  return 1;
}

int BarChart::barchart_index_of(std::string_view label) const {
  for (int i = 0; i < barCount; ++i)
    if (label == barLabels[i]) return i;
  return 0;
}

// Searches by itself rather than through barchart_index_of, whose 0 for an unknown label would
// yield the first bar's value here.
int16_t BarChart::barchart_value_of(std::string_view label) const {
  for (int i = 0; i < barCount; ++i)
    if (label == barLabels[i]) return barValues[i];
  return 0;
}

void BarChart::barchart_set_value(std::string_view label, int16_t value) { barValues[barchart_index_of(label)] = value; }

void BarChart::barchart_set_color(std::string_view label, ColorRef color) {
  barColors[barchart_index_of(label)] = color;
}

int BarChart::barchart_max_value() const {
  // Starting from 1 keeps the scale positive for an empty chart or one whose values are all zero
  // or negative; the drawing divides by it.
  int m = 1;
  for (int i = 0; i < barCount; ++i) m = std::max<int>(m, barValues[i]);
  return m;
}

void BarChart::barchart_draw(uint32_t dc, int left, int top, int right, int bottom) {
  if (divisions <= 0) divisions = 1;  // no interval would divide by zero
  // The title's size follows the margin above the box: with top at 40 the font is 20 high.
  GdiObject title_font = chart_font(top / 2, top / 2, FW_BOLD);
  GdiSelection title_sel(dc, title_font.get());
  int length = static_cast<int>(std::strlen(chartTitle));
  // A title too wide for two thirds of the box is narrowed to fit it.
  if (length > 0 && gdi_text_extent(dc, chartTitle, length).cx > (2 * (right - left)) / 3) {
    // The average character width becomes the box width over the title length: 300 pixels and 25
    // characters give 12. The length test above also guards this division.
    GdiObject narrow = chart_font(top / 2, static_cast<int>(static_cast<unsigned>(right - left) / length), FW_BOLD);
    title_sel = GdiSelection();  // the first font out before it goes
    title_sel = GdiSelection(dc, narrow.get());
    // Hands the selected font to the outer variable, so it outlives this block and is still there
    // when the title is drawn.
    title_font = std::move(narrow);
  }
  gdi_set_text_align(dc, TA_CENTER | TA_BOTTOM);
  gdi_set_bk_color(dc, rgb(255, 255, 255));
  gdi_text_out(dc, (left + right) / 2, top - 2, chartTitle, length);
  // Rounded up to a multiple of divisions so that grid labels are whole numbers: a largest value
  // of 47 with 5 divisions gives 50, labelled in steps of 10.
  scaleMax = barchart_max_value();
  while (scaleMax % divisions != 0) ++scaleMax;
  barchart_draw_axes_and_bars(dc, left, top, right, bottom);
}

void BarChart::barchart_draw_axes_and_bars(uint32_t dc, int left, int top, int right, int bottom) {
  gdi_rectangle(dc, {left, top, right, bottom});
  if (barCount == 0) return;
  // Called on its own, before a drawing set the scale: a scale of one unit.
  if (divisions <= 0) divisions = 1;
  if (scaleMax < divisions) scaleMax = divisions;
  // For a box 200 high with 5 divisions, grid lines lie 40 apart and the labels' font is 6 high.
  int step = (bottom - top) / divisions;
  GdiObject scale_font = chart_font(step / 6, step / 6, FW_NORMAL);
  GdiSelection font_sel(dc, scale_font.get());
  GdiSelection white(dc, gdi_stock_object(WHITE_BRUSH));
  gdi_set_bk_color(dc, rgb(255, 255, 255));
  gdi_set_text_align(dc, TA_BASELINE | TA_RIGHT);
  int unit = scaleMax / divisions;
  // Measured once the scale font is selected, so the tick marks shrink and grow with the labels.
  int tick = gdi_text_extent(dc, "A", 1).cx / 6;
  char number[16];
  for (int i = 0; i < divisions; ++i) {
    int y = top + i * step;
    line(dc, left - tick, y, right, y);
    std::snprintf(number, sizeof number, "%d", (divisions - i) * unit);
    text(dc, left - 2 * tick, y, number);
  }
  // The loop stops one interval above zero, so the zero line and its label are drawn apart.
  line(dc, left - tick, bottom - 1, right, bottom - 1);
  text(dc, left - 2 * tick, top + divisions * step, "0");
  // Kept as a double because pixels per unit may be below 1. A height of 200 over a scale of 50
  // gives 4, so a value of 47 rises 188 pixels.
  double scale = static_cast<double>(bottom - top) / scaleMax;
  GdiSelection grey(dc, gdi_stock_object(LTGRAY_BRUSH));
  // One slot more than there are bars leaves a margin at both ends: 4 bars in 300 pixels are
  // centred at 60, 120, 180 and 240, each 30 wide.
  int slot = (right - left) / (barCount + 1);
  gdi_set_text_align(dc, TA_CENTER | TA_TOP);
  for (int j = 0; j < barCount; ++j) {
    int x = left + (j + 1) * slot;
    if (barLabels[j][0]) {
      line(dc, x, bottom, x, bottom + tick);
      text(dc, x, bottom + tick + 2, barLabels[j]);
    }
    int h = static_cast<int>(barValues[j] * scale);
    GdiObject brush(gdi_brush_create_solid(barColors[j]));
    // Declared after the brush, so it is destroyed first and the brush is out of the context
    // before being deleted.
    GdiSelection sel(dc, brush.get());
    // A virtual call, so a subclass can change a bar's shape while keeping this layout.
    barchart_draw_bar(dc, x - slot / 4, bottom - h, x + slot / 4, bottom);
  }
}

void BarChart::barchart_draw_bar(uint32_t dc, int left, int top, int right, int bottom) {
  gdi_rectangle(dc, {left, top, right, bottom});
}
