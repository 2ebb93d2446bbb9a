// Span loops of the raster operations: the common operations get a loop of
// their own, the others go through the truth table, one switch per span.
#include "platform/gdi/rop.h"

#include <algorithm>

#include "platform/gdi.h"

namespace plat::gdi {

void rop2_span(uint32_t* dst, int n, uint32_t p, int rop2) {
  if (n <= 0) return;
  p &= kPixelMask;
  switch (rop2) {
    case R2_COPYPEN:
      std::fill(dst, dst + n, p);
      return;
    case R2_XORPEN:
      for (int i = 0; i < n; ++i) dst[i] ^= p;
      return;
    case R2_NOT:
      for (int i = 0; i < n; ++i) dst[i] ^= kPixelMask;
      return;
    case R2_NOP:
      return;
    case R2_BLACK:
      std::fill(dst, dst + n, 0u);
      return;
    case R2_WHITE:
      std::fill(dst, dst + n, kPixelMask);
      return;
    case R2_MASKPEN:
      for (int i = 0; i < n; ++i) dst[i] &= p;
      return;
    case R2_MERGEPEN:
      for (int i = 0; i < n; ++i) dst[i] |= p;
      return;
    default:
      for (int i = 0; i < n; ++i) dst[i] = rop2_apply(p, dst[i], rop2);
  }
}

void rop3_span(uint32_t* dst, const uint32_t* src, int n, uint32_t p, unsigned table) {
  if (n <= 0) return;
  p &= kPixelMask;
  switch (table) {
    case 0xCC:  // source copy
      std::copy(src, src + n, dst);
      return;
    case 0x88:  // source and
      for (int i = 0; i < n; ++i) dst[i] &= src[i];
      return;
    case 0xEE:  // source paint (or)
      for (int i = 0; i < n; ++i) dst[i] |= src[i];
      return;
    case 0x66:  // source invert (xor)
      for (int i = 0; i < n; ++i) dst[i] ^= src[i];
      return;
    case 0x33:  // not source copy
      for (int i = 0; i < n; ++i) dst[i] = ~src[i] & kPixelMask;
      return;
    case 0xF0:  // pattern copy
      std::fill(dst, dst + n, p);
      return;
    case 0x5A:  // pattern invert
      for (int i = 0; i < n; ++i) dst[i] ^= p;
      return;
    case 0x55:  // destination invert
      for (int i = 0; i < n; ++i) dst[i] ^= kPixelMask;
      return;
    case 0x00:
      std::fill(dst, dst + n, 0u);
      return;
    case 0xFF:
      std::fill(dst, dst + n, kPixelMask);
      return;
    case 0xAA:  // destination unchanged
      return;
    default: {
      static const uint32_t zero = 0;
      for (int i = 0; i < n; ++i) dst[i] = rop3_apply(p, src ? src[i] : zero, dst[i], table);
    }
  }
}

}  // namespace plat::gdi
