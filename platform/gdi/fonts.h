// Private to platform/gdi: fonts realised through fontconfig and FreeType as
// monochrome glyph bitmaps, 256 per font, one for each Windows ANSI byte.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/gdi/gdi_internal.h"

namespace plat::gdi {

struct Glyph {
  bool loaded = false;
  int advance = 0;
  int left = 0, top = 0;  // bitmap origin from the pen position, top above the baseline
  int width = 0, height = 0;
  std::vector<uint8_t> ink;  // width * height, 1 where the glyph is drawn
};

struct RealFont {
  void* face = nullptr;  // FT_Face
  bool synth_bold = false, synth_italic = false;
  bool fixed_pitch = false;
  int ppem = 0;
  int height = 0, ascent = 0, descent = 0, internal_leading = 0;
  int ave_width = 0, max_width = -1;  // max_width computed on first use
  int weight = FW_NORMAL;
  bool italic = false, underline = false, strike_out = false;
  int underline_pos = 1, underline_thick = 1;  // pixels below the baseline
  Glyph glyphs[256];

  const Glyph& glyph(unsigned char ch);
  int max_char_width();
};

// The largest cell, em or character width a font is realised at, in pixels.
constexpr int kMaxFontHeight = 256;

// The realised font of a description, shared by every font with the same one.

RealFont* font_realize(const LogFont& lf);
// The realised font selected into a context (the system font if none).
RealFont* dc_real_font(Dc& d);

// Width of a run of bytes in the font.
int text_width(RealFont& f, const char* text, int len);
// Draws a run with its top-left corner at logical (x, top): the background
// cell in opaque mode, then the glyphs in the text colour, underline and
// strike-out included; `clip` (surface pixels) narrows the context's clip.
void text_run(const Ctx& c, RealFont& f, int x, int top, const char* text, int len, Rect clip);

}  // namespace plat::gdi
