// Drawing objects behind their handles: pens, brushes, fonts, the stock
// objects and deletion. Bitmaps and icons are made in bitmaps.cpp.
#include <cstring>

#include <algorithm>

#include "platform/gdi/gdi_internal.h"

namespace plat {
namespace gdi {

// Holds the drawing objects in one table per kind and reaches them through handles whose tag bits
// name the table. gdi_object_kind checks that a handle is live, and object_base and deletion build
// on its answer. The public create calls run stock() first, so the stock objects are made before
// the caller's own and take the same handles in each run. Stock objects sit in the same tables,
// marked so that deletion spares them and live counts leave them out.
Tables& tables() {
  static Tables t;
  return t;
}

// A context handle gives null, since Dc has no ObjectBase; gdi_object_delete therefore refuses
// contexts.
ObjectBase* object_base(uint32_t h) {
  Tables& t = tables();
  switch (gdi_object_kind(h)) {
    case GDI_KIND_BITMAP: return t.bitmaps.get(h);
    case GDI_KIND_PEN: return t.pens.get(h);
    case GDI_KIND_BRUSH: return t.brushes.get(h);
    case GDI_KIND_FONT: return t.fonts.get(h);
    case GDI_KIND_ICON: return t.icons.get(h);
    default: return nullptr;
  }
}

Font* font_get(uint32_t h) { return tables().fonts.get(h); }

namespace {

// Out-of-range input is adjusted, not refused: an unknown style becomes solid and width 0 becomes
// 1. This and the other make_ helpers must not call stock(), because the StockTable constructor
// calls them while that static is still being built.
uint32_t make_pen(int style, int width, ColorRef color, bool stock) {
  auto p = std::make_unique<Pen>();
  p->style = (style >= PS_SOLID && style <= PS_INSIDEFRAME) ? style : PS_SOLID;
  p->width = std::clamp(width, 1, kMaxPenWidth);
  p->color = color & 0x00FFFFFF;
  p->stock = stock;
  return tables().pens.add(std::move(p));
}

uint32_t make_brush(bool hollow, ColorRef color, bool stock) {
  auto b = std::make_unique<Brush>();
  b->hollow = hollow;
  b->color = color & 0x00FFFFFF;
  b->stock = stock;
  return tables().brushes.add(std::move(b));
}

LogFont logfont(int height, int width, int weight, int pitch, const char* face) {
  LogFont lf;
  lf.height = height;
  lf.width = width;
  lf.weight = weight;
  lf.pitch_and_family = static_cast<uint8_t>(pitch);
  // Copies one byte less than the field holds, so a long name is cut and the last byte keeps its
  // initial value.
  std::strncpy(lf.face_name, face, sizeof lf.face_name - 1);
  return lf;
}

// The realised font stays null here; dc_real_font fills it in on first use, so creating a font
// opens no font file.
uint32_t make_font(const LogFont& lf, bool stock) {
  auto f = std::make_unique<Font>();
  f->lf = lf;
  f->stock = stock;
  return tables().fonts.add(std::move(f));
}

// The stock set, in the numbering of that system; the system font is the
// era's bold proportional face, the fixed one an 8x16 cell.
struct StockTable {
  // Indexed by stock number up to SYSTEM_FIXED_FONT. Numbers that the constructor does not fill
  // stay 0, which gdi_stock_object passes on as no object.
  uint32_t handles[17] = {};
  uint32_t default_bitmap = 0;
  StockTable() {
    Tables& t = tables();
    // The order of these calls decides which handle each object gets, so moving or inserting one
    // changes the handles of those after it in its table.
    handles[WHITE_BRUSH] = make_brush(false, rgb(255, 255, 255), true);
    handles[LTGRAY_BRUSH] = make_brush(false, rgb(192, 192, 192), true);
    handles[GRAY_BRUSH] = make_brush(false, rgb(128, 128, 128), true);
    handles[DKGRAY_BRUSH] = make_brush(false, rgb(64, 64, 64), true);
    handles[BLACK_BRUSH] = make_brush(false, rgb(0, 0, 0), true);
    handles[NULL_BRUSH] = make_brush(true, 0, true);
    handles[WHITE_PEN] = make_pen(PS_SOLID, 1, rgb(255, 255, 255), true);
    handles[BLACK_PEN] = make_pen(PS_SOLID, 1, rgb(0, 0, 0), true);
    handles[NULL_PEN] = make_pen(PS_NULL, 1, 0, true);
    handles[OEM_FIXED_FONT] = make_font(logfont(16, 8, FW_NORMAL, FIXED_PITCH, "Terminal"), true);
    handles[ANSI_FIXED_FONT] = make_font(logfont(13, 0, FW_NORMAL, FIXED_PITCH, "Courier"), true);
    handles[ANSI_VAR_FONT] = make_font(logfont(13, 0, FW_NORMAL, VARIABLE_PITCH, "Helv"), true);
    // The width of 7 makes realize look for the horizontal size whose 'x' comes nearest to 7
    // pixels; a width of 0, as in the two ANSI fonts, keeps the natural shape.
    handles[SYSTEM_FONT] = make_font(logfont(16, 7, FW_BOLD, VARIABLE_PITCH, "System"), true);
    // An alias for the same object, so it adds nothing to the font count below.
    handles[DEVICE_DEFAULT_FONT] = handles[SYSTEM_FONT];
    handles[SYSTEM_FIXED_FONT] = make_font(logfont(16, 8, FW_NORMAL, FIXED_PITCH, "Fixedsys"), true);
    auto bmp = std::make_unique<Bitmap>();
    bmp->surface.resize(1, 1, 0);
    bmp->stock = true;
    default_bitmap = t.bitmaps.add(std::move(bmp));
    // These must match the objects made above, because gdi_live_count subtracts them. A seventh
    // brush without a change here would show as one live brush when the program has made none.
    t.stock[GDI_KIND_BRUSH] = 6;
    t.stock[GDI_KIND_PEN] = 3;
    t.stock[GDI_KIND_FONT] = 5;
    t.stock[GDI_KIND_BITMAP] = 1;
  }
};

StockTable& stock() {
  static StockTable s;
  return s;
}

}  // namespace

uint32_t stock_default_bitmap() { return stock().default_bitmap; }

}  // namespace gdi

using namespace gdi;

uint32_t gdi_stock_object(int which) {
  // Guards the array index; SYSTEM_FIXED_FONT is the highest number held.
  if (which < 0 || which > SYSTEM_FIXED_FONT) return 0;
  return stock().handles[which];
}

int gdi_object_kind(uint32_t h) {
  Tables& t = tables();
  // The tag picks the table: 0x02000005 is looked up among the brushes. A handle without tag bits
  // can only be a bitmap.
  switch (h & kTagMask) {
    case 0: return t.bitmaps.valid(h) ? GDI_KIND_BITMAP : GDI_KIND_NONE;
    case kTagPen: return t.pens.get(h) ? GDI_KIND_PEN : GDI_KIND_NONE;
    case kTagBrush: return t.brushes.get(h) ? GDI_KIND_BRUSH : GDI_KIND_NONE;
    case kTagFont: return t.fonts.get(h) ? GDI_KIND_FONT : GDI_KIND_NONE;
    case kTagDc: return t.dcs.get(h) ? GDI_KIND_DC : GDI_KIND_NONE;
    case kTagIcon: return t.icons.get(h) ? GDI_KIND_ICON : GDI_KIND_NONE;
    default: return GDI_KIND_NONE;
  }
}

uint32_t gdi_pen_create(int style, int width, ColorRef color) {
  stock();  // stock handles come first, so they are the same in every run
  return make_pen(style, width, color, false);
}

uint32_t gdi_brush_create_solid(ColorRef color) {
  stock();
  return make_brush(false, color, false);
}

uint32_t gdi_font_create(const LogFont& lf) {
  stock();
  LogFont copy = lf;
  // family_of compares the name as a C string, so an unterminated one would be read past its end.
  copy.face_name[sizeof copy.face_name - 1] = 0;
  uint32_t h = make_font(copy, false);
  if (trace_hook) {
    GdiTrace t;
    t.kind = GdiTraceKind::kFontCreate;
    t.font = copy;
    t.handle = h;
    trace_hook(t);
  }
  return h;
}

bool gdi_object_delete(uint32_t h) {
  ObjectBase* o = object_base(h);
  if (!o) return false;
  // Tested before the selection count, so a stock object reports success even while selected.
  // Nothing is removed.
  if (o->stock) return true;  // harmless, as that system has it
  if (o->selected > 0) return false;
  Tables& t = tables();
  switch (gdi_object_kind(h)) {
    case GDI_KIND_BITMAP: return t.bitmaps.remove(h);
    case GDI_KIND_PEN: return t.pens.take(h) != nullptr;
    case GDI_KIND_BRUSH: return t.brushes.take(h) != nullptr;
    // Frees the record only. The realised font belongs to the cache and may be shared with other
    // fonts, so it stays.
    case GDI_KIND_FONT: return t.fonts.take(h) != nullptr;
    case GDI_KIND_ICON: return t.icons.take(h) != nullptr;
    default: return false;
  }
}

bool gdi_pen_info(uint32_t pen, int* style, int* width, ColorRef* color) {
  Pen* p = tables().pens.get(pen);
  if (!p) return false;
  if (style) *style = p->style;
  if (width) *width = p->width;
  if (color) *color = p->color;
  return true;
}

bool gdi_brush_color(uint32_t brush, ColorRef* color) {
  Brush* b = tables().brushes.get(brush);
  // A hollow brush has no colour to report, so it gives the same answer as a bad handle.
  if (!b || b->hollow) return false;
  if (color) *color = b->color;
  return true;
}

bool gdi_font_info(uint32_t font, LogFont* out) {
  Font* f = tables().fonts.get(font);
  if (!f) return false;
  // Gives back the description as asked for, not the realised size: a height of -1000 is still
  // -1000, though the font is realised at -256.
  if (out) *out = f->lf;
  return true;
}

int gdi_live_count(int kind) {
  // Without this the stock counts could still be zero and the objects not yet made.
  stock();
  Tables& t = tables();
  int n = 0;
  switch (kind) {
    case GDI_KIND_BITMAP: n = t.bitmaps.live(); break;
    case GDI_KIND_PEN: n = t.pens.live(); break;
    case GDI_KIND_BRUSH: n = t.brushes.live(); break;
    case GDI_KIND_FONT: n = t.fonts.live(); break;
    case GDI_KIND_DC: n = t.dcs.live(); break;
    case GDI_KIND_ICON: n = t.icons.live(); break;
    default: return 0;
  }
  // With the three stock pens and two created ones, 5 - 3 gives 2.
  return n - t.stock[kind];
}

}  // namespace plat
