// The ids of the native controls of Zub components: one 16-bit counter per
// interpreter, from 100, shared by every kind of control (buttons, boxes,
// radio groups and their buttons, bars, lists, the panes' edit controls) and
// never reset, so no two controls of a session share an id.
#pragma once

#include <cstdint>

// The counter's value, which the caller's control takes; the counter moves on.
uint16_t control_id_next();
