// Bitmaps and icons: 32-bit images behind small handles (a bitmap handle
// fits a signed 16-bit number, as programs keep it in a small integer).
#include <new>

#include "platform/gdi/gdi_internal.h"

namespace plat {

using namespace gdi;

uint32_t gdi_bitmap_create(int width, int height) {
  gdi_stock_object(WHITE_BRUSH);  // the stock set takes the first handles
  // An empty size gives the 1x1 bitmap, as that system answers.
  if (width <= 0 || height <= 0) width = height = 1;
  if (!surface_size_allowed(width, height)) return 0;
  // A program asks for any size it likes: running out of memory is a refusal.
  try {
    auto b = std::make_unique<Bitmap>();
    b->surface.resize(width, height, 0);
    return tables().bitmaps.add(std::move(b));
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

uint32_t gdi_bitmap_create_compatible(uint32_t dc, int width, int height) {
  if (dc && !dc_get(dc)) return 0;
  return gdi_bitmap_create(width, height);
}

uint32_t gdi_bitmap_from_surface(const Surface& s) {
  uint32_t h = gdi_bitmap_create(s.width, s.height);
  // Same size as made, so the copy allocates nothing.
  if (Bitmap* b = tables().bitmaps.get(h); b && s.width > 0 && s.height > 0) b->surface.pixels = s.pixels;
  return h;
}

Extent gdi_bitmap_size(uint32_t bmp) {
  Bitmap* b = tables().bitmaps.get(bmp);
  return b ? Extent{b->surface.width, b->surface.height} : Extent{};
}

Surface* gdi_bitmap_surface(uint32_t bmp) {
  Bitmap* b = tables().bitmaps.get(bmp);
  return b ? &b->surface : nullptr;
}

uint32_t gdi_icon_create(const Surface& image, const Surface& mask) {
  if (image.width <= 0 || image.height <= 0 || !surface_size_allowed(image.width, image.height)) return 0;
  if (mask.width != 0 && (mask.width != image.width || mask.height != image.height)) return 0;
  auto icon = std::make_unique<Icon>();
  icon->image = image;
  icon->mask = mask.width ? mask : Surface(image.width, image.height, 0);
  // Drawing is (screen AND mask) XOR image: the image must be black where
  // the mask lets the screen through.
  for (size_t i = 0; i < icon->image.pixels.size(); ++i) {
    icon->mask.pixels[i] = icon->mask.pixels[i] ? 0x00FFFFFF : 0;
    if (icon->mask.pixels[i]) icon->image.pixels[i] = 0;
  }
  return tables().icons.add(std::move(icon));
}

Extent gdi_icon_size(uint32_t icon) {
  Icon* i = tables().icons.get(icon);
  return i ? Extent{i->image.width, i->image.height} : Extent{};
}

}  // namespace plat
