// The native images behind the bitmap components and the shared pens and
// brushes. A component holds the id of its image's native table entry,
// never a context: a stale or forged id finds nothing.
#include "core/errors.h"
#include "core/handles.h"
#include "gui/components/image.h"
#include "gui/draw/bitmap_module.h"
#include "gui/draw/draw.h"
#include "gui/native_objects.h"
#include "platform/window.h"

using namespace plat;

namespace {

int shared_index(int color) { return color >= 0 && color < 16 ? color : 0; }

}  // namespace

BitmapSurface::~BitmapSurface() {
  if (!dc) return;
  gdi_select_object(dc, first_pen);
  gdi_select_object(dc, first_brush);
  if (first_bitmap) gdi_select_object(dc, first_bitmap);
  gdi_dc_delete(dc);
}

// Never destroyed at exit, when the drawing interface may be gone already:
// a new interpreter's registration releases the last one's objects. Its
// place never changes, so the roots in it stay good.
BitmapModule& bitmap_module() {
  static BitmapModule* m = new BitmapModule;
  return *m;
}

void bitmap_module_reset() {
  BitmapModule& m = bitmap_module();
  m.surfaces.clear();
  m.class_Bitmap = m.class_StdBitmap = m.class_ScrolledBitmap = m.class_DrawPane = nil;
  m.proc_vscroll = m.proc_hscroll = nil;
  for (size_t k = 0; k < standard_colors.size(); ++k) m.brushes[k].reset(gdi_brush_create_solid(standard_colors[k]));
  for (size_t k = 0; k < standard_colors.size(); ++k) m.pens[k].reset(gdi_pen_create(PS_SOLID, 1, standard_colors[k]));
}

uint32_t bitmap_shared_brush(int color) { return bitmap_module().brushes[shared_index(color)].get(); }
uint32_t bitmap_shared_pen(int color) { return bitmap_module().pens[shared_index(color)].get(); }

BitmapSurface& bitmap_surface_make(Value b, uint32_t hwnd, int w, int h) {
  bitmap_surface_drop(b);  // an init run again starts a new image
  auto s = std::make_unique<BitmapSurface>();
  {
    WindowDc window(hwnd);
    s->dc = gdi_dc_create_memory(window.dc());
    s->bitmap.reset(gdi_bitmap_create_compatible(window.dc(), w, h));
  }
  if (s->dc && s->bitmap) {
    s->first_pen = gdi_current_object(s->dc, GDI_KIND_PEN);
    s->first_brush = gdi_current_object(s->dc, GDI_KIND_BRUSH);
    s->first_bitmap = gdi_select_object(s->dc, s->bitmap.get());
  }
  uint32_t id = s->first_bitmap ? native_object_add(kNativeBitmap, s.get(), b) : 0;
  if (!id) error_signal(b, ErrorMessage[kErrNoComponentMemory], nil);
  BitmapSurface& made = *s;
  bitmap_module().surfaces.emplace(id, std::move(s));
  Value external = nil;
  try {
    external = native_object_external(id);
  } catch (...) {  // no cell for it: the entry must not outlive its image
    native_object_remove(id);
    bitmap_module().surfaces.erase(id);
    throw;
  }
  image_slot_set(b, kBitmapDrawingRef, external);
  bitmap_paint_all(made, w, h);  // white inside the default pen's outline
  return made;
}

BitmapSurface* bitmap_surface_find(Value b) {
  return native_object_as<BitmapSurface>(image_slot(b, kBitmapDrawingRef), kNativeBitmap, b);
}

BitmapSurface& bitmap_surface_of(Value b) {
  BitmapSurface* s = bitmap_surface_find(b);
  if (!s) error_signal(b, ErrorMessage[kErrBadDrawWindow], nil);
  return *s;
}

bool bitmap_surface_drop(Value b) {
  if (!bitmap_surface_find(b)) return false;
  uint32_t id = handle_of(image_slot(b, kBitmapDrawingRef));
  native_object_remove(id);
  bitmap_module().surfaces.erase(id);
  return true;
}

uint32_t bitmap_memory_dc(Value bitmap) {
  BitmapSurface* s = bitmap_surface_find(bitmap);
  return s ? s->dc : 0;
}

void bitmap_paint_all(const BitmapSurface& s, int w, int h) {
  gdi_rectangle(s.dc, Rect{-1, -1, w + 2, h + 2});
}
