// Raster operations on 0x00RRGGBB pixels. The binary operations combine a
// pen or brush colour P with the destination D; their number minus one is a
// truth table indexed by P<<1|D. The ternary ones add a source S; their third
// byte is a truth table indexed by P<<2|S<<1|D. Both work bitwise, so every
// channel follows the same table.
#pragma once

#include <cstdint>

namespace plat::gdi {

constexpr uint32_t kPixelMask = 0x00FFFFFF;

inline uint32_t rop2_apply(uint32_t p, uint32_t d, int rop2) {
  unsigned t = static_cast<unsigned>(rop2 - 1) & 15;
  uint32_t r = 0;
  if (t & 1) r |= ~p & ~d;
  if (t & 2) r |= ~p & d;
  if (t & 4) r |= p & ~d;
  if (t & 8) r |= p & d;
  return r & kPixelMask;
}

inline uint32_t rop3_apply(uint32_t p, uint32_t s, uint32_t d, unsigned table) {
  uint32_t r = 0;
  for (unsigned k = 0; k < 8; ++k) {
    if (!(table & (1u << k))) continue;
    r |= ((k & 4) ? p : ~p) & ((k & 2) ? s : ~s) & ((k & 1) ? d : ~d);
  }
  return r & kPixelMask;
}

inline unsigned rop3_table(uint32_t rop) { return (rop >> 16) & 0xFF; }
// Whether the operation reads the source, the pattern or the destination.
inline bool rop3_uses_source(unsigned t) { return ((t >> 2) & 0x33) != (t & 0x33); }
inline bool rop3_uses_pattern(unsigned t) { return ((t >> 4) & 0x0F) != (t & 0x0F); }

// A run of n pixels painted with colour p under a binary operation.
void rop2_span(uint32_t* dst, int n, uint32_t p, int rop2);
// A run combining a source run (may alias nothing; s may be null when the
// operation ignores it) with pattern colour p into dst.
void rop3_span(uint32_t* dst, const uint32_t* src, int n, uint32_t p, unsigned table);

}  // namespace plat::gdi
