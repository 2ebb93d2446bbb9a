// GraphBar: the drawing of the current bar chart, which every GraphBar
// shares and the last GraphBar init made.
#include <cstring>
#include <string_view>

#include "core/errors.h"
#include "core/memory.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "gui/components/image.h"
#include "gui/draw/draw_module.h"
#include "gui/gui_state.h"

using namespace plat;

namespace {

constexpr int kChartDivisions = 4;

// The current chart; a method before any init gets an empty one.
BarChart& graphbar_chart() {
  std::unique_ptr<BarChart>& chart = draw_module().current_bar_chart;
  if (!chart) chart = std::make_unique<BarChart>("", kChartDivisions);
  return *chart;
}

// A String's characters to its first NUL, as the chart keeps them.
std::string_view graphbar_text(Value c, Value s) {
  if (!is_string(s)) error_signal(c, ErrorMessage[kErrNotString], s);
  return string_chars(s);
}

int16_t graphbar_value(Value c, Value v) {
  if (!is_small(v)) error_signal(c, ErrorMessage[kErrNotInteger], v);
  return static_cast<int16_t>(small(v));
}

// The title a GraphBar's name gives: a String's text, a symbol's name,
// nothing for nil.
std::string_view graphbar_name_title(Value c) {
  Value name = image_slot(c, kImageName);
  if (is_nil(name)) return {};
  if (is_symbol(name)) name = symbol_name(name);
  return graphbar_text(c, name);
}

Value graphbar_init(Value c) {
  // The previous chart goes: nothing refers to it any more.
  draw_module().current_bar_chart = std::make_unique<BarChart>(graphbar_name_title(c), kChartDivisions);
  return draw_init(c);
}

// The chart's box leaves an eighth of the right and bottom edges' positions
// on each side: measured from the window's origin, as programs lay it out.
Value graphbar_draw(Value c) {
  image_draw(c);
  image_absolute_rect(c);
  DrawScope scope = draw_begin(c);
  Rect r = draw_state().rect;
  int mx = r.right / 8, my = r.bottom / 8;
  graphbar_chart().barchart_draw(scope.dc(), mx, my, r.right - mx, r.bottom - my);
  return c;
}

Value graphbar_add_bar(Value c, Value value, Value label) {
  int16_t v = graphbar_value(c, value);
  graphbar_chart().barchart_add_bar(v, graphbar_text(c, label), draw_module().current_bar_color);
  image_invalidate_window(c);
  return c;
}

Value graphbar_bar_color(Value c, Value n) {
  draw_module().current_bar_color = draw_color(n);
  return c;
}

Value graphbar_get_max(Value) { return make_small(graphbar_chart().barchart_max_value()); }

Value graphbar_get_value(Value c, Value label) {
  return make_small(graphbar_chart().barchart_value_of(graphbar_text(c, label)));
}

Value graphbar_set_title(Value c, Value title) {
  graphbar_chart().barchart_set_title(graphbar_text(c, title));
  image_invalidate_window(c);
  return c;
}

Value graphbar_set_value(Value c, Value label, Value value) {
  int16_t v = graphbar_value(c, value);
  graphbar_chart().barchart_set_value(graphbar_text(c, label), v);
  object_send0(c, gui_sel().draw);
  return c;
}

Value graphbar_set_color(Value c, Value label, Value n) {
  std::string_view text = graphbar_text(c, label);
  draw_module().current_bar_color = draw_color(n);
  graphbar_chart().barchart_set_color(text, draw_module().current_bar_color);
  image_invalidate_window(c);
  return c;
}

constexpr NativeRow kGraphBarMethods[] = {
    NATIVE_ROW("init", kSubr1, graphbar_init),
    NATIVE_ROW("draw", kSubr1, graphbar_draw),
    NATIVE_ROW("addBar", kSubr3, graphbar_add_bar),
    NATIVE_ROW("barColor", kSubr2, graphbar_bar_color),
    NATIVE_ROW("getMax", kSubr1, graphbar_get_max),
    NATIVE_ROW("getValue", kSubr2, graphbar_get_value),
    NATIVE_ROW("setTitle", kSubr2, graphbar_set_title),
    NATIVE_ROW("setValue", kSubr3, graphbar_set_value),
    NATIVE_ROW("setColor", kSubr3, graphbar_set_color),
};

}  // namespace

std::span<const NativeRow> graphbar_methods() { return kGraphBarMethods; }
