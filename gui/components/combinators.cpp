// Row and Column: each child is placed as it is added, one after the other
// along the axis with the spacing after each, centred across it. The two
// share everything but the axis.
#include "core/classes.h"
#include "core/errors.h"
#include "core/memory.h"
#include "core/register.h"
#include "core/state.h"
#include "gui/components/component_texts.h"
#include "gui/components/components.h"
#include "gui/components/composite.h"
#include "gui/gui_state.h"
#include "gui/gui_state_internal.h"
#include "library/numbers/numbers.h"

namespace {

// Lays children out along one axis by means of a running offset, the container's insert slot.
// Adding an image places it at insert and moves insert past it; changing the spacing resets insert
// to 0 and replays the same steps over the existing children with moveTo. An Axis value says which
// slots play which part, and the thin row and column functions bind it for the method tables.
// Spacing can also be kept as a proportion of the container's size, from which proportionalize
// works it out again after a resize.
struct Axis {
  int along;        // the size the children follow each other by
  int across;       // the size they are centred in
  int position;     // the child's slot insert goes to
  int centred;      // the child's slot the centring goes to
  Value (*keep)(Value);  // the image proportion of the along size
};

// The position field also tells the two axes apart in combinator_relayout, where kImageLeft means
// a row.
constexpr Axis kRowAxis{kImageWidth, kImageHeight, kImageLeft, kImageTop, image_keep_width_proportion};
constexpr Axis kColumnAxis{kImageHeight, kImageWidth, kImageTop, kImageLeft, image_keep_height_proportion};

// Half the container's size less half the child's, each halved on its own.
int16_t combinator_centre(Value box, Value child, const Axis& a) {
  // Halving separately can differ by one from halving the difference: 100 and 51 give 50 - 25 =
  // 25, not 24. A child larger than the container gets a negative offset.
  return static_cast<int16_t>(image_geom(box, a.across) / 2 - image_geom(child, a.across) / 2);
}

// From 10, a child of 20 and a spacing of 5 put insert at 35. The spacing follows the last child
// too, so insert is where the next child starts, not where the content ends.
void combinator_advance(Value box, Value child, int from, const Axis& a) {
  image_geom_set(box, kCombinatorInsert,
                 from + image_geom(child, a.along) + image_geom(box, kCombinatorSpacing));
}

Value combinator_add_image(Value box, Value name, Value image, const Axis& a) {
  int ins = image_geom(box, kCombinatorInsert);
  // The position is written straight into the slots before composite_add_image, so the child is
  // already in place when it joins the container.
  image_geom_set(image, a.position, ins);
  image_geom_set(image, a.centred, combinator_centre(box, image, a));
  composite_add_image(box, name, image);
  combinator_advance(box, image, ins, a);
  return image;
}

// Starts from whatever insert holds, so the caller must set it to 0 first; otherwise the children
// are placed after the old end. Going oldest first repeats the order in which they were added.
void combinator_relayout(Value box, const Axis& a) {
  for (Value l = composite_children_oldest_first(box); is_pair(l); l = cdr(l)) {
    Value child = car(l);
    Value along = make_small(image_geom(box, kCombinatorInsert));
    Value across = make_small(combinator_centre(box, child, a));
    // moveTo takes the horizontal position first, so a column has to swap the two values.
    if (a.position == kImageLeft) {
      object_send2(child, gui_sel().moveTo, along, across);
    } else {
      object_send2(child, gui_sel().moveTo, across, along);
    }
    combinator_advance(box, child, image_geom(box, kCombinatorInsert), a);
  }
}

void combinator_check_spacing(Value box, Value s) {
  if (geom_s16(s) < 0) error_signal(box, comp_msg::kBadSpacing, s);
}

// With children 10 and 20 wide and a spacing of 5, a row puts them at 0 and 15 and leaves insert
// at 40. Without children, insert stays 0 for the first one added.
Value combinator_set_spacing(Value box, Value s, const Axis& a) {
  combinator_check_spacing(box, s);
  image_slot_set(box, kCombinatorSpacing, s);
  image_slot_set(box, kCombinatorInsert, make_small(0));
  if (is_pair(composite_entries(box))) combinator_relayout(box, a);
  return box;
}

// Size and spacing are read before the image's own proportion is recorded, so the ratio belongs to
// the values on entry. A spacing of 10 in a width of 200 is kept as a twentieth.
Value combinator_keep(Value box, const Axis& a) {
  Value size = image_slot(box, a.along);
  Value spacing = image_slot(box, kCombinatorSpacing);
  a.keep(box);
  image_slot_set(box, kCombinatorSpacingProportion, arith_div(spacing, size));
  return box;
}

Value combinator_be_proportional(Value box, const Axis& a) {
  image_be_proportional(box);
  return combinator_keep(box, a);
}

// The image is resized first, because the spacing is a share of the new size: a twentieth of 300
// gives 15. When no proportion was kept, the spacing and the children's places are left alone.
Value combinator_proportionalize(Value box, const Axis& a) {
  image_proportionalize(box);
  Value proportion = image_slot(box, kCombinatorSpacingProportion);
  if (is_nil(proportion)) return box;
  Value spacing = arith_mul(proportion, image_slot(box, a.along));
  // Rounded to a whole number, then passed through the normal setter, which checks it and lays the
  // children out again.
  return combinator_set_spacing(box, make_small(image_round(image_real(spacing))), a);
}

// A spacing set before init is kept once checked, and a missing one becomes 0, so both slots hold
// numbers before composite_init runs.
Value combinator_init(Value box) {
  image_slot_set(box, kCombinatorInsert, make_small(0));
  Value s = image_slot(box, kCombinatorSpacing);
  if (is_nil(s)) {
    image_slot_set(box, kCombinatorSpacing, make_small(0));
  } else {
    combinator_check_spacing(box, s);
  }
  return composite_init(box);
}

Value combinator_get_spacing(Value box) { return image_slot(box, kCombinatorSpacing); }

// Clears the spacing's proportion along with the image's; a later proportionalize then stops
// before touching the spacing.
Value combinator_forget_proportions(Value box) {
  image_forget_proportions(box);
  image_slot_set(box, kCombinatorSpacingProportion, nil);
  return box;
}

Value row_add_image(Value r, Value name, Value image) { return combinator_add_image(r, name, image, kRowAxis); }
Value row_be_proportional(Value r) { return combinator_be_proportional(r, kRowAxis); }
Value row_set_spacing(Value r, Value s) { return combinator_set_spacing(r, s, kRowAxis); }
Value row_keep_width_proportion(Value r) { return combinator_keep(r, kRowAxis); }
Value row_proportionalize(Value r) { return combinator_proportionalize(r, kRowAxis); }

Value column_add_image(Value c, Value name, Value image) {
  return combinator_add_image(c, name, image, kColumnAxis);
}
Value column_be_proportional(Value c) { return combinator_be_proportional(c, kColumnAxis); }
Value column_set_spacing(Value c, Value s) { return combinator_set_spacing(c, s, kColumnAxis); }
Value column_keep_height_proportion(Value c) { return combinator_keep(c, kColumnAxis); }
Value column_proportionalize(Value c) { return combinator_proportionalize(c, kColumnAxis); }

// Only methods that need no axis are shared here. Setting the spacing moves children, so Row and
// Column each supply their own.
constexpr NativeRow kCombinatorMethods[] = {
    NATIVE_ROW("init", kSubr1, combinator_init),
    NATIVE_ROW("getSpacing", kSubr1, combinator_get_spacing),
    NATIVE_ROW("forgetProportions", kSubr1, combinator_forget_proportions),
};

// The subr number counts the receiver: addImage takes the row, a name and an image, hence kSubr3.
constexpr NativeRow kRowMethods[] = {
    NATIVE_ROW("addImage", kSubr3, row_add_image),
    NATIVE_ROW("beProportional", kSubr1, row_be_proportional),
    NATIVE_ROW("setSpacing", kSubr2, row_set_spacing),
    NATIVE_ROW("keepWidthProportion", kSubr1, row_keep_width_proportion),
    NATIVE_ROW("proportionalize", kSubr1, row_proportionalize),
};

constexpr NativeRow kColumnMethods[] = {
    NATIVE_ROW("addImage", kSubr3, column_add_image),
    NATIVE_ROW("beProportional", kSubr1, column_be_proportional),
    NATIVE_ROW("setSpacing", kSubr2, column_set_spacing),
    NATIVE_ROW("keepHeightProportion", kSubr1, column_keep_height_proportion),
    NATIVE_ROW("proportionalize", kSubr1, column_proportionalize),
};

}  // namespace

// These do not reset insert; the rule given at combinator_relayout falls on their callers.
void row_relayout(Value r) { combinator_relayout(r, kRowAxis); }
void column_relayout(Value c) { combinator_relayout(c, kColumnAxis); }

// Needs class_Composite to exist already, and must itself run before row_register and
// column_register, which use class_Combinator as their parent.
void combinator_register() {
  GuiState& g = gui_state();
  component_class(&g.class_Combinator, "Combinator", g.class_Composite, {"spacing", "insert", "spacingProportion"});
  register_methods(g.class_Combinator, kCombinatorMethods);
}

void row_register() {
  GuiState& g = gui_state();
  register_methods(component_class(&g.class_Row, "Row", g.class_Combinator, {}), kRowMethods);
}

void column_register() {
  GuiState& g = gui_state();
  register_methods(component_class(&g.class_Column, "Column", g.class_Combinator, {}), kColumnMethods);
}
