// Pane, Composite and the layouts Row and Column (with their superclass
// Combinator): the inner nodes of the component tree. The bodies other
// component classes call without a send are here.
#pragma once

#include "core/safe_point.h"
#include "core/value.h"
#include "gui/components/image.h"

// Slots after Image's.
enum CompositeSlot : int {
  kCompositeImages = kImageSlotCount,  // a Dictionary of the children by name, newest first
  kCompositeDrawingRef = kImageSlotCount + 1,
  kCompositeSlotCount = kImageSlotCount + 2,
  kCombinatorSpacing = kCompositeSlotCount,
  kCombinatorInsert = kCompositeSlotCount + 1,
  kCombinatorSpacingProportion = kCompositeSlotCount + 2,
};

Value composite_class();

Value pane_init(Value c);       // image_init
Value composite_init(Value c);  // image_init
Value composite_add_image(Value c, Value name, Value image);
Value composite_update(Value c);
Value composite_dispose(Value c);
Value composite_dispatch_click(Value c, Value x, Value y);
Value composite_get_component(Value c, Value name);
Value composite_get_offset(Value c);

// The (name . child) entries of the children, newest first (nil for none),
// and a fresh list of the children in the order they were first added.
Value composite_entries(Value c);
Value composite_children_oldest_first(Value c);

// A walk of a composite's children, newest first, over the entries as they
// stand at its start; an entry that is no (name . child) pair is passed over.
// Zub code can make the list circular: the walk reaches the safe point every
// few thousand entries, so that even one that sends nothing can be stopped.
class CompositeWalk {
 public:
  explicit CompositeWalk(Value c) : rest_(composite_entries(c)) {}
  // The next child into *child; false at the end.
  bool next(Value* child);

 private:
  Value rest_;
  SafePointCounter steps_;
};

// Every child moved again from insert 0, in the order they were first added.
void row_relayout(Value r);
void column_relayout(Value c);
