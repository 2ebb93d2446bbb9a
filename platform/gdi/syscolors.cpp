// System colours with the defaults of that era's standard colour scheme, and
// one shared brush per colour for class backgrounds and controls.
#include "platform/gdi/gdi_internal.h"

namespace plat {
namespace gdi {
namespace {

struct SysColors {
  ColorRef colors[COLOR_COUNT] = {
      rgb(192, 192, 192),  // scroll bar
      rgb(192, 192, 192),  // desktop
      rgb(0, 0, 128),      // active caption
      rgb(255, 255, 255),  // inactive caption
      rgb(255, 255, 255),  // menu
      rgb(255, 255, 255),  // window
      rgb(0, 0, 0),        // window frame
      rgb(0, 0, 0),        // menu text
      rgb(0, 0, 0),        // window text
      rgb(255, 255, 255),  // caption text
      rgb(192, 192, 192),  // active border
      rgb(192, 192, 192),  // inactive border
      rgb(255, 255, 255),  // application workspace
      rgb(0, 0, 128),      // highlight
      rgb(255, 255, 255),  // highlighted text
      rgb(192, 192, 192),  // button face
      rgb(128, 128, 128),  // button shadow
      rgb(128, 128, 128),  // grey text
      rgb(0, 0, 0),        // button text
      rgb(0, 0, 0),        // inactive caption text
      rgb(255, 255, 255),  // button highlight
  };
  uint32_t brushes[COLOR_COUNT] = {};
};

SysColors& sys() {
  static SysColors s;
  return s;
}

}  // namespace
}  // namespace gdi

using namespace gdi;

ColorRef gdi_sys_color(int index) {
  if (index < 0 || index >= COLOR_COUNT) return 0;
  return sys().colors[index];
}

void gdi_set_sys_color(int index, ColorRef c) {
  if (index < 0 || index >= COLOR_COUNT) return;
  SysColors& s = sys();
  s.colors[index] = c & 0x00FFFFFF;
  if (Brush* b = tables().brushes.get(s.brushes[index])) b->color = s.colors[index];
}

uint32_t gdi_sys_color_brush(int index) {
  if (index < 0 || index >= COLOR_COUNT) return 0;
  SysColors& s = sys();
  if (!tables().brushes.get(s.brushes[index])) {
    s.brushes[index] = gdi_brush_create_solid(s.colors[index]);
    tables().brushes.get(s.brushes[index])->stock = true;
    ++tables().stock[GDI_KIND_BRUSH];
  }
  return s.brushes[index];
}

uint32_t gdi_background_brush(uint32_t brush_or_color_plus_one) {
  uint32_t v = brush_or_color_plus_one;
  if (v >= 1 && v <= COLOR_COUNT) return gdi_sys_color_brush(static_cast<int>(v) - 1);
  return tables().brushes.get(v) ? v : 0;
}

}  // namespace plat
