// What the drawing module keeps per interpreter: its classes, the drawing
// state, the current bar chart and the colour of the next bar. Made fresh
// by draw_register, which every new interpreter runs.
#pragma once

#include <memory>
#include <span>

#include "core/register.h"
#include "core/value.h"
#include "gui/draw/barchart.h"
#include "gui/draw/draw.h"

struct DrawModule {
  Value class_Draw = nil, class_Rectangle = nil, class_Ellipse = nil, class_Line = nil, class_Polygon = nil,
        class_GraphBar = nil, class_Arc = nil, class_StringImage = nil;
  DrawState state;
  std::unique_ptr<BarChart> current_bar_chart;
  plat::ColorRef current_bar_color = 0;
};

DrawModule& draw_module();
void draw_module_reset();

// The methods of each class, in their registration order.
std::span<const NativeRow> draw_methods();
std::span<const NativeRow> rectangle_methods();
std::span<const NativeRow> ellipse_methods();
std::span<const NativeRow> line_methods();
std::span<const NativeRow> polygon_methods();
std::span<const NativeRow> graphbar_methods();
std::span<const NativeRow> arc_methods();
std::span<const NativeRow> stringimage_methods();
