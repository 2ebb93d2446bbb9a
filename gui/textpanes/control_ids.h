// Stand-in for the shared control id counter until it lands.
#pragma once

#include <cstdint>

inline int control_id_next() {
  static uint16_t next = 100;
  return next++;
}
