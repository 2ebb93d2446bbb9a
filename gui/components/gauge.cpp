/*
 * Registers two component classes that hold a number, with the methods that set them up, read them
 * and change them. On init a gauge first joins its parent through image_init, then gets defaults
 * for the slots still nil. Setting the value checks only its type and stores it for the getter to
 * return unchanged.
 */
#include "gui/components/gauge.h"

#include "core/errors.h"
#include "core/memory.h"
#include "core/register.h"
#include "gui/components/components.h"
#include "gui/gui_state_internal.h"

namespace {

Value gauge_init(Value g) {
  image_init(g);
  const struct {
    int slot;
    int value;
  } kDefaults[] = {{kGaugeMin, 0}, {kGaugeMax, 100}, {kGaugeValue, 0}};
  // Slots already set are kept: a gauge given only a min of 20 ends up with min 20, max 100 and
  // value 0.
  for (const auto& d : kDefaults)
    if (is_nil(image_slot(g, d.slot))) image_slot_set(g, d.slot, make_small(d.value));
  return g;
}

Value gauge_get_value(Value g) { return image_slot(g, kGaugeValue); }

// Any number, whatever min and max say; nothing is redrawn.
Value gauge_set_value(Value g, Value v) {
  if (!is_small(v) && !is_float(v)) error_signal("setValue", kErrNotNumber, v);
  image_slot_set(g, kGaugeValue, v);
  return g;
}

constexpr NativeRow kGaugeInit[] = {NATIVE_ROW("init", kSubr1, gauge_init)};
constexpr NativeRow kGaugeMethods[] = {
    NATIVE_ROW("getValue", kSubr1, gauge_get_value),
    NATIVE_ROW("setValue", kSubr2, gauge_set_value),
    NATIVE_ROW("proportionalize", kSubr1, image_proportionalize),
};

}  // namespace

void gauge_register() {
  GuiState& g = gui_state();
  Value gauge = component_class(&g.class_Gauge, "Gauge", g.class_Image, {"ref", "min", "max", "title", "value"});
  Value simple = component_class(&g.class_SimpleGauge, "SimpleGauge", gauge, {});
  // init goes on both classes, while the other methods go on Gauge alone, the superclass of
  // SimpleGauge.
  register_methods(gauge, kGaugeInit);
  register_methods(simple, kGaugeInit);
  register_methods(gauge, kGaugeMethods);
}
