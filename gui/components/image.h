// Image: the root of every component class, with its geometry, its
// proportions to its parent and the parent protocol. The bodies of its
// methods are here for subclasses to call without a send.
#pragma once

#include <cstdint>

#include "core/value.h"

// Slots of an Image, after Object's name, instanceDaemons and descriptors.
enum ImageSlot : int {
  kImageName = 0,
  kImageLeft = 3,
  kImageTop = 4,
  kImageHeight = 5,
  kImageWidth = 6,
  kImageLeftProportion = 7,
  kImageTopProportion = 8,
  kImageHeightProportion = 9,
  kImageWidthProportion = 10,
  kImagePartOf = 11,
  kImageSlotCount = 12,
};

// A slot of a component, read and written checked: what is no object, or an
// object without the slot (Zub code can exchange bodies with become), reads
// nil and takes no store.
Value image_slot(Value c, int k);
void image_slot_set(Value c, int k, Value v);
// A geometry slot as a 16-bit integer (not a small integer: 0), and a
// 16-bit store.
int16_t image_geom(Value c, int k);
void image_geom_set(Value c, int k, int v);

// The class Image (nil before image_register).
Value image_class();

Value image_init(Value c);
Value image_proportionalize(Value c);
Value image_resize(Value c, Value dw, Value dh);
Value image_move_to(Value c, Value x, Value y);
Value image_translate(Value c, Value dx, Value dy);
Value image_dispose(Value c);
Value image_update(Value c);
Value image_draw(Value c);  // the pre-draw check
Value image_find(Value c, Value x, Value y);
Value image_get_center(Value c);
Value image_get_window(Value c);
Value image_get_component(Value c, Value name);
Value image_dispatch_click(Value c, Value x, Value y);

Value image_be_proportional(Value c);
Value image_keep_left_proportion(Value c);
Value image_keep_top_proportion(Value c);
Value image_keep_width_proportion(Value c);
Value image_keep_height_proportion(Value c);
Value image_forget_proportions(Value c);

// Repaints the whole client area of the component's window when it is a
// live Window; nothing otherwise.
void image_invalidate_window(Value c);

// A real to a 16-bit integer: truncated toward zero (saturated to 32 bits),
// plus one when the fraction reaches one half, then the low 16 bits; NaN
// gives 0.
int16_t image_round(double x);
// a / b as a new Float; a non-finite quotient is the floating-point error.
Value image_ratio(Value a, Value b);

// The number as a real (not a number: 0).
double image_real(Value v);

// Around a send that Zub data can repeat without bound (a partOf cycle, a
// composite inside itself): checks the native stack first, and its end
// keeps the send from being a tail call, which would loop forever instead
// of reaching the stack's limit.
class ImageNestedSend {
 public:
  explicit ImageNestedSend(Value who);
  ~ImageNestedSend();
  ImageNestedSend(const ImageNestedSend&) = delete;
  ImageNestedSend& operator=(const ImageNestedSend&) = delete;
};

// The sum of the origins (getOffset) the ancestors below the window give
// their children, 16-bit; a chain longer than kImageMaxAncestors is the
// invalid-parent error.
struct ImageOffset {
  int16_t dx = 0, dy = 0;
};
ImageOffset image_parent_offset(Value c);

// The ancestors getCenter climbs before it calls the parent chain invalid.
inline constexpr int kImageMaxAncestors = 4096;
