// ScrollBar: a native scroll bar control whose steps the component hears.
//
// Each line, page or thumb-position step of the native bar (the user's
// press, or a replayed one) takes the component's `incr` and `pageIncr` as
// its magnitudes, read at that step; then `delta` := new position - `value`,
// `value` := the new position, and when `action` is not nil it is called
// with (window, bar, position) and its answer kept as the scroll action's
// result. Thumb tracking, top, bottom and the end of a scroll reach neither.
// doClick replays the saved press, so the bar tracks (and repeats) inside
// it, and answers the last action's result, else the bar.
#pragma once

#include "core/value.h"
#include "gui/controls/control.h"

enum ScrollBarSlot : int {
  kScrollBarMin = kControlSlotCount,
  kScrollBarMax = kControlSlotCount + 1,
  kScrollBarIncr = kControlSlotCount + 2,
  kScrollBarPageIncr = kControlSlotCount + 3,
  kScrollBarValue = kControlSlotCount + 4,
  kScrollBarDelta = kControlSlotCount + 5,
  kScrollBarSlotCount = kControlSlotCount + 6,
};

// The class ScrollBar (nil before its registration).
Value scrollbar_class();

// The methods' bodies, for subclasses and components that hold bars.
// init: the defaults (range 1..100, line 1, page 10, position 1) go into
// nil slots, `delta` := 0; the bar is horizontal when height < width.
Value scrollbar_init(Value c);
Value scrollbar_do_click(Value c, Value x, Value y);
// max := n; the position comes down to n (to `min` when n < min, the range
// then empty, with no thumb).
Value scrollbar_set_control_max(Value c, Value n);
// image_resize, then the native bar follows; turned from one orientation to
// the other, it is replaced by a new one.
Value scrollbar_resize(Value c, Value dw, Value dh);
