// The pictures zubw carries, drawn by `zubres gen`: each one a flat colour
// of its own with its number written on it, so that a picture shown on the
// screen tells which resource it is. Icons are a disc on a see-through ground.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/resources.h"
#include "platform/surface.h"

namespace plat {

struct ZubresPicture {
  uint16_t type = 0;  // RES_TYPE_BITMAP or RES_TYPE_ICON
  uint16_t id = 0;
  int width = 0, height = 0;
};

// Every picture that gen draws, in the order it writes them.
std::span<const ZubresPicture> zubres_pictures();
// The colour of a number: never white, black or one of the 16 drawing
// colours (each channel stays off 0, 128, 192 and 255).
ColorRef zubres_colour(uint16_t id);
// Draws one picture; the mask (white = see-through) is empty for a bitmap.
bool zubres_draw(const ZubresPicture& picture, Surface* image, Surface* mask);
// Every picture drawn and encoded.
bool zubres_generate(std::vector<ResPicture>* out);

// The generated library's bytes, compiled into zubw (zub_res_builtin).
extern const unsigned char kZubresBuiltin[];
extern const size_t kZubresBuiltinSize;

}  // namespace plat
