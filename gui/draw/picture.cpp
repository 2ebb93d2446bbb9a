// Picture loads its bitmap once, at init, and stretches it to its box at
// every draw; Icon looks its icon up at every draw, so a library loaded
// later can still supply it. Loaded pictures are shared by their module and
// never released.
#include <array>
#include <utility>

#include "core/errors.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/services.h"
#include "gui/components/components.h"
#include "gui/draw/draw.h"
#include "gui/draw/picture.h"
#include "gui/gui_state.h"
#include "platform/framework.h"
#include "platform/resources.h"
#include "platform/window.h"

using namespace plat;

namespace {

// The module opened for each loaded library (0: not a library of
// pictures, a module without resources), in load order.
struct PictureModule {
  Value class_Picture = nil, class_Icon = nil;
  std::array<uint32_t, kMaxLoadedLibraries> libraries{};
  int opened = 0;  // libraries[0 .. opened) are open
};

// Never destroyed at exit; a new interpreter's registration frees the last
// one's libraries.
PictureModule& picture_module() {
  static PictureModule* m = new PictureModule;
  return *m;
}

void picture_module_reset() {
  PictureModule& m = picture_module();
  for (int i = 0; i < m.opened; ++i)
    if (m.libraries[i]) res_module_free(m.libraries[i]);
  m = PictureModule{};
}

uint32_t picture_library(int i) {
  PictureModule& m = picture_module();
  while (m.opened <= i) {
    m.libraries[m.opened] = res_module_load_file(services_loaded_library(m.opened));
    ++m.opened;
  }
  return m.libraries[i];
}

uint32_t picture_find(uint32_t (*load)(uint32_t, const ResKey&), uint16_t n) {
  TModule* app = gui_application();
  uint32_t h = app && app->hInstance ? load(app->hInstance, n) : 0;
  for (int i = 0; !h && i < services_loaded_library_count(); ++i)
    if (uint32_t library = picture_library(i)) h = load(library, n);
  return h;
}

uint16_t picture_number(Value c) { return static_cast<uint16_t>(image_geom(c, kPictureId)); }

[[noreturn]] void picture_bad_id(Value c) { error_signal(c, picture_msg::kBadIdentifier, image_slot(c, kPictureId)); }

Value picture_init(Value c) {
  image_init(c);
  draw_find_window(c);
  uint32_t h = picture_find_bitmap(picture_number(c));
  if (!h) picture_bad_id(c);
  image_slot_set(c, kPictureData, make_small(static_cast<int16_t>(h)));
  return c;
}

// Where both draws go: the component's window and its box there.
struct PictureFrame {
  uint32_t hwnd;
  Rect box;
};

PictureFrame picture_frame(Value c) {
  image_draw(c);
  draw_find_window(c);
  uint32_t hwnd = draw_state().hwnd;  // the offsets' sends may draw
  image_absolute_rect(c);
  return {hwnd, draw_state().rect};
}

// The whole bitmap, stretched or shrunk to the component's box.
Value picture_draw(Value c) {
  auto [hwnd, r] = picture_frame(c);
  WindowDc window(hwnd);
  uint32_t b = static_cast<uint16_t>(image_geom(c, kPictureData));
  if (!b || gdi_object_kind(b) != GDI_KIND_BITMAP) picture_bad_id(c);
  uint32_t memory = gdi_dc_create_memory(window.dc());
  GdiSelection selected(memory, b);
  Extent size = gdi_bitmap_size(b);
  gdi_stretch_blt(window.dc(), r.left, r.top, image_geom(c, kImageWidth), image_geom(c, kImageHeight), memory, 0, 0,
                  size.cx, size.cy, SRCCOPY);
  selected.restore();
  gdi_dc_delete(memory);
  return c;
}

// Proportions that are set still apply.
Value icon_init(Value c) {
  image_geom_set(c, kImageWidth, ICON_SIZE);
  image_geom_set(c, kImageHeight, ICON_SIZE);
  return image_init(c);
}

Value icon_draw(Value c) {
  auto [hwnd, r] = picture_frame(c);
  WindowDc window(hwnd);
  uint32_t icon = picture_find_icon(picture_number(c));
  if (!icon) picture_bad_id(c);
  gdi_draw_icon(window.dc(), r.left, r.top, icon);
  return c;
}

// An icon keeps its place and size when its parent or window changes.
Value icon_resize(Value c, Value, Value) { return c; }
Value icon_proportionalize(Value c) { return c; }

constexpr NativeRow kPictureMethods[] = {
    NATIVE_ROW("init", kSubr1, picture_init),
    NATIVE_ROW("draw", kSubr1, picture_draw),
};

constexpr NativeRow kIconMethods[] = {
    NATIVE_ROW("init", kSubr1, icon_init),
    NATIVE_ROW("draw", kSubr1, icon_draw),
    NATIVE_ROW("resize", kSubr3, icon_resize),
    NATIVE_ROW("proportionalize", kSubr1, icon_proportionalize),
};

}  // namespace

uint32_t picture_find_bitmap(uint16_t n) { return picture_find(res_load_bitmap, n); }
uint32_t picture_find_icon(uint16_t n) { return picture_find(res_load_icon, n); }

void picture_register() {
  picture_module_reset();
  PictureModule& m = picture_module();
  Value picture = component_class(&m.class_Picture, "Picture", image_class(), {"pictureId", "pictureData"});
  register_methods(picture, kPictureMethods);
  register_methods(component_class(&m.class_Icon, "Icon", picture, {}), kIconMethods);
}
