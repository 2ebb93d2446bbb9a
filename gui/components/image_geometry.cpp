// Image geometry: the checked slots, 16-bit sums, rounding, and the
// proportions that tie a component to its parent's size.
#include <cmath>
#include <cstdint>
#include <limits>

#include "core/classes.h"
#include "core/errors.h"
#include "core/gc.h"
#include "core/memory.h"
#include "core/zone.h"
#include "gui/components/component_texts.h"
#include "gui/components/image.h"
#include "gui/gui_state.h"
#include "library/numbers/numbers.h"

// Only an object whose body holds values has the slot: a String's body is bytes.
static bool image_has_slot(Value c, int k) {
  // The tests run left to right and stop at the first failure, so a type is read only from a cell
  // and slots are counted only in an object whose body holds values. k is checked against the
  // upper end alone: callers pass slot constants, which are not negative.
  return is_cell(c) && cell_type(c) == kObject && !gc_is_byte_vector_class(class_of(c)) && k < body_slot_count(c);
}

Value image_slot(Value c, int k) { return image_has_slot(c, k) ? slot(c, k) : nil; }

void image_slot_set(Value c, int k, Value v) {
  if (image_has_slot(c, k)) slot_set(c, k, v);
}

int16_t image_geom(Value c, int k) { return geom_s16(image_slot(c, k)); }

// Callers add in int, so a sum overflows only here, where the cast keeps the low 16 bits: 32767 +
// 1 is stored as -32768.
void image_geom_set(Value c, int k, int v) { image_slot_set(c, k, make_small(static_cast<int16_t>(v))); }

int16_t image_round(double x) {
  if (std::isnan(x)) return 0;
  // Both limits are tested before the conversion, because casting a double outside the int32_t
  // range is undefined behaviour.
  constexpr double kMin = std::numeric_limits<int32_t>::min(), kMax = std::numeric_limits<int32_t>::max();
  int32_t t;
  if (x <= kMin) {
    t = std::numeric_limits<int32_t>::min();
  } else if (x >= kMax) {
    t = std::numeric_limits<int32_t>::max();
  } else {
    t = static_cast<int32_t>(x);
    // For a negative x the difference is zero or negative, so only positive fractions round up:
    // 2.5 gives 3, -2.7 gives -2. The increment cannot overflow, since x is below the maximum
    // here.
    if (x - t >= 0.5f) ++t;
  }
  // A large result wraps instead of stopping at the 16-bit limit: 40000 becomes -25536, and the
  // saturated 2147483647 becomes -1.
  return static_cast<int16_t>(static_cast<uint16_t>(static_cast<uint32_t>(t)));
}

double image_real(Value v) { return is_number(v) ? number_value(v) : 0.0; }

Value image_ratio(Value a, Value b) {
  double x = image_real(a), y = image_real(b);
  // A zero divisor needs no test of its own: 5 / 0 is infinite and 0 / 0 is NaN, and both fail the
  // check for a finite quotient.
  return number_float_checked(x / y, x, y);
}

// Both values are stored as given, not narrowed like the sums of image_translate. One that is no
// small integer reads as 0 through image_geom, and image_keep signals an error for one that is no
// number.
Value image_move_to(Value c, Value x, Value y) {
  image_slot_set(c, kImageLeft, x);
  image_slot_set(c, kImageTop, y);
  image_invalidate_window(c);
  return c;
}

Value image_translate(Value c, Value dx, Value dy) {
  image_geom_set(c, kImageLeft, image_geom(c, kImageLeft) + geom_s16(dx));
  image_geom_set(c, kImageTop, image_geom(c, kImageTop) + geom_s16(dy));
  image_invalidate_window(c);
  return c;
}

// dw and dh are changes, not a new size, and nothing stops the result at zero: width 10 with dw
// -15 becomes -5.
Value image_resize(Value c, Value dw, Value dh) {
  image_geom_set(c, kImageWidth, image_geom(c, kImageWidth) + geom_s16(dw));
  image_geom_set(c, kImageHeight, image_geom(c, kImageHeight) + geom_s16(dh));
  image_invalidate_window(c);
  return c;
}

namespace {

// What a proportion is taken from: its own slot, the parent's dimension, and
// the texts of their failures.
struct Proportion {
  int proportion;
  int own;
  int parent_size;
  const char* parent_unset;
  const char* own_bad;
};

// In the order proportionalize applies them.
constexpr Proportion kTopP{kImageTopProportion, kImageTop, kImageHeight, comp_msg::kParentHeightUnset,
                           comp_msg::kBadTop};
constexpr Proportion kLeftP{kImageLeftProportion, kImageLeft, kImageWidth, comp_msg::kParentWidthUnset,
                            comp_msg::kBadLeft};
constexpr Proportion kWidthP{kImageWidthProportion, kImageWidth, kImageWidth, comp_msg::kParentWidthUnset,
                             comp_msg::kBadWidth};
constexpr Proportion kHeightP{kImageHeightProportion, kImageHeight, kImageHeight, comp_msg::kParentHeightUnset,
                              comp_msg::kBadHeight};

// Only nil is refused here. A partOf that is no object passes, then fails in image_parent_size,
// where its dimension reads as nil.
Value image_parent_for_proportions(Value c) {
  Value p = image_slot(c, kImagePartOf);
  if (is_nil(p)) error_signal(c, comp_msg::kProportionNoParent, nil);
  return p;
}

// The parent's dimension, a number, or the error of its unset size.
Value image_parent_size(Value c, Value p, const Proportion& r) {
  Value size = image_slot(p, r.parent_size);
  if (!is_number(size)) error_signal(c, r.parent_unset, p);
  return size;
}

void image_apply(Value c, Value p, const Proportion& r) {
  // Leaving before the parent's size is read lets a component without this proportion sit in a
  // parent whose size is unset.
  if (is_nil(image_slot(c, r.proportion))) return;
  Value size = image_parent_size(c, p, r);
  // The product uses Zub arithmetic, so the proportion may be an exact quotient from a wrapper or
  // a Float from image_keep. A proportion of 0.5 in a parent 101 wide gives 50.5, stored as 51.
  Value product = arith_mul(image_slot(c, r.proportion), size);
  image_geom_set(c, r.own, image_round(image_real(product)));
}

// own / parent size into the proportion's slot.
Value image_keep(Value c, const Proportion& r) {
  Value p = image_parent_for_proportions(c);
  Value size = image_parent_size(c, p, r);
  Value own = image_slot(c, r.own);
  if (!is_number(own)) error_signal(c, r.own_bad, nil);
  // Reached after both operands have proved to be numbers. Left 25 in a parent 200 wide records
  // 0.125, which image_apply later turns back into 25.
  image_slot_set(c, r.proportion, image_ratio(own, size));
  return c;
}

}  // namespace

Value image_proportionalize(Value c) {
  // The parent is required even when all four proportions are nil.
  Value p = image_parent_for_proportions(c);
  for (const Proportion* r : {&kTopP, &kLeftP, &kWidthP, &kHeightP}) image_apply(c, p, *r);
  return c;
}

Value image_be_proportional(Value c) {
  for (const Proportion* r : {&kLeftP, &kTopP, &kWidthP, &kHeightP}) image_keep(c, *r);
  return c;
}

Value image_keep_left_proportion(Value c) { return image_keep(c, kLeftP); }
Value image_keep_top_proportion(Value c) { return image_keep(c, kTopP); }
Value image_keep_width_proportion(Value c) { return image_keep(c, kWidthP); }
Value image_keep_height_proportion(Value c) { return image_keep(c, kHeightP); }

// Position and size stay as they are; image_apply then skips each nil proportion, so a resized
// parent no longer moves the component.
Value image_forget_proportions(Value c) {
  for (int k : {kImageLeftProportion, kImageTopProportion, kImageWidthProportion, kImageHeightProportion})
    image_slot_set(c, k, nil);
  return c;
}
