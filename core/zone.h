// The object zone: bodies of symbols, procedures, closures and objects.
//
// A body is a header word (mark in the low byte, flag 1, signed 16-bit slot
// count in the high half), the owner's cell index, then the slots. The zone
// is cut in pages of 65536 bytes and no body crosses a page end: where the
// next body does not fit, a 255 in the mark byte ends the page.
#pragma once

#include <cstdint>

#include "core/memory.h"

inline constexpr uint32_t kZoneWords = 240000;     // W
inline constexpr uint32_t kPageWords = 65536 / 4;
inline constexpr int32_t kMaxSlots = 16381;        // keeps a body under 65536 bytes
inline constexpr uint8_t kEndMark = 255;

inline uint32_t body_header(uint8_t mark, uint8_t flag, int16_t count) {
  return mark | (static_cast<uint32_t>(flag) << 8) | (static_cast<uint32_t>(static_cast<uint16_t>(count)) << 16);
}
inline uint8_t header_mark(uint32_t h) { return static_cast<uint8_t>(h); }
inline int16_t header_count(uint32_t h) { return static_cast<int16_t>(h >> 16); }

// Body words in the zone. Valid only until the next allocation or call into
// Zub code: re-derive from the cell every time.
inline uint32_t* body(Value v) { return interp.zone + cell(v).w1; }
inline int16_t body_slot_count(Value v) { return header_count(body(v)[0]); }
inline Value slot(Value v, int k) { return Value{body(v)[2 + k]}; }
inline void slot_set(Value v, int k, Value x) {
  body(v)[2 + k] = x.bits;
  cell_stored(cell(v), 0);
}
inline unsigned char* body_bytes(Value v) { return reinterpret_cast<unsigned char*>(body(v) + 2); }

// The class of any value.
// Inline: every checked native call asks it of its receiver.
inline Value class_of(Value v) {
  if (is_nil(v)) return interp.class_NilObject;
  if (is_small(v)) return interp.class_Smallint;
  switch (cell_type(v)) {
    case kPair: return interp.class_List;
    case kFloat: return interp.class_Float;
    default: return Value{cell(v).w0};
  }
}

// Words of the zone still free: limit - top.
inline int64_t zone_free_words() { return static_cast<int64_t>(interp.zone_limit) - interp.zone_top; }

// Reserves a body of count slots and answers its word offset; may collect.
uint32_t object_zone_alloc(int32_t count);

// A new object cell (type 14) of the class, with count nil slots.
Value object_alloc(Value cls, int32_t count);

// A new object cell with a body like the source's, every slot shared.
Value object_copy(Value source);
