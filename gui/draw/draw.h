// Drawings: components that paint themselves with the drawing interface at
// each draw, and the drawing operations the other component families share
// (the 16 colours, a component's window and absolute rectangle, the drawing
// scope that owns a drawing's pen, brush, font and context).
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/value.h"
#include "gui/components/image.h"
#include "platform/gdi.h"

// Slots of the drawing classes, after Image's.
enum DrawSlot : int {
  kDrawPenColor = kImageSlotCount,
  kDrawPenSize,
  kDrawBrushColor,
  kDrawFilled,
  kDrawRounded,
  kDrawSlotCount,
  kPolygonPoints = kDrawSlotCount,
  kGraphBarTitre = kDrawSlotCount,
  kArcXBegin = kDrawSlotCount,
  kArcYBegin,
  kArcXEnd,
  kArcYEnd,
  kArcClosed,
  kStringImageTitle = kDrawSlotCount,
  kStringImageFontName,
  kStringImageFontSize,
  kStringImageFontType,
  kStringImageFramed,
  kStringImageAligned,
};

// The colour numbers programs use, as the drawing interface takes them.
inline constexpr std::array<plat::ColorRef, 16> standard_colors = {
    plat::rgb(0, 0, 0),       plat::rgb(0, 0, 128),     plat::rgb(0, 128, 0),     plat::rgb(0, 128, 128),
    plat::rgb(128, 0, 0),     plat::rgb(128, 0, 128),   plat::rgb(128, 128, 0),   plat::rgb(128, 128, 128),
    plat::rgb(192, 192, 192), plat::rgb(0, 0, 255),     plat::rgb(0, 255, 0),     plat::rgb(0, 255, 255),
    plat::rgb(255, 0, 0),     plat::rgb(255, 0, 255),   plat::rgb(255, 255, 0),   plat::rgb(255, 255, 255),
};

// A colour number (the low 16 bits of a small integer, unsigned) as its
// colour; nil, anything else and a number past 15 are black.
int draw_color_number(Value v);
plat::ColorRef draw_color(Value v);

// The one drawing in progress: what the shared operations last found and
// made. Only the font description means anything between drawings: its
// weight, italic and underline carry over to the next text image.
struct DrawState {
  uint32_t hwnd = 0;
  plat::Rect rect;  // the component in its window's client coordinates
  uint32_t dc = 0;
  uint32_t pen = 0, brush = 0, font = 0;
  bool no_font = false;  // the text image drew in the context's own font
  plat::LogFont logfont;
};
DrawState& draw_state();

// The component's Window (its getWindow answer), its system window stored
// in the state; (Draw, "ce n'est pas une fenetre", the answer) when it is
// not a Window, (Draw, "fenetre morte", it) when that window is disposed.
Value draw_find_window(Value c);

// The offset of the component's parent space from its window's client
// origin: the getOffset answers of its ancestors below the window. Stores
// the component's client rectangle in the state.
struct DrawOffset {
  int16_t dx = 0, dy = 0;
};
DrawOffset image_absolute_rect(Value c);

// The memory context a parent lends the drawings inside it (a drawing pane's
// bitmap), or 0: the drawing takes its window's context. The bitmap module
// sets it.
using DrawParentDc = uint32_t (*)(Value parent);
void draw_set_parent_dc(DrawParentDc lookup);

// One drawing: its pen (penSize, penColor) and brush (brushColor) selected
// into its context, opaque background in the brush colour, text in the pen
// colour. Ending it (draw_end, also its destructor, so every way out of a
// drawing takes it) puts back what the drawing replaced, releases a window
// context and deletes what the drawing made.
class DrawScope {
 public:
  DrawScope(DrawScope&& o) noexcept;
  DrawScope& operator=(DrawScope&&) = delete;
  ~DrawScope() { draw_end(); }

  uint32_t dc() const { return dc_; }
  // A font of the drawing's own, selected until the end or delete_font.
  void select_font(plat::GdiObject font);
  void delete_font();
  void draw_end();

 private:
  friend DrawScope draw_begin(Value drawing);
  DrawScope() = default;

  uint32_t dc_ = 0;
  uint32_t window_ = 0;  // the window whose context was taken, 0 when borrowed
  plat::GdiObject pen_, brush_, font_;
  plat::GdiSelection pen_sel_, brush_sel_, font_sel_;
};

// Starts a drawing of the component (after image_draw and
// image_absolute_rect): finds its window, takes the context.
DrawScope draw_begin(Value drawing);

// A text image's font from fontName, fontSize and fontType, selected into
// the drawing; nil fontName clears fontSize and fontType and selects none.
// A fontName that is no String is (receiver, "ce n'est pas une chaine", it).
void stringimage_select_font(Value image, DrawScope& scope);
void stringimage_delete_font(DrawScope& scope);

// A point (x y) of two small integers; (who, "ce n'est pas une liste", it)
// when it is no list of two, (who, "ce n'est pas un entier", x or y).
plat::Point draw_point(Value who, Value point);
// A proper list of such points; (c, "ce n'est pas une liste", it) when it
// is no proper list.
std::vector<plat::Point> draw_points(Value c, Value list);

// Draw's init (defaults, Image's init, update), which every drawing's init
// ends with.
Value draw_init(Value c);

// Draw, Rectangle, Ellipse, Line, Polygon, GraphBar, Arc and StringImage.
void draw_register();
