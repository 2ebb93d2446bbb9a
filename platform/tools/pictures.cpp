// The picture generator: flat colours from the number, the number written
// with the layer's own text drawing.
#include "platform/tools/pictures.h"

#include <cstdio>
#include <string>

#include "platform/gdi.h"

namespace plat {
namespace {

// Runs of numbers drawn alike, the pictures the Zub library refers to by
// number: bitmap 1000 stands in for any missing picture; icon 2202 is the
// windows' icon.
struct PictureRun {
  uint16_t type, first, last;
  int width, height;
};
constexpr PictureRun kRuns[] = {
    {RES_TYPE_BITMAP, 1000, 1000, 64, 64},
    {RES_TYPE_BITMAP, 2500, 2521, 32, 32},
    {RES_TYPE_BITMAP, 2530, 2532, 32, 32},
    {RES_TYPE_BITMAP, 3000, 3001, 32, 32},
    {RES_TYPE_BITMAP, 3006, 3043, 32, 32},
    {RES_TYPE_BITMAP, 5000, 5021, 32, 32},
    {RES_TYPE_ICON, 1, 4, ICON_SIZE, ICON_SIZE},
    {RES_TYPE_ICON, 2201, 2202, ICON_SIZE, ICON_SIZE},
};

std::vector<ZubresPicture> expand_runs() {
  std::vector<ZubresPicture> all;
  for (const PictureRun& r : kRuns)
    for (int id = r.first; id <= r.last; ++id) all.push_back({r.type, static_cast<uint16_t>(id), r.width, r.height});
  return all;
}

// Channel values from 40 to 215, moved off the two greys' levels.
uint8_t channel(uint32_t bits) {
  uint32_t v = 40 + bits % 176;
  if (v == 128 || v == 192) ++v;
  return static_cast<uint8_t>(v);
}

// Black or white, whichever reads better on the colour.
ColorRef ink_on(ColorRef c) {
  int luma = 299 * (c & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * ((c >> 16) & 0xFF);
  return luma > 128000 ? rgb(0, 0, 0) : rgb(255, 255, 255);
}

// The largest font whose text fits the width, or 0.
uint32_t fitting_font(uint32_t dc, const std::string& text, int width, int height) {
  for (int em = height / 2; em >= 6; --em) {
    LogFont lf;
    lf.height = -em;
    lf.weight = FW_BOLD;
    std::snprintf(lf.face_name, sizeof lf.face_name, "Arial");
    uint32_t font = gdi_font_create(lf);
    uint32_t old = gdi_select_object(dc, font);
    Extent e = gdi_text_extent(dc, text.data(), static_cast<int>(text.size()));
    gdi_select_object(dc, old);
    if (e.cx <= width) return font;
    gdi_object_delete(font);
  }
  return 0;
}

void write_number(uint32_t dc, uint16_t id, ColorRef colour, int w, int h) {
  std::string text = std::to_string(id);
  // Two pixels of pure colour all round, so (1, 1) always shows it.
  Rect r{2, 2, w - 2, h - 2};
  uint32_t font = fitting_font(dc, text, r.width(), h);
  if (!font) return;
  uint32_t old = gdi_select_object(dc, font);
  gdi_set_bk_mode(dc, TRANSPARENT);
  gdi_set_text_color(dc, ink_on(colour));
  gdi_draw_text(dc, text.data(), static_cast<int>(text.size()), &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  gdi_select_object(dc, old);
  gdi_object_delete(font);
}

// See-through outside the disc that fills the square.
Surface disc_mask(int w, int h) {
  Surface mask(w, h, 0);
  double rx = w / 2.0, ry = h / 2.0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      double dx = (x + 0.5 - rx) / rx, dy = (y + 0.5 - ry) / ry;
      if (dx * dx + dy * dy > 1.0) mask.row(y)[x] = 0x00FFFFFF;
    }
  return mask;
}

}  // namespace

std::span<const ZubresPicture> zubres_pictures() {
  static const std::vector<ZubresPicture> all = expand_runs();
  return all;
}

ColorRef zubres_colour(uint16_t id) {
  uint32_t h = id * 2654435761u;  // spreads neighbouring numbers apart
  h ^= h >> 13;
  h *= 0x5bd1e995u;
  h ^= h >> 15;
  return rgb(channel(h), channel(h >> 8), channel(h >> 16));
}

bool zubres_draw(const ZubresPicture& p, Surface* image, Surface* mask) {
  ColorRef colour = zubres_colour(p.id);
  uint32_t bitmap = gdi_bitmap_create(p.width, p.height);
  uint32_t dc = gdi_dc_create_memory(0);
  uint32_t old = gdi_select_object(dc, bitmap);
  uint32_t brush = gdi_brush_create_solid(colour);
  bool ok = old && gdi_fill_rect(dc, Rect{0, 0, p.width, p.height}, brush);
  if (ok) write_number(dc, p.id, colour, p.width, p.height);
  gdi_select_object(dc, old);
  gdi_object_delete(brush);
  gdi_dc_delete(dc);
  if (ok) *image = *gdi_bitmap_surface(bitmap);
  gdi_object_delete(bitmap);
  *mask = p.type == RES_TYPE_ICON ? disc_mask(p.width, p.height) : Surface();
  return ok;
}

bool zubres_generate(std::vector<ResPicture>* out) {
  for (const ZubresPicture& p : zubres_pictures()) {
    Surface image, mask;
    ResPicture entry{p.type, p.id, {}};
    if (!zubres_draw(p, &image, &mask) || !png_encode(image, mask, &entry.png)) return false;
    out->push_back(std::move(entry));
  }
  return true;
}

}  // namespace plat
