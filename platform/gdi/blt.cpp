// Block transfers: copying, combining and stretching rectangles of pixels
// between contexts under the ternary raster operations, the pattern blits,
// and icons drawn through their masks.
#include <vector>

#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/rop.h"

namespace plat {
namespace gdi {
namespace {

// The read side of a transfer, filled by source_resolve. The pixels are borrowed from the surface,
// so they hold while that surface is neither resized nor freed. Adding ox and oy to a logical
// position gives a surface pixel.
struct Source {
  const uint32_t* pixels = nullptr;
  int stride = 0;
  Rect bounds;
  int ox = 0, oy = 0;
  const Surface* surface = nullptr;
};

// Takes the surface bounds and not the source context's clip, so a clip set on the source does not
// limit what is read from it. On failure *s keeps its defaults.
bool source_resolve(uint32_t dc, Source* s) {
  Dc* d = dc_get(dc);
  if (!d) return false;
  Surface* surf = dc_target(*d);
  if (!surf || surf->pixels.empty()) return false;
  s->pixels = surf->pixels.data();
  s->stride = surf->width;
  s->bounds = surf->bounds();
  s->ox = d->origin.x;
  s->oy = d->origin.y;
  s->surface = surf;
  return true;
}

// A null brush counts as pixel 0 in the raster operation; the operation itself still runs.
uint32_t pattern_pixel(const Ctx& c) { return c.brush_null ? 0 : c.brush_pixel; }

// Callers trace after clamping and before clipping, so a blit that is clipped away entirely is
// still reported. From a stretch the rectangle may have its right edge left of its left edge, as
// negative extents are traced unturned.
void trace_blit(const Ctx& c, uint32_t dst, Rect to, uint32_t src, Point from, Point size, uint32_t rop) {
  if (!trace_hook) return;
  GdiTrace t = trace_record(GdiTraceKind::kBlit, dst, *c.dc);
  t.rect = to;
  t.handle = src;
  t.points = {from, size};
  t.format = rop;
  trace_hook(t);
}

// Copies the rows a transfer reads when source and destination are the same
// surface, so overlapping moves read the pixels as they were.
const uint32_t* detach(const Source& s, Rect r, std::vector<uint32_t>* copy, int* stride) {
  // r must lie inside the source surface: the rows are copied without a bounds check. The copy is
  // packed, so its stride is r's width and no longer the surface's.
  copy->resize(static_cast<size_t>(r.width()) * r.height());
  for (int y = r.top; y < r.bottom; ++y)
    std::copy_n(s.pixels + static_cast<size_t>(y) * s.stride + r.left, r.width(),
                copy->data() + static_cast<size_t>(y - r.top) * r.width());
  *stride = r.width();
  return copy->data();
}

}  // namespace
}  // namespace gdi

using namespace gdi;

// Clips the destination, works out which part of it the source covers, then runs the operation row
// by row. An empty or negative size succeeds without drawing; mirroring belongs to
// gdi_stretch_blt.
bool gdi_bit_blt(uint32_t dst, int x, int y, int w, int h, uint32_t src, int sx, int sy,
                 uint32_t rop) {
  Ctx c;
  if (!ctx_resolve(dst, &c)) return false;
  unsigned table = rop3_table(rop);
  bool uses_src = rop3_uses_source(table);
  Source s;
  // An operation that ignores the source accepts whatever handle is in src, zero included.
  if (uses_src && !source_resolve(src, &s)) return false;
  if (w <= 0 || h <= 0) return true;
  x = coord_clamp(x), y = coord_clamp(y), w = coord_clamp(w), h = coord_clamp(h);
  sx = coord_clamp(sx), sy = coord_clamp(sy);
  trace_blit(c, dst, {x, y, x + w, y + h}, src, {sx, sy}, {w, h}, rop);
  Rect d = rect_intersect({x + c.ox, y + c.oy, x + c.ox + w, y + c.oy + h}, c.clip);
  if (d.empty()) return true;
  uint32_t p = pattern_pixel(c);
  // Where the source surface lies, in destination pixels: the rest of the
  // source reads as white, so a transfer from past a bitmap's edge paints
  // white (and leaves the destination under an AND).
  int dx = 0, dy = 0;
  Rect present;
  const uint32_t* sp = nullptr;
  int sstride = s.stride;
  std::vector<uint32_t> copy, line;
  if (uses_src) {
    // Destination column col reads source column col + dx. With both origins 0, x = 10 and sx = 3,
    // dx is -7, so column 10 reads column 3. A source 16 wide then covers columns 7 to 22, and a
    // destination reaching further right gets white from column 23 on.
    dx = sx + s.ox - (x + c.ox);
    dy = sy + s.oy - (y + c.oy);
    present = rect_intersect(d, rect_offset(s.bounds, -dx, -dy));
    sp = s.pixels;
    // The pixel pointers are compared, not the handles, so two contexts over one surface are
    // caught as well. The copy has to be taken before dx and dy are rewritten, since its rectangle
    // is found with the old values.
    if (!present.empty() && s.pixels == c.pixels) {
      sp = detach(s, rect_offset(present, dx, dy), &copy, &sstride);
      dx = -present.left, dy = -present.top;  // the copy starts at present's corner
    }
    // When the source covers all of d, no row needs padding and the scratch line stays
    // unallocated.
    if (present != d) line.resize(d.width());
  }
  // d is in surface pixels by now; taking the origin off again gives the logical rectangle that
  // ctx_touch is passed.
  ctx_touch(c, rect_offset(d, -c.ox, -c.oy));
  ctx_each_clip(c, d, [&](Rect part) {
    for (int row = part.top; row < part.bottom; ++row) {
      uint32_t* out = c.pixels + static_cast<size_t>(row) * c.stride + part.left;
      const uint32_t* in = nullptr;
      if (uses_src) {
        Rect have = rect_intersect({part.left, row, part.right, row + 1}, present);
        auto from = [&](int col) { return sp + static_cast<ptrdiff_t>(row + dy) * sstride + (col + dx); };
        // A row the source covers fully is read in place. Otherwise the line is filled with white
        // and the covered stretch, if there is one, is laid over it at its offset from part.left.
        if (!have.empty() && have.width() == part.width()) {
          in = from(part.left);
        } else {
          std::fill_n(line.data(), part.width(), kPixelMask);
          if (!have.empty()) std::copy_n(from(have.left), have.width(), line.data() + (have.left - part.left));
          in = line.data();
        }
      }
      rop3_span(out, in, part.width(), p, table);
    }
  });
  return true;
}

// Maps destination pixels back to source pixels, with no blending between neighbours. Equal
// positive sizes go to gdi_bit_blt, which avoids the index table and the line copy.
bool gdi_stretch_blt(uint32_t dst, int x, int y, int w, int h, uint32_t src, int sx, int sy,
                     int sw, int sh, uint32_t rop) {
  if (w == sw && h == sh && w > 0 && h > 0) return gdi_bit_blt(dst, x, y, w, h, src, sx, sy, rop);
  Ctx c;
  Source s;
  if (!ctx_resolve(dst, &c) || !source_resolve(src, &s)) return false;
  if (w == 0 || h == 0 || sw == 0 || sh == 0) return true;
  x = coord_clamp(x), y = coord_clamp(y), w = coord_clamp(w), h = coord_clamp(h);
  sx = coord_clamp(sx), sy = coord_clamp(sy), sw = coord_clamp(sw), sh = coord_clamp(sh);
  trace_blit(c, dst, {x, y, x + w, y + h}, src, {sx, sy}, {sw, sh}, rop);
  // A negative extent on either side mirrors the image on that axis.
  bool flip_x = (w < 0) != (sw < 0), flip_y = (h < 0) != (sh < 0);
  // The signs were compared before this point because the turn loses them: x = 50 with w = -10
  // becomes x = 40 with w = 10. Two negative extents on one axis cancel out and do not mirror.
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  if (sw < 0) sx += sw, sw = -sw;
  if (sh < 0) sy += sh, sh = -sh;
  Rect d = rect_intersect({x + c.ox, y + c.oy, x + c.ox + w, y + c.oy + h}, c.clip);
  if (d.empty()) return true;
  // Source rows and columns, from each destination pixel's centre; -1 past
  // the source surface, which reads as white as in a plain transfer.
  auto source_index = [](int i, int n, int sn, bool flip, int base, int limit) {
    // Doubling keeps the pixel centre in whole numbers. Stretching 2 to 4 gives 0, 0, 1, 1;
    // shrinking 4 to 2 gives 1 and 3. As i stays below n, k stays below sn. The product is 64-bit
    // because two large extents could overflow an int.
    int k = static_cast<int>((static_cast<int64_t>(2 * i + 1) * sn) / (2 * n));
    if (flip) k = sn - 1 - k;
    return base + k >= 0 && base + k < limit ? base + k : -1;
  };
  // Columns map alike in all rows, so they are worked out once. Index 0 stands for d.left, and the
  // first argument counts the columns clipped off on the left.
  std::vector<int> cols(d.width());
  for (int i = 0; i < d.width(); ++i)
    cols[i] = source_index(d.left - (x + c.ox) + i, w, sw, flip_x, sx + s.ox, s.bounds.right);
  std::vector<uint32_t> copy;
  const uint32_t* sp = s.pixels;
  // The whole surface is copied here, unlike in detach, so the stride and the source indexes stay
  // valid for the copy.
  if (s.pixels == c.pixels) {
    copy.assign(s.surface->pixels.begin(), s.surface->pixels.end());
    sp = copy.data();
  }
  std::vector<uint32_t> line(d.width());
  unsigned table = rop3_table(rop);
  uint32_t p = pattern_pixel(c);
  ctx_touch(c, rect_offset(d, -c.ox, -c.oy));
  ctx_each_clip(c, d, [&](Rect part) {
    for (int row = part.top; row < part.bottom; ++row) {
      int srow = source_index(row - (y + c.oy), h, sh, flip_y, sy + s.oy, s.bounds.bottom);
      const uint32_t* in = srow < 0 ? nullptr : sp + static_cast<size_t>(srow) * s.stride;
      // i counts from d.left to index cols, while k counts from part.left to fill the line; they
      // differ when the clip has several parts.
      for (int i = part.left - d.left, k = 0; k < part.width(); ++i, ++k)
        line[k] = in && cols[i] >= 0 ? in[cols[i]] : kPixelMask;
      rop3_span(c.pixels + static_cast<size_t>(row) * c.stride + part.left, line.data(), part.width(), p,
                table);
    }
  });
  return true;
}

// Refuses an operation that reads a source, since rop3_span is given none. Negative extents are
// turned without mirroring, as the pattern is a single pixel value.
bool gdi_pat_blt(uint32_t dc, int x, int y, int w, int h, uint32_t rop) {
  Ctx c;
  if (!ctx_resolve(dc, &c)) return false;
  unsigned table = rop3_table(rop);
  if (rop3_uses_source(table)) return false;
  x = coord_clamp(x), y = coord_clamp(y), w = coord_clamp(w), h = coord_clamp(h);
  if (w < 0) x += w, w = -w;
  if (h < 0) y += h, h = -h;
  Rect d{x + c.ox, y + c.oy, x + c.ox + w, y + c.oy + h};
  ctx_touch(c, rect_offset(d, -c.ox, -c.oy));
  // d has not been cut to the clip here, so the writes depend on ctx_each_clip handing out parts
  // that lie inside it.
  ctx_each_clip(c, d, [&](Rect part) {
    for (int row = part.top; row < part.bottom; ++row)
      rop3_span(c.pixels + static_cast<size_t>(row) * c.stride + part.left, nullptr, part.width(),
                pattern_pixel(c), table);
  });
  return true;
}

// Draws at the icon's own size. The mask and image have equal dimensions, as gdi_icon_create
// ensures, so one index serves both.
bool gdi_draw_icon(uint32_t dc, int x, int y, uint32_t icon) {
  Ctx c;
  Icon* ic = tables().icons.get(icon);
  if (!ctx_resolve(dc, &c) || !ic) return false;
  int w = ic->image.width, h = ic->image.height;
  x = coord_clamp(x), y = coord_clamp(y);
  Rect d{x + c.ox, y + c.oy, x + c.ox + w, y + c.oy + h};
  ctx_touch(c, rect_offset(d, -c.ox, -c.oy));
  ctx_each_clip(c, d, [&](Rect part) {
    for (int row = part.top; row < part.bottom; ++row) {
      uint32_t* out = c.pixels + static_cast<size_t>(row) * c.stride;
      const uint32_t* img = ic->image.row(row - (y + c.oy));
      const uint32_t* msk = ic->mask.row(row - (y + c.oy));
      for (int col = part.left; col < part.right; ++col) {
        int i = col - (x + c.ox);
        // A mask pixel of 0x00FFFFFF comes with image 0 and keeps the screen's colour; a mask
        // pixel of 0 clears the screen first, so the XOR leaves the image pixel.
        out[col] = (out[col] & msk[i]) ^ img[i];
      }
    }
  });
  return true;
}

}  // namespace plat
