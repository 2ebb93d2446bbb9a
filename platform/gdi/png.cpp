// PNG files through libpng's simplified interface: surfaces are written as
// opaque RGB and read from any PNG, transparent pixels over white.
#include <png.h>

#include <cstring>
#include <vector>

#include "platform/gdi.h"

namespace plat {
namespace {

bool finish_read(png_image* img, Surface* out) {
  png_color white{255, 255, 255};
  img->format = PNG_FORMAT_BGR;  // composite alpha onto the background
  if (!surface_size_allowed(img->width, img->height)) {
    png_image_free(img);
    return false;
  }
  std::vector<uint8_t> bgr(PNG_IMAGE_SIZE(*img));
  if (!png_image_finish_read(img, &white, bgr.data(), 0, nullptr)) {
    png_image_free(img);
    return false;
  }
  out->resize(static_cast<int>(img->width), static_cast<int>(img->height));
  for (size_t i = 0; i < out->pixels.size(); ++i) {
    const uint8_t* p = &bgr[i * 3];
    out->pixels[i] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  }
  return true;
}

}  // namespace

bool png_write_surface(const Surface& s, const std::string& path) {
  if (s.width <= 0 || s.height <= 0) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(s.width) * s.height * 3);
  for (size_t i = 0; i < s.pixels.size(); ++i) {
    uint32_t p = s.pixels[i];
    rgb[i * 3] = (p >> 16) & 255;
    rgb[i * 3 + 1] = (p >> 8) & 255;
    rgb[i * 3 + 2] = p & 255;
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(s.width);
  img.height = static_cast<png_uint_32>(s.height);
  img.format = PNG_FORMAT_RGB;
  bool ok = png_image_write_to_file(&img, path.c_str(), 0, rgb.data(), 0, nullptr) != 0;
  png_image_free(&img);
  return ok;
}

bool png_read_surface(const std::string& path, Surface* out) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&img, path.c_str())) return false;
  return finish_read(&img, out);
}

bool png_read_memory(const void* data, size_t size, Surface* out) {
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&img, data, size)) return false;
  return finish_read(&img, out);
}

}  // namespace plat
