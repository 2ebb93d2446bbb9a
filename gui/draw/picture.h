// Picture and Icon: a numbered bitmap stretched to the component's box, and
// a numbered icon at its natural size, looked up in the program's module
// and then in the libraries loadlibrary took, in load order.
#pragma once

#include <cstdint>

#include "core/value.h"
#include "gui/components/image.h"

enum PictureSlot : int {
  kPictureId = kImageSlotCount,
  kPictureData,
};

namespace picture_msg {
inline constexpr const char* kBadIdentifier = "Identificateur invalide";
}

// The first module that has bitmap or icon n: the application's, then each
// loaded library's, opened on the first search that reaches it and kept to
// the end. 0 when none has it.
uint32_t picture_find_bitmap(uint16_t n);
uint32_t picture_find_icon(uint16_t n);

// Picture and Icon.
void picture_register();
