// Text output and measurement: runs of Windows ANSI bytes in the selected
// font, placed by the context's alignment, over a background cell in opaque
// mode.
#include "platform/gdi/fonts.h"
#include "platform/gdi/raster.h"

namespace plat {
namespace gdi {

// Held to the coordinate limit: no text that wide can be seen.
int text_width(RealFont& f, const char* text, int len) {
  int64_t w = 0;
  // The cast keeps bytes from 128 up from becoming negative where char is signed.
  for (int i = 0; i < len && w < kCoordLimit; ++i) w += f.glyph(static_cast<unsigned char>(text[i])).advance;
  return coord_clamp(w);
}

void text_run(const Ctx& c0, RealFont& f, int x, int top, const char* text, int len, Rect clip) {
  // A copy, so narrowing the clip does not reach the caller's context.
  Ctx c = c0;
  c.clip = rect_intersect(c.clip, clip);
  if (c.clip.empty() || len <= 0) return;
  x = coord_clamp(x), top = coord_clamp(top);
  int width = text_width(f, text, len);
  ctx_touch(c, {x, top, x + width, top + f.height});
  // The background goes down before any glyph, or it would cover the ink. It is a plain copy
  // whatever raster operation is set.
  if (c.opaque)
    for (int y = top; y < top + f.height; ++y) span(c, y, x, x + width, c.bk_pixel, R2_COPYPEN);
  int baseline = top + f.ascent;
  int pen = x;
  // Stops at the same limit as text_width, so the glyphs drawn agree with the width measured.
  for (int i = 0; i < len && pen - x < kCoordLimit; ++i) {
    const Glyph& g = f.glyph(static_cast<unsigned char>(text[i]));
    // The cell is in surface coordinates. y grows downwards, so with the baseline at 20 a glyph
    // whose top is 12 starts at row 8, before the offset.
    int gx = pen + g.left + c.ox, gy = baseline - g.top + c.oy;
    pen += g.advance;
    Rect cell{gx, gy, gx + g.width, gy + g.height};
    // Glyphs may reach past the cell (italics, overhangs).
    if (gx < x + c.ox || gy < top + c.oy || cell.right > x + c.ox + width || cell.bottom > top + c.oy + f.height)
      ctx_touch(c, rect_offset(cell, -c.ox, -c.oy));
    ctx_each_clip(c, cell, [&](Rect d) {
      for (int y = d.top; y < d.bottom; ++y) {
        // Rows and columns count from the glyph's own corner, so a clipped glyph starts partway
        // into its ink. Any nonzero ink byte paints the full text colour, without blending.
        const uint8_t* ink = g.ink.data() + static_cast<size_t>(y - gy) * g.width;
        uint32_t* out = c.pixels + static_cast<size_t>(y) * c.stride;
        for (int px = d.left; px < d.right; ++px)
          if (ink[px - gx]) out[px] = c.text_pixel;
      }
    });
  }
  if (f.underline || f.strike_out)
    ctx_touch(c, {x, baseline - f.ppem, x + width, baseline + f.underline_pos + f.underline_thick});
  if (f.underline)
    for (int k = 0; k < f.underline_thick; ++k)
      span(c, baseline + f.underline_pos + k, x, x + width, c.text_pixel, R2_COPYPEN);
  // The line sits three tenths of the size above the baseline: 6 rows for a ppem of 20. It borrows
  // the underline's thickness.
  if (f.strike_out)
    for (int k = 0; k < f.underline_thick; ++k)
      span(c, baseline - f.ppem * 3 / 10 + k, x, x + width, c.text_pixel, R2_COPYPEN);
}

}  // namespace gdi

using namespace gdi;

bool gdi_text_out(uint32_t dc, int x, int y, const char* text, int len) {
  Ctx c;
  if (!ctx_resolve(dc, &c) || len < 0 || (!text && len > 0)) return false;
  RealFont& f = *dc_real_font(*c.dc);
  unsigned align = c.dc->text_align;
  bool update = (align & TA_UPDATECP) != 0;
  // In this mode the caller's x and y are ignored.
  if (update) x = c.dc->pos.x, y = c.dc->pos.y;
  if (trace_hook) {
    GdiTrace t = trace_record(GdiTraceKind::kTextOut, dc, *c.dc);
    // An empty run may come with a null pointer, which assign must not be given.
    t.text.assign(text ? text : "", static_cast<size_t>(len));
    t.at = {x, y};
    t.format = align;
    trace_hook(t);
  }
  x = coord_clamp(x), y = coord_clamp(y);
  int width = text_width(f, text, len);
  int left = x;
  // The bits of TA_CENTER include those of TA_RIGHT, so the full pattern is compared first; a
  // plain bit test would take centred text for right-aligned. TA_BASELINE and TA_BOTTOM overlap in
  // the same way.
  if ((align & TA_CENTER) == TA_CENTER) left = x - width / 2;
  else if (align & TA_RIGHT) left = x - width;
  int top = y;
  if ((align & TA_BASELINE) == TA_BASELINE) top = y - f.ascent;
  else if (align & TA_BOTTOM) top = y - f.height;
  text_run(c, f, left, top, text, len, c.clip);
  // Left-aligned text moves the position right by its width and right-aligned text moves it left:
  // from 100 with width 30, to 130 or 70. Centred text leaves it alone.
  if (update && (align & TA_CENTER) != TA_CENTER)
    c.dc->pos.x = coord_clamp((align & TA_RIGHT) ? int64_t{x} - width : int64_t{x} + width);
  return true;
}

// The height is the font's even for an empty run; an invalid call gives an empty extent.
Extent gdi_text_extent(uint32_t dc, const char* text, int len) {
  Dc* d = dc_get(dc);
  if (!d || len < 0 || (!text && len > 0)) return {};
  RealFont& f = *dc_real_font(*d);
  return {text_width(f, text, len), f.height};
}

bool gdi_text_metrics(uint32_t dc, TextMetrics* out) {
  Dc* d = dc_get(dc);
  if (!d || !out) return false;
  RealFont& f = *dc_real_font(*d);
  TextMetrics tm;
  tm.height = f.height;
  tm.ascent = f.ascent;
  tm.descent = f.descent;
  tm.internal_leading = f.internal_leading;
  tm.external_leading = 0;
  tm.ave_char_width = f.ave_width;
  tm.max_char_width = f.max_char_width();
  tm.weight = f.weight;
  tm.italic = f.italic;
  tm.underlined = f.underline;
  tm.struck_out = f.strike_out;
  // The low bit is set for variable pitch, the reverse of what its name in the Windows API
  // suggests.
  tm.pitch_and_family = static_cast<uint8_t>((f.fixed_pitch ? FF_MODERN : FF_SWISS) |
                                             (f.fixed_pitch ? 0 : 1));
  *out = tm;
  return true;
}

// Both ends are included, so widths needs last - first + 1 places: 26 for 65 to 90.
bool gdi_char_widths(uint32_t dc, unsigned first, unsigned last, int* widths) {
  Dc* d = dc_get(dc);
  if (!d || !widths || first > last || last > 255) return false;
  RealFont& f = *dc_real_font(*d);
  for (unsigned ch = first; ch <= last; ++ch)
    widths[ch - first] = f.glyph(static_cast<unsigned char>(ch)).advance;
  return true;
}

}  // namespace plat
