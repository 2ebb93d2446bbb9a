// The strips' frame colours, shared by the generator and the tests.
#include "setup/pictures/pictures.h"

namespace {

struct Rgb {
  int r, g, b;
};

Rgb picture_base(int strip_id) {
  switch (strip_id) {
    case 201: return {40, 150, 60};   // install: green
    case 202: return {190, 50, 40};   // quit: red
    default: return {40, 90, 190};    // notes: blue
  }
}

Rgb picture_mix(Rgb a, Rgb b, int percent) {
  return {a.r + (b.r - a.r) * percent / 100, a.g + (b.g - a.g) * percent / 100, a.b + (b.b - a.b) * percent / 100};
}

}  // namespace

uint32_t picture_frame_colour(int strip_id, int frame) {
  Rgb base = picture_base(strip_id);
  Rgb c = base;
  switch (frame) {
    case 1: c = picture_mix(base, {0, 0, 0}, 40); break;          // pressed
    case 2: c = picture_mix(base, {255, 255, 255}, 40); break;    // focus
    case 3: c = picture_mix(base, {160, 160, 160}, 85); break;    // disabled
    case 4: c = picture_mix(base, {240, 210, 40}, 50); break;     // checked
    case 5: c = picture_mix(base, {255, 240, 150}, 70); break;    // checked, focus
    default: break;
  }
  return static_cast<uint32_t>(c.r << 16 | c.g << 8 | c.b);
}
