// The drawing interface: device contexts, pens, brushes, fonts, bitmaps and
// icons, all named by small-integer handles, drawn by a software rasteriser
// onto 32-bit surfaces with the pixel rules of the 16-bit desktop system
// (lines leave out their end point, closed figures leave out their right and
// bottom edges). Numeric constants are that system's, so values stored by
// programs keep their meaning.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/region.h"
#include "platform/surface.h"

namespace plat {

struct Extent {
  int cx = 0, cy = 0;
  bool operator==(const Extent&) const = default;
};

// ---- Object kinds, for gdi_object_kind and the leak counters.
enum GdiKind : int {
  GDI_KIND_NONE = 0,
  GDI_KIND_BITMAP = 1,
  GDI_KIND_PEN = 2,
  GDI_KIND_BRUSH = 3,
  GDI_KIND_FONT = 4,
  GDI_KIND_DC = 5,
  GDI_KIND_ICON = 6,
  GDI_KIND_COUNT = 7
};

// ---- Stock objects.
enum : int {
  WHITE_BRUSH = 0,
  LTGRAY_BRUSH = 1,
  GRAY_BRUSH = 2,
  DKGRAY_BRUSH = 3,
  BLACK_BRUSH = 4,
  NULL_BRUSH = 5,
  HOLLOW_BRUSH = NULL_BRUSH,
  WHITE_PEN = 6,
  BLACK_PEN = 7,
  NULL_PEN = 8,
  OEM_FIXED_FONT = 10,
  ANSI_FIXED_FONT = 11,
  ANSI_VAR_FONT = 12,
  SYSTEM_FONT = 13,
  DEVICE_DEFAULT_FONT = 14,
  SYSTEM_FIXED_FONT = 16,
};

// ---- System colours.
enum : int {
  COLOR_SCROLLBAR = 0,
  COLOR_BACKGROUND = 1,
  COLOR_ACTIVECAPTION = 2,
  COLOR_INACTIVECAPTION = 3,
  COLOR_MENU = 4,
  COLOR_WINDOW = 5,
  COLOR_WINDOWFRAME = 6,
  COLOR_MENUTEXT = 7,
  COLOR_WINDOWTEXT = 8,
  COLOR_CAPTIONTEXT = 9,
  COLOR_ACTIVEBORDER = 10,
  COLOR_INACTIVEBORDER = 11,
  COLOR_APPWORKSPACE = 12,
  COLOR_HIGHLIGHT = 13,
  COLOR_HIGHLIGHTTEXT = 14,
  COLOR_BTNFACE = 15,
  COLOR_BTNSHADOW = 16,
  COLOR_GRAYTEXT = 17,
  COLOR_BTNTEXT = 18,
  COLOR_INACTIVECAPTIONTEXT = 19,
  COLOR_BTNHIGHLIGHT = 20,
  COLOR_COUNT = 21
};

// ---- Pens.
enum : int {
  PS_SOLID = 0,
  PS_DASH = 1,
  PS_DOT = 2,
  PS_DASHDOT = 3,
  PS_DASHDOTDOT = 4,
  PS_NULL = 5,
  PS_INSIDEFRAME = 6
};

// ---- Binary raster operations (pen or brush against the destination).
enum : int {
  R2_BLACK = 1,
  R2_NOTMERGEPEN = 2,
  R2_MASKNOTPEN = 3,
  R2_NOTCOPYPEN = 4,
  R2_MASKPENNOT = 5,
  R2_NOT = 6,
  R2_XORPEN = 7,
  R2_NOTMASKPEN = 8,
  R2_MASKPEN = 9,
  R2_NOTXORPEN = 10,
  R2_NOP = 11,
  R2_MERGENOTPEN = 12,
  R2_COPYPEN = 13,
  R2_MERGEPENNOT = 14,
  R2_MERGEPEN = 15,
  R2_WHITE = 16
};

// ---- Ternary raster operations of the block transfers (pattern, source,
// destination); the third byte is the truth table, indexed by P<<2|S<<1|D.
enum : uint32_t {
  SRCCOPY = 0x00CC0020,
  SRCPAINT = 0x00EE0086,
  SRCAND = 0x008800C6,
  SRCINVERT = 0x00660046,
  SRCERASE = 0x00440328,
  NOTSRCCOPY = 0x00330008,
  NOTSRCERASE = 0x001100A6,
  MERGECOPY = 0x00C000CA,
  MERGEPAINT = 0x00BB0226,
  PATCOPY = 0x00F00021,
  PATPAINT = 0x00FB0A09,
  PATINVERT = 0x005A0049,
  DSTINVERT = 0x00550009,
  BLACKNESS = 0x00000042,
  WHITENESS = 0x00FF0062
};

// ---- Background modes and polygon fill modes.
enum : int { TRANSPARENT = 1, OPAQUE = 2 };
enum : int { ALTERNATE = 1, WINDING = 2 };

// ---- Text alignment (TextOut).
enum : unsigned {
  TA_NOUPDATECP = 0,
  TA_UPDATECP = 1,
  TA_LEFT = 0,
  TA_RIGHT = 2,
  TA_CENTER = 6,
  TA_TOP = 0,
  TA_BOTTOM = 8,
  TA_BASELINE = 24
};

// ---- Formatted text (DrawText).
enum : unsigned {
  DT_TOP = 0x0000,
  DT_LEFT = 0x0000,
  DT_CENTER = 0x0001,
  DT_RIGHT = 0x0002,
  DT_VCENTER = 0x0004,
  DT_BOTTOM = 0x0008,
  DT_WORDBREAK = 0x0010,
  DT_SINGLELINE = 0x0020,
  DT_EXPANDTABS = 0x0040,
  DT_TABSTOP = 0x0080,
  DT_NOCLIP = 0x0100,
  DT_EXTERNALLEADING = 0x0200,
  DT_CALCRECT = 0x0400,
  DT_NOPREFIX = 0x0800
};

// ---- Font description and metrics.
enum : int { FW_DONTCARE = 0, FW_NORMAL = 400, FW_BOLD = 700 };
// Low bits of pitch_and_family.
enum : int { DEFAULT_PITCH = 0, FIXED_PITCH = 1, VARIABLE_PITCH = 2 };
enum : int {
  FF_DONTCARE = 0x00,
  FF_ROMAN = 0x10,
  FF_SWISS = 0x20,
  FF_MODERN = 0x30,
  FF_SCRIPT = 0x40,
  FF_DECORATIVE = 0x50
};

struct LogFont {
  int height = 0;  // > 0 cell height, < 0 character (em) height, 0 default
  int width = 0;   // average character width, 0 for the natural width
  int escapement = 0;
  int orientation = 0;
  int weight = 0;  // 0 or 400 normal, >= 600 bold
  uint8_t italic = 0;
  uint8_t underline = 0;
  uint8_t strike_out = 0;
  uint8_t char_set = 0;
  uint8_t out_precision = 0;
  uint8_t clip_precision = 0;
  uint8_t quality = 0;
  uint8_t pitch_and_family = 0;
  char face_name[32] = {};  // Windows ANSI bytes, NUL-terminated
};

struct TextMetrics {
  int height = 0, ascent = 0, descent = 0;
  int internal_leading = 0, external_leading = 0;
  int ave_char_width = 0, max_char_width = 0;
  int weight = 0, overhang = 0;
  uint8_t italic = 0, underlined = 0, struck_out = 0;
  uint8_t first_char = 0x20, last_char = 0xFF, default_char = 0x80, break_char = 0x20;
  // Bit 0 set means variable pitch, as that system's metrics record it.
  uint8_t pitch_and_family = 0;
  uint8_t char_set = 0;
};

// ---- Device contexts.
// A context drawing onto `target`, logical (0,0) at `origin` (surface
// pixels), everything clipped to `clip` (surface pixels). Fresh default state.
uint32_t gdi_dc_create_for_surface(Surface* target, Point origin, Rect clip);
// The same with a clip of several rectangles (a window under its siblings).
uint32_t gdi_dc_create_for_surface(Surface* target, Point origin, const Region& clip);
// A memory context holding a 1x1 bitmap until a bitmap is selected into it.
// `compatible_dc` may be 0.
uint32_t gdi_dc_create_memory(uint32_t compatible_dc);
// Deletes any context (window contexts are released through this too). The
// objects selected into it are deselected, not deleted.
bool gdi_dc_delete(uint32_t dc);
// Sets the clip to the creation clip intersected with `clip` (surface pixels);
// calling it again replaces the previous narrowing.
void gdi_dc_set_clip(uint32_t dc, Rect clip);
// Narrows the current clip by a rectangle in logical coordinates.
bool gdi_dc_intersect_clip(uint32_t dc, Rect logical);
// The bounding box of the current clip in logical coordinates (empty for a
// bad handle).
Rect gdi_dc_clip_box(uint32_t dc);
// The box of the surface pixels the context's drawing may have changed
// since it was made (within the clip of each call): what a window context
// gives the screen when it is released.
Rect gdi_dc_damage(uint32_t dc);
Point gdi_dc_origin(uint32_t dc);
bool gdi_dc_set_origin(uint32_t dc, Point origin);
// The surface a context draws on (for a memory context, its bitmap's).
Surface* gdi_dc_surface(uint32_t dc);

// Selecting a pen, brush, font or bitmap answers the object it replaces, or
// 0 when the handle is bad (bitmaps go only into memory contexts).
uint32_t gdi_select_object(uint32_t dc, uint32_t obj);
uint32_t gdi_current_object(uint32_t dc, int kind);

ColorRef gdi_set_text_color(uint32_t dc, ColorRef c);
ColorRef gdi_get_text_color(uint32_t dc);
ColorRef gdi_set_bk_color(uint32_t dc, ColorRef c);
ColorRef gdi_get_bk_color(uint32_t dc);
int gdi_set_bk_mode(uint32_t dc, int mode);
int gdi_get_bk_mode(uint32_t dc);
int gdi_set_rop2(uint32_t dc, int rop2);
int gdi_get_rop2(uint32_t dc);
int gdi_set_poly_fill_mode(uint32_t dc, int mode);
int gdi_get_poly_fill_mode(uint32_t dc);
unsigned gdi_set_text_align(uint32_t dc, unsigned align);
unsigned gdi_get_text_align(uint32_t dc);

// ---- Objects.
uint32_t gdi_pen_create(int style, int width, ColorRef color);
uint32_t gdi_brush_create_solid(ColorRef color);
uint32_t gdi_font_create(const LogFont& lf);
// Deletes a pen, brush, font, bitmap or icon; refuses a stale handle and an
// object still selected into a context. Stock objects, and the bitmaps and
// icons a resource module shares, are left alone (true).
bool gdi_object_delete(uint32_t obj);
uint32_t gdi_stock_object(int which);
int gdi_object_kind(uint32_t obj);
bool gdi_pen_info(uint32_t pen, int* style, int* width, ColorRef* color);
bool gdi_brush_color(uint32_t brush, ColorRef* color);  // false for a null brush
bool gdi_font_info(uint32_t font, LogFont* out);
// Live objects of one kind, stock objects and modules' shared ones not counted.
int gdi_live_count(int kind);

// Owns a pen, brush, font or bitmap: deleted when the owner goes out of
// scope, so no path out of a drawing leaks it. Select it out first (a
// GdiSelection declared after it does that).
class GdiObject {
 public:
  GdiObject() = default;
  explicit GdiObject(uint32_t h) : h_(h) {}
  ~GdiObject() { reset(); }
  GdiObject(GdiObject&& o) noexcept : h_(o.release()) {}
  GdiObject& operator=(GdiObject&& o) noexcept {
    if (this != &o) reset(o.release());
    return *this;
  }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  uint32_t get() const { return h_; }
  explicit operator bool() const { return h_ != 0; }
  uint32_t release() { return std::exchange(h_, 0u); }
  void reset(uint32_t h = 0) {
    if (h_) gdi_object_delete(h_);
    h_ = h;
  }

 private:
  uint32_t h_ = 0;
};

// Selects an object into a context for the owner's life and puts back the
// one it replaced at scope end.
class GdiSelection {
 public:
  GdiSelection() = default;
  GdiSelection(uint32_t dc, uint32_t obj) : dc_(dc), old_(obj ? gdi_select_object(dc, obj) : 0) {}
  ~GdiSelection() { restore(); }
  GdiSelection(GdiSelection&& o) noexcept : dc_(o.dc_), old_(std::exchange(o.old_, 0u)) {}
  GdiSelection& operator=(GdiSelection&& o) noexcept {
    if (this != &o) {
      restore();
      dc_ = o.dc_;
      old_ = std::exchange(o.old_, 0u);
    }
    return *this;
  }
  GdiSelection(const GdiSelection&) = delete;
  GdiSelection& operator=(const GdiSelection&) = delete;
  // The object the selection replaced (0 when it was refused).
  uint32_t replaced() const { return old_; }
  void restore() {
    if (old_) gdi_select_object(dc_, std::exchange(old_, 0u));
  }

 private:
  uint32_t dc_ = 0, old_ = 0;
};

// ---- System colours with the defaults of that era.
ColorRef gdi_sys_color(int index);
void gdi_set_sys_color(int index, ColorRef c);
// A shared brush of the colour (never deleted; follows gdi_set_sys_color).
uint32_t gdi_sys_color_brush(int index);
// A class background given as a brush handle or as system colour index + 1.
uint32_t gdi_background_brush(uint32_t brush_or_color_plus_one);

// ---- Lines and shapes (logical coordinates, current pen, brush and rop2).
Point gdi_move_to(uint32_t dc, int x, int y);  // answers the previous position
Point gdi_current_position(uint32_t dc);
bool gdi_line_to(uint32_t dc, int x, int y);
bool gdi_polyline(uint32_t dc, const Point* pts, int n);
bool gdi_rectangle(uint32_t dc, Rect r);
bool gdi_ellipse(uint32_t dc, Rect r);
bool gdi_round_rect(uint32_t dc, Rect r, int corner_w, int corner_h);
bool gdi_arc(uint32_t dc, Rect r, Point start, Point end);
bool gdi_chord(uint32_t dc, Rect r, Point start, Point end);
bool gdi_pie(uint32_t dc, Rect r, Point start, Point end);
bool gdi_polygon(uint32_t dc, const Point* pts, int n);
ColorRef gdi_set_pixel(uint32_t dc, int x, int y, ColorRef c);
ColorRef gdi_get_pixel(uint32_t dc, int x, int y);  // CLR_INVALID outside
constexpr ColorRef CLR_INVALID = 0xFFFFFFFF;

// ---- Rectangles with a brush (brush may be a handle or system colour + 1).
bool gdi_fill_rect(uint32_t dc, Rect r, uint32_t brush);
bool gdi_frame_rect(uint32_t dc, Rect r, uint32_t brush);
bool gdi_invert_rect(uint32_t dc, Rect r);
// The dotted focus frame: every other pixel inverted, so drawing it twice
// restores what was there.
bool gdi_draw_focus_rect(uint32_t dc, Rect r);
bool gdi_pat_blt(uint32_t dc, int x, int y, int w, int h, uint32_t rop);

// ---- Block transfers (src may be 0 for operations that ignore the source).
bool gdi_bit_blt(uint32_t dst, int x, int y, int w, int h, uint32_t src, int sx, int sy,
                 uint32_t rop);
bool gdi_stretch_blt(uint32_t dst, int x, int y, int w, int h, uint32_t src, int sx, int sy,
                     int sw, int sh, uint32_t rop);

// ---- Bitmaps (handles fit a signed 16-bit number).
// Both answer 0, never throw, past the surface limits (kMaxSurfaceSide,
// kMaxSurfacePixels) or when memory runs out; the bitmap starts black.
uint32_t gdi_bitmap_create(int width, int height);
uint32_t gdi_bitmap_create_compatible(uint32_t dc, int width, int height);
uint32_t gdi_bitmap_from_surface(const Surface& s);
Extent gdi_bitmap_size(uint32_t bmp);
Surface* gdi_bitmap_surface(uint32_t bmp);

// ---- Icons: an image and a mask (mask white = transparent, black = image).
constexpr int ICON_SIZE = 32;
uint32_t gdi_icon_create(const Surface& image, const Surface& mask);
Extent gdi_icon_size(uint32_t icon);
bool gdi_draw_icon(uint32_t dc, int x, int y, uint32_t icon);

// ---- Text (bytes of the Windows ANSI code page).
bool gdi_text_out(uint32_t dc, int x, int y, const char* text, int len);
Extent gdi_text_extent(uint32_t dc, const char* text, int len);
bool gdi_text_metrics(uint32_t dc, TextMetrics* out);
// widths[i] = advance of byte first+i, for first..last.
bool gdi_char_widths(uint32_t dc, unsigned first, unsigned last, int* widths);
// Answers the height of the text drawn (or measured, with DT_CALCRECT, which
// also adjusts *r and draws nothing); 0 on a bad handle.
int gdi_draw_text(uint32_t dc, const char* text, int len, Rect* r, unsigned format);

// ---- The test hook: what a drawing asked for, in the terms it asked, where
// pixels alone cannot tell (the font chosen, the DrawText format, a corner).
enum class GdiTraceKind { kTextOut, kDrawText, kFontCreate, kRoundRect, kPolygon, kArc, kChord, kPie, kBlit };
struct GdiTrace {
  GdiTraceKind kind = GdiTraceKind::kTextOut;
  uint32_t dc = 0;              // 0 for a font creation
  std::string text;             // text output and DrawText
  Point at;                     // TextOut's position
  Rect rect;                    // DrawText's rectangle, a figure's box, a blit's destination
  unsigned format = 0;          // DrawText's format, TextOut's alignment, a blit's raster operation
  std::vector<Point> points;    // polygon vertices; arc start, end; round corner (w, h); blit source (x, y), size
  LogFont font;                 // font creation
  uint32_t handle = 0;          // the font made; a blit's source context
  ColorRef text_color = 0, bk_color = 0;  // the context's colours
  int bk_mode = 0;
};
// Called with every traced call while set; an empty function turns it off.
void gdi_set_trace(std::function<void(const GdiTrace&)> hook);

// ---- PNG files (libpng).
bool png_write_surface(const Surface& s, const std::string& path);
bool png_read_surface(const std::string& path, Surface* out);
bool png_read_memory(const void* data, size_t size, Surface* out);
// The size in the header only: nothing is decoded.
bool png_size_memory(const void* data, size_t size, int* width, int* height);
// Keeps transparency: mask white where alpha is below 128.
bool png_read_memory_masked(const void* data, size_t size, Surface* image, Surface* mask);
// An empty mask gives an opaque RGB file; otherwise RGBA, clear where the mask is white.
bool png_encode(const Surface& image, const Surface& mask, std::vector<uint8_t>* out);

}  // namespace plat
