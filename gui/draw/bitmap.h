// Bitmaps: components that own an off-screen image which Zub code draws
// into with explicit messages and which draw copies to the window; the
// scrolled kind shows part of a larger image beside its scroll bars, and a
// drawing pane lends one to the drawings inside it. Also the shared pens and
// brushes of the 16 colours.
#pragma once

#include <cstdint>

#include "core/value.h"
#include "gui/components/composite.h"
#include "gui/components/image.h"

// Slots after Image's (Bitmap and ScrolledBitmap) and after Composite's
// (DrawPane, whose drawingRef is Composite's).
enum BitmapSlot : int {
  kBitmapDrawingRef = kImageSlotCount,
  kBitmapFramed,
  kBitmapBrushColor,
  kBitmapPenSize,
  kBitmapPenColor,
  kBitmapSlotCount,
  kScrolledMaxWidth = kBitmapSlotCount,
  kScrolledMaxHeight,
  kScrolledXPosition,
  kScrolledYPosition,
  kDrawPaneMaxWidth = kCompositeSlotCount,
  kDrawPaneMaxHeight,
};

// The shared solid brush and pen (width 1) of a colour number; a number
// outside 0..15 takes entry 0 (black).
uint32_t bitmap_shared_brush(int color);
uint32_t bitmap_shared_pen(int color);

// The memory context of a live bitmap component (one whose drawingRef is
// its own live entry), else 0.
uint32_t bitmap_memory_dc(Value bitmap);

// The context a drawing pane lends its drawings: its ScrolledBitmap's, or 0
// when parent is no DrawPane or its bitmap is gone.
uint32_t drawpane_memory_dc(Value parent);

// The classes (nil before their registration).
Value bitmap_class();
Value scrolled_bitmap_class();
Value drawpane_class();

// The shared brushes and pens, Bitmap, StdBitmap, the two scroll actions and
// ScrolledBitmap.
void bitmap_register();
// DrawPane.
void drawpane_register();
