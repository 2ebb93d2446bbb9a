// What the bitmap module keeps per interpreter and what its classes share:
// the native image behind each bitmap component, the shared pens and
// brushes, and the bodies of Bitmap's methods that ScrolledBitmap and
// DrawPane reuse. Made fresh by bitmap_register, which every new
// interpreter runs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "core/value.h"
#include "gui/draw/bitmap.h"
#include "platform/gdi.h"

// One bitmap component's image: its memory context with the compatible
// bitmap selected, and the pen of its own while its pen width is not 1. The
// objects the context held when it was made go back into it before it is
// deleted, so nothing shared is ever deleted with it.
struct BitmapSurface {
  uint32_t dc = 0;
  plat::GdiObject bitmap;
  plat::GdiObject own_pen;
  uint32_t first_bitmap = 0, first_pen = 0, first_brush = 0;

  BitmapSurface() = default;
  BitmapSurface(const BitmapSurface&) = delete;
  BitmapSurface& operator=(const BitmapSurface&) = delete;
  ~BitmapSurface();
};

struct BitmapModule {
  Value class_Bitmap = nil, class_StdBitmap = nil, class_ScrolledBitmap = nil, class_DrawPane = nil;
  Value proc_vscroll = nil, proc_hscroll = nil;  // the scroll bars' actions
  // Every live image by its native table id.
  std::unordered_map<uint32_t, std::unique_ptr<BitmapSurface>> surfaces;
  std::array<plat::GdiObject, 16> brushes, pens;
};

BitmapModule& bitmap_module();
// Releases the last interpreter's images, then its shared objects (which
// the images may have had selected), and makes the 16 brushes, then the 16
// pens.
void bitmap_module_reset();

// A new image of w by h, white, compatible with the window's context, filed
// in the native table for the component b, its External in b's drawingRef.
// (b, "plus d'espace memoire pour creer le composant", nil) when the memory
// or the table has no room.
BitmapSurface& bitmap_surface_make(Value b, uint32_t hwnd, int w, int h);
// The image of a live bitmap component, or nullptr.
BitmapSurface* bitmap_surface_find(Value b);
// The same, or (b, "fenetre de dessin invalide", nil).
BitmapSurface& bitmap_surface_of(Value b);
// Deletes the image; false when b had none.
bool bitmap_surface_drop(Value b);

// Paints Rectangle(-1, -1, w + 2, h + 2) with what the context has selected.
void bitmap_paint_all(const BitmapSurface& s, int w, int h);

// The bodies the bitmap classes share.
void bitmap_common_start(Value b);  // colour defaults, then Image's init
Value bitmap_set_pen(Value b, Value color, Value width);
Value bitmap_set_brush_color(Value b, Value color);
Value bitmap_dispose(Value b);
// Copies the image from (sx, sy), the component's size, to its left and
// top in the window; then the frame when framed.
void bitmap_copy_to_window(Value b, int sx, int sy, bool framed);

// ScrolledBitmap under Bitmap, after the scroll bars' two actions.
void scrolled_bitmap_register(Value bitmap);
Value scrolled_bitmap_init(Value b);
Value scrolled_bitmap_draw(Value b);
