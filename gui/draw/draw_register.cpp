// The drawing classes and their methods, in their fixed order; a fresh
// interpreter gets a fresh drawing state with them.
#include "core/register.h"
#include "gui/components/components.h"
#include "gui/draw/draw_module.h"

namespace {

// Builds the drawing classes on top of the image class and gives each one its native methods. The
// module is reset first, because component_class is then handed the addresses of its class fields,
// and a later reset would put them back to nil. Draw comes next, since the seven other classes
// take it as their parent.
void draw_methods_register(Value cls, std::span<const NativeRow> rows) {
  for (const NativeRow& r : rows) register_method(cls, r);
}

}  // namespace

void draw_register() {
  draw_module_reset();
  DrawModule& m = draw_module();
  Value draw = component_class(&m.class_Draw, "Draw", image_class(),
                               {"penColor", "penSize", "brushColor", "filled", "rounded"});
  draw_methods_register(draw, draw_methods());
  // An empty list adds no field names to the five given to Draw, so a Rectangle, an Ellipse or a
  // Line is described by Draw's fields alone.
  draw_methods_register(component_class(&m.class_Rectangle, "Rectangle", draw, {}), rectangle_methods());
  draw_methods_register(component_class(&m.class_Ellipse, "Ellipse", draw, {}), ellipse_methods());
  draw_methods_register(component_class(&m.class_Line, "Line", draw, {}), line_methods());
  draw_methods_register(component_class(&m.class_Polygon, "Polygon", draw, {"points"}), polygon_methods());
  draw_methods_register(component_class(&m.class_GraphBar, "GraphBar", draw, {"titre"}), graphbar_methods());
  draw_methods_register(
      component_class(&m.class_Arc, "Arc", draw, {"xbegin", "ybegin", "xend", "yend", "closed"}), arc_methods());
  draw_methods_register(component_class(&m.class_StringImage, "StringImage", draw,
                                        {"title", "fontName", "fontSize", "fontType", "framed", "aligned"}),
                        stringimage_methods());
}
