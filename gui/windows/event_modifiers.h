// The modifier word that goes with every key message a Zub window or text
// pane sends: which of Shift, Ctrl, Alt and Caps Lock are on, and whether the
// left button is up, as of the message being handled.
#pragma once

#include <cstdint>

#include "core/value.h"

inline constexpr uint16_t kModShift = 0x0200;
inline constexpr uint16_t kModCtrl = 0x0100;
inline constexpr uint16_t kModAlt = 0x0800;
inline constexpr uint16_t kModCapsLock = 0x0400;
inline constexpr uint16_t kModButtonUp = 0x0080;  // the left button is NOT down

uint16_t event_modifiers();

// The word as Zub receives it.
inline Value event_modifiers_value(uint16_t word) { return make_small(static_cast<int16_t>(word)); }
