// Dragable components: selected by a click (eight black handles), moved by
// dragging their inside, resized by dragging a handle, with a dotted
// rubber band following the mouse until the button comes up. Centerer
// centres each child it gets; Wrapper grows to enclose its children and
// takes them over; Node is a wrapper drawing lines to the nodes it links to.
#pragma once

#include "core/value.h"
#include "gui/components/composite.h"
#include "gui/components/drag_state.h"

// Slots after Composite's.
enum DragableSlot : int {
  kDragableStatus = kCompositeSlotCount,  // 0/nil free, 1 selected, 2 moving, 3 resizing
  kDragableSlotCount = kCompositeSlotCount + 1,
  kNodeLinks = kDragableSlotCount,  // the nodes linked to, in linkTo order
};

enum DragStatus : int { kDragFree = 0, kDragSelected = 1, kDragMoving = 2, kDragResizing = 3 };

// Below this the rubber band never shrinks while a handle is dragged.
inline constexpr int kDragMinimumSize = 27;
inline constexpr int kDragHandleSize = 8;

DragState& drag_state();

// The band := the component's rectangle in its window's client coordinates.
void dragable_take_rect(Value c);
// The eight handle squares from the band.
void dragable_handle_rects();
// The squares recomputed and painted black on the component's window.
void dragable_draw_handles(Value c);
// The band as a dotted frame XORed onto the window: twice removes it.
void dragable_xor_frame(Value c);

// Dragable's init, update and the walk that sends proportionalize to each
// child, for the subclasses.
Value dragable_init(Value d);
Value dragable_update(Value d);

void dragable_register();
void centerer_register();
void wrapper_register();
void node_register();
