// Gauge and SimpleGauge: a number between a minimum and a maximum that a
// program sets and reads; it paints nothing itself.
#pragma once

#include "gui/components/image.h"

// Slots after Image's.
enum GaugeSlot : int {
  kGaugeRef = kImageSlotCount,
  kGaugeMin,
  kGaugeMax,
  kGaugeTitle,
  kGaugeValue,
};

void gauge_register();
