// The one drag in progress: every dragable component of every window shares
// it, since one mouse drives them all.
#pragma once

#include <array>
#include <cstdint>

struct DragRect {
  int16_t left = 0, top = 0, right = 0, bottom = 0;
  bool contains(int x, int y) const { return x >= left && x < right && y >= top && y < bottom; }
};

struct DragState {
  DragRect drag;   // the rubber band, in the window's client coordinates
  DragRect saved;  // the band when the component was selected
  int16_t grab_x = 0, grab_y = 0;  // the mouse from the band's corner as the drag began
  int16_t handle = 0;              // 1 to 8: the handle being dragged
  std::array<DragRect, 8> handles;  // the squares of handles 1 to 8
};
