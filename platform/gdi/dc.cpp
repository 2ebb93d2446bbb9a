// Device contexts: where drawing goes (a window's surface or a memory
// bitmap), the clip, the selected objects and the drawing state.
#include "platform/gdi/gdi_internal.h"

namespace plat {
namespace gdi {
namespace {

// Counts the contexts an object is selected into; gdi_select_object reads the count to refuse a
// bitmap in use elsewhere. Each hold needs a matching release. A handle that object_base does not
// find is passed over.
void hold(uint32_t h) {
  if (ObjectBase* o = object_base(h)) ++o->selected;
}

void release(uint32_t h) {
  if (ObjectBase* o = object_base(h)) --o->selected;
}

// Takes ownership of the context and hands it to the table. The starting objects are held like
// selected ones, so that the releases in gdi_select_object and gdi_dc_delete balance.
uint32_t new_dc(std::unique_ptr<Dc> d) {
  d->pen = gdi_stock_object(BLACK_PEN);
  d->brush = gdi_stock_object(WHITE_BRUSH);
  d->font = gdi_stock_object(SYSTEM_FONT);
  hold(d->pen);
  hold(d->brush);
  hold(d->font);
  if (d->memory) {
    d->bitmap = stock_default_bitmap();
    hold(d->bitmap);
  }
  return tables().dcs.add(std::move(d));
}

// Null means the object cannot go into this context. That covers a bitmap in a window's context,
// which draws on a fixed surface.
uint32_t* swap_slot(Dc& d, int kind) {
  switch (kind) {
    case GDI_KIND_PEN: return &d.pen;
    case GDI_KIND_BRUSH: return &d.brush;
    case GDI_KIND_FONT: return &d.font;
    case GDI_KIND_BITMAP: return d.memory ? &d.bitmap : nullptr;
    default: return nullptr;
  }
}

}  // namespace

Dc* dc_get(uint32_t dc) { return tables().dcs.get(dc); }

// A memory context stores a bitmap handle and looks it up on each call, so a handle that no longer
// resolves gives null. A window's surface is a plain pointer and must outlive the context.
Surface* dc_target(const Dc& d) {
  if (!d.memory) return d.target;
  Bitmap* b = tables().bitmaps.get(d.bitmap);
  return b ? &b->surface : nullptr;
}

// Gathers what a drawing call needs into one snapshot. It points into the surface and the clip's
// parts, so neither may change while it is in use; resolve again after a selection or clip change.
// On failure *c is left as it was.
bool ctx_resolve(uint32_t dc, Ctx* c) {
  Tables& t = tables();
  Dc* d = dc_get(dc);
  if (!d) return false;
  Surface* s = dc_target(*d);
  if (!s || s->pixels.empty()) return false;
  c->dc = d;
  c->pixels = s->pixels.data();
  c->stride = s->width;
  c->ox = d->origin.x;
  c->oy = d->origin.y;
  // The clip may reach past the surface, so it is cut to the bounds before pixel addresses are
  // formed from it. The parts below are not cut, and have to be combined with this box.
  c->read_clip = rect_intersect(d->clip.box, s->bounds());
  c->parts = nullptr;
  c->part_count = 0;
  if (!region_is_rect(d->clip)) {
    c->parts = d->clip.more.data();
    c->part_count = static_cast<int>(d->clip.more.size());
  }
  Bitmap* b = d->memory ? t.bitmaps.get(d->bitmap) : nullptr;
  // A read-only bitmap gets an empty write clip: drawing on it succeeds and changes nothing, while
  // read_clip still lets its pixels be read.
  c->clip = b && b->read_only ? Rect{} : c->read_clip;
  c->rop2 = d->rop2;
  Pen* pen = t.pens.get(d->pen);
  // A pen handle that does not resolve acts as a null pen. The other pen fields then keep the
  // values *c came with, so pen_null has to be tested first.
  c->pen_null = !pen || pen->style == PS_NULL;
  if (pen) {
    c->pen_style = pen->style;
    c->pen_width = pen->width;
    c->pen_pixel = pixel_from_color(pen->color);
  }
  Brush* brush = t.brushes.get(d->brush);
  c->brush_null = !brush || brush->hollow;
  if (brush) c->brush_pixel = pixel_from_color(brush->color);
  c->opaque = d->bk_mode == OPAQUE;
  c->bk_pixel = pixel_from_color(d->bk_color);
  c->text_pixel = pixel_from_color(d->text_color);
  return true;
}

}  // namespace gdi

using namespace gdi;

uint32_t gdi_dc_create_for_surface(Surface* target, Point origin, Rect clip) {
  return gdi_dc_create_for_surface(target, origin, Region(rect_clamp(clip)));
}

// The surface is borrowed and is not freed with the context. The clip is in surface pixels, not
// moved by the origin.
uint32_t gdi_dc_create_for_surface(Surface* target, Point origin, const Region& clip) {
  if (!target) return 0;
  auto d = std::make_unique<Dc>();
  d->target = target;
  d->origin = point_clamp(origin);
  d->base_clip = clip;
  // Intersecting with the clamped box trims the region's parts together with its box. The result
  // is the outer limit that gdi_dc_set_clip goes back to.
  region_intersect(&d->base_clip, rect_clamp(clip.box));
  d->clip = d->base_clip;
  return new_dc(std::move(d));
}

// The other context is checked for validity and nothing is taken from it; zero is accepted.
uint32_t gdi_dc_create_memory(uint32_t compatible_dc) {
  if (compatible_dc && !dc_get(compatible_dc)) return 0;
  auto d = std::make_unique<Dc>();
  d->memory = true;
  // The clip starts as one pixel, and selecting a bitmap replaces it with that bitmap's bounds.
  d->base_clip = d->clip = Region({0, 0, 1, 1});
  return new_dc(std::move(d));
}

// Taking the context out of the table first makes the handle invalid; a second delete answers
// false and releases nothing twice.
bool gdi_dc_delete(uint32_t dc) {
  std::unique_ptr<Dc> d = tables().dcs.take(dc);
  if (!d) return false;
  release(d->pen);
  release(d->brush);
  release(d->font);
  release(d->bitmap);
  return true;
}

void gdi_dc_set_clip(uint32_t dc, Rect clip) {
  Dc* d = dc_get(dc);
  if (!d) return;
  // Starting from base_clip lets a new clip be wider than the last one, though not wider than the
  // context was given. The rectangle is in surface pixels.
  d->clip = d->base_clip;
  region_intersect(&d->clip, rect_clamp(clip));
}

bool gdi_dc_intersect_clip(uint32_t dc, Rect logical) {
  Dc* d = dc_get(dc);
  if (!d) return false;
  // Narrows the current clip, and takes logical coordinates: with an origin of 5, columns 0 to 10
  // become 5 to 15.
  region_intersect(&d->clip, rect_offset(rect_clamp(logical), d->origin.x, d->origin.y));
  return true;
}

// The box of the parts inside the surface, which may have shrunk since.
Rect gdi_dc_clip_box(uint32_t dc) {
  Dc* d = dc_get(dc);
  if (!d) return {};
  Surface* s = dc_target(*d);
  if (!s) return {};
  // Works on a copy, so that asking for the box does not narrow the context's own clip.
  Region g = d->clip;
  region_intersect(&g, s->bounds());
  return region_empty(g) ? Rect{} : rect_offset(g.box, -d->origin.x, -d->origin.y);
}

Rect gdi_dc_damage(uint32_t dc) {
  Dc* d = dc_get(dc);
  return d ? d->damage : Rect{};
}

Point gdi_dc_origin(uint32_t dc) {
  Dc* d = dc_get(dc);
  return d ? d->origin : Point{};
}

bool gdi_dc_set_origin(uint32_t dc, Point origin) {
  Dc* d = dc_get(dc);
  if (!d) return false;
  // The clip stays where it is on the surface; its logical coordinates shift instead.
  d->origin = point_clamp(origin);
  return true;
}

Surface* gdi_dc_surface(uint32_t dc) {
  Dc* d = dc_get(dc);
  return d ? dc_target(*d) : nullptr;
}

// Puts an object in the slot for its kind and answers the handle it replaces, which the caller can
// select again later. Zero means refusal, and the context is then unchanged.
uint32_t gdi_select_object(uint32_t dc, uint32_t obj) {
  Dc* d = dc_get(dc);
  if (!d) return 0;
  int kind = gdi_object_kind(obj);
  uint32_t* slot = swap_slot(*d, kind);
  if (!slot) return 0;
  if (kind == GDI_KIND_BITMAP) {
    Bitmap* b = tables().bitmaps.get(obj);
    // A bitmap can be in one memory context at a time.
    if (b->selected > 0 && obj != *slot && !b->stock) return 0;
    // Selecting a bitmap drops any clip set before, even when the same bitmap is selected again.
    d->base_clip = d->clip = Region(b->surface.bounds());
  }
  uint32_t old = *slot;
  // Holding before releasing keeps the count above zero when the object is already selected: it
  // goes from 1 to 2 and back to 1.
  hold(obj);
  release(old);
  *slot = obj;
  return old;
}

uint32_t gdi_current_object(uint32_t dc, int kind) {
  Dc* d = dc_get(dc);
  if (!d) return 0;
  uint32_t* slot = swap_slot(*d, kind);
  return slot ? *slot : 0;
}

// Setters answer the previous value; with a bad handle they answer 0.
#define GDI_DC_ACCESSORS(type, field, set_name, get_name) \
  type set_name(uint32_t dc, type v) {                    \
    Dc* d = dc_get(dc);                                   \
    if (!d) return 0;                                     \
    type old = d->field;                                  \
    d->field = v;                                         \
    return old;                                           \
  }                                                       \
  type get_name(uint32_t dc) {                            \
    Dc* d = dc_get(dc);                                   \
    return d ? d->field : 0;                              \
  }

// These store any value unchecked. A zero answer does not prove failure, since the previous value
// may be 0, as with black text.
GDI_DC_ACCESSORS(ColorRef, text_color, gdi_set_text_color, gdi_get_text_color)
GDI_DC_ACCESSORS(ColorRef, bk_color, gdi_set_bk_color, gdi_get_bk_color)
GDI_DC_ACCESSORS(unsigned, text_align, gdi_set_text_align, gdi_get_text_align)

int gdi_set_bk_mode(uint32_t dc, int mode) {
  Dc* d = dc_get(dc);
  // Both modes are nonzero, so here a zero answer does mean refusal.
  if (!d || (mode != OPAQUE && mode != TRANSPARENT)) return 0;
  int old = d->bk_mode;
  d->bk_mode = mode;
  return old;
}
int gdi_get_bk_mode(uint32_t dc) {
  Dc* d = dc_get(dc);
  return d ? d->bk_mode : 0;
}

int gdi_set_rop2(uint32_t dc, int rop2) {
  Dc* d = dc_get(dc);
  // The sixteen operations are numbered without gaps from R2_BLACK to R2_WHITE, so a range test is
  // enough. ctx_resolve passes the new value to the next drawing call.
  if (!d || rop2 < R2_BLACK || rop2 > R2_WHITE) return 0;
  int old = d->rop2;
  d->rop2 = rop2;
  return old;
}
int gdi_get_rop2(uint32_t dc) {
  Dc* d = dc_get(dc);
  return d ? d->rop2 : 0;
}

int gdi_set_poly_fill_mode(uint32_t dc, int mode) {
  Dc* d = dc_get(dc);
  // An unknown mode leaves the old one in force.
  if (!d || (mode != ALTERNATE && mode != WINDING)) return 0;
  int old = d->fill_mode;
  d->fill_mode = mode;
  return old;
}
int gdi_get_poly_fill_mode(uint32_t dc) {
  Dc* d = dc_get(dc);
  return d ? d->fill_mode : 0;
}

}  // namespace plat
