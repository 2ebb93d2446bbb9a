// Private to platform/gdi: the object records behind the handles, the
// handle tables, and the drawing context a primitive resolves once per call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gdi.h"
#include "platform/handles.h"
#include "platform/region.h"

namespace plat::gdi {

struct RealFont;  // fonts.h

// Every object knows whether it is a stock object (never deleted) and how many
// contexts hold it selected (it cannot be deleted while selected).
struct ObjectBase {
  bool stock = false;
  int selected = 0;
};

// The widest pen: the era's widths are 16-bit, and a figure's rows walk
// this far past the clip on each side.
constexpr int kMaxPenWidth = 32767;

struct Pen : ObjectBase {
  int style = PS_SOLID;
  int width = 1;
  ColorRef color = 0;
};

struct Brush : ObjectBase {
  bool hollow = false;
  ColorRef color = 0;
};

struct Font : ObjectBase {
  LogFont lf;
  RealFont* real = nullptr;  // realised lazily, owned by the font cache
};

struct Bitmap : ObjectBase {
  Surface surface;
  // A module's shared bitmap: many holders read it, so nothing draws on it.
  bool read_only = false;
};

struct Icon : ObjectBase {
  Surface image, mask;
};

struct Dc {
  Surface* target = nullptr;  // window surface; memory contexts use `bitmap`
  bool memory = false;
  Point origin;     // logical (0,0) in surface pixels
  Region base_clip;  // surface pixels, as created
  Region clip;       // surface pixels, base_clip narrowed
  Rect damage;       // surface pixels drawn on so far (a box)
  uint32_t pen = 0, brush = 0, font = 0, bitmap = 0;
  ColorRef text_color = 0;
  ColorRef bk_color = 0x00FFFFFF;
  int bk_mode = OPAQUE;
  int rop2 = R2_COPYPEN;
  int fill_mode = ALTERNATE;
  unsigned text_align = TA_LEFT | TA_TOP;
  Point pos;
  int style_pos = 0;  // where a styled pen is in its dash pattern
};

// Handles carry their kind in bits 24..27; bitmaps have no tag bits so that
// their handles stay below 0x8000.
constexpr unsigned kTagShift = 24;
constexpr uint32_t kTagPen = 1u << kTagShift;
constexpr uint32_t kTagBrush = 2u << kTagShift;
constexpr uint32_t kTagFont = 3u << kTagShift;
constexpr uint32_t kTagDc = 4u << kTagShift;
constexpr uint32_t kTagIcon = 5u << kTagShift;
constexpr uint32_t kTagModule = 6u << kTagShift;  // resources.cpp
constexpr uint32_t kTagMask = 0x7Fu << kTagShift;

template <typename T, uint32_t Tag>
class TaggedTable {
 public:
  uint32_t add(std::unique_ptr<T> obj) {
    uint32_t h = table_.add(std::move(obj));
    return h ? (h | Tag) : 0;
  }
  T* get(uint32_t h) const { return (h & kTagMask) == Tag ? table_.get(h & ~kTagMask) : nullptr; }
  std::unique_ptr<T> take(uint32_t h) {
    return (h & kTagMask) == Tag ? table_.take(h & ~kTagMask) : nullptr;
  }
  int live() const { return table_.live(); }

 private:
  HandleTable<T, 14, 10> table_;
};

struct Tables {
  SmallHandleTable<Bitmap> bitmaps;
  TaggedTable<Pen, kTagPen> pens;
  TaggedTable<Brush, kTagBrush> brushes;
  TaggedTable<Font, kTagFont> fonts;
  TaggedTable<Dc, kTagDc> dcs;
  TaggedTable<Icon, kTagIcon> icons;
  int stock[GDI_KIND_COUNT] = {};  // stock objects per kind, left out of live counts
};
Tables& tables();

// objects.cpp
ObjectBase* object_base(uint32_t h);
uint32_t stock_default_bitmap();  // the 1x1 bitmap of a fresh memory context
Font* font_get(uint32_t h);

// The state one primitive needs, resolved from a context once per call.
// Coordinates given to the rasteriser are logical; `ox`, `oy` turn them into
// surface pixels, and `clip` (surface pixels) is already inside the surface.
// A clip of several rectangles lists them in `parts`: a pixel is drawn when
// it is inside `clip` (their box, perhaps narrowed) and one of them. The
// one-rectangle clip has no parts, so the common case tests nothing more.
struct Ctx {
  Dc* dc = nullptr;
  uint32_t* pixels = nullptr;
  int stride = 0;
  int ox = 0, oy = 0;
  Rect clip;
  const Rect* parts = nullptr;
  int part_count = 0;
  Rect read_clip;  // the box reads see; drawing into a read-only bitmap has an empty clip
  int rop2 = R2_COPYPEN;
  // Pen.
  bool pen_null = true;
  int pen_style = PS_SOLID;
  int pen_width = 1;
  uint32_t pen_pixel = 0;
  // Brush.
  bool brush_null = true;
  uint32_t brush_pixel = 0;
  // Background.
  bool opaque = true;
  uint32_t bk_pixel = 0x00FFFFFF;
  uint32_t text_pixel = 0;
};
// False for a bad handle (nothing to draw on).
bool ctx_resolve(uint32_t dc, Ctx* out);

// Calls f(rect) for each part of the clip within `r` (surface pixels).
template <typename F>
void ctx_each_clip(const Ctx& c, Rect r, F&& f) {
  r = rect_intersect(r, c.clip);
  if (r.empty()) return;
  if (!c.parts) return f(r);
  for (int i = 0; i < c.part_count; ++i)
    if (Rect p = rect_intersect(r, c.parts[i]); !p.empty()) f(p);
}

inline bool ctx_clip_contains(const Ctx& c, Point p) {
  if (!c.clip.contains(p)) return false;
  if (!c.parts) return true;
  for (int i = 0; i < c.part_count; ++i)
    if (c.parts[i].contains(p)) return true;
  return false;
}

// Records that drawing may change pixels in `r` (logical coordinates): the
// window module shows the context's damage when it is released.
inline void ctx_touch(const Ctx& c, Rect logical) {
  ctx_each_clip(c, rect_offset(logical, c.ox, c.oy), [&](Rect r) { c.dc->damage = rect_union(c.dc->damage, r); });
}
Dc* dc_get(uint32_t dc);
Surface* dc_target(const Dc& d);

// The test hook (trace.cpp); a primitive tests it once and builds a record
// only while it is set.
inline std::function<void(const GdiTrace&)> trace_hook;
// A record of a call on `dc` with the context's colours filled in.
GdiTrace trace_record(GdiTraceKind kind, uint32_t dc, const Dc& d);

}  // namespace plat::gdi
