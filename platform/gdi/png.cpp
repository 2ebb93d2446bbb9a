// PNG files through libpng's simplified interface: surfaces are written as
// opaque RGB (or RGBA with a mask) and read from any PNG, transparent pixels
// over white or into a mask.
#include <png.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/gdi.h"

namespace plat {
namespace {

// Moves pixels between surfaces, which hold 0x00RRGGBB words, and the packed byte rows of libpng.
// Reading has two stages: a begin call parses the header, then the size is checked and a buffer
// allocated before the finish call decodes into it. Between the two libpng holds state of its own,
// so a path that stops early must free the image. Output surfaces are resized only once decoding
// has succeeded, so a failed read leaves them as they were.
bool finish_read(png_image* img, Surface* out) {
  png_color white{255, 255, 255};
  img->format = PNG_FORMAT_BGR;  // composite alpha onto the background
  // Only the header has been read so far, so an oversized image is turned away before its buffer
  // is allocated.
  if (!surface_size_allowed(img->width, img->height)) {
    png_image_free(img);
    return false;
  }
  // PNG_IMAGE_SIZE depends on the format, so the format must be set first.
  std::vector<uint8_t> bgr(PNG_IMAGE_SIZE(*img));
  if (!png_image_finish_read(img, &white, bgr.data(), 0, nullptr)) {
    png_image_free(img);
    return false;
  }
  out->resize(static_cast<int>(img->width), static_cast<int>(img->height));
  for (size_t i = 0; i < out->pixels.size(); ++i) {
    const uint8_t* p = &bgr[i * 3];
    // Bytes 0x10, 0x20, 0x30 are blue, green, red and become 0x302010.
    out->pixels[i] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
  }
  return true;
}

// libpng needs the structure zeroed and the version set before a begin call. It reads from the
// caller's memory without copying it, so the data must last until the finish call. After success
// the caller has to finish or free the image.
bool begin_memory(png_image* img, const void* data, size_t size) {
  std::memset(img, 0, sizeof *img);
  img->version = PNG_IMAGE_VERSION;
  return data && size && png_image_begin_read_from_memory(img, data, size);
}

}  // namespace

bool png_write_surface(const Surface& s, const std::string& path) {
  if (s.width <= 0 || s.height <= 0) return false;
  std::vector<uint8_t> rgb(static_cast<size_t>(s.width) * s.height * 3);
  // The buffer is sized from width and height but filled by pixel count, so the two must agree.
  // The top byte of each pixel is dropped.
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
  if (!begin_memory(&img, data, size)) return false;
  return finish_read(&img, out);
}

bool png_size_memory(const void* data, size_t size, int* width, int* height) {
  png_image img;
  // Only the header is parsed, so the size of an image too large to load can still be asked for.
  // On failure the outputs are left alone.
  if (!begin_memory(&img, data, size)) return false;
  *width = static_cast<int>(std::min<png_uint_32>(img.width, INT32_MAX));
  *height = static_cast<int>(std::min<png_uint_32>(img.height, INT32_MAX));
  // No finish call follows here, so the state from the begin call has to be released by hand.
  png_image_free(&img);
  return true;
}

bool png_read_memory_masked(const void* data, size_t size, Surface* image, Surface* mask) {
  png_image img;
  if (!begin_memory(&img, data, size)) return false;
  if (!surface_size_allowed(img.width, img.height)) {
    png_image_free(&img);
    return false;
  }
  // Keeps alpha as a fourth byte instead of blending it over white, which is why the finish call
  // needs no background colour.
  img.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> bgra(PNG_IMAGE_SIZE(img));
  if (!png_image_finish_read(&img, nullptr, bgra.data(), 0, nullptr)) {
    png_image_free(&img);
    return false;
  }
  image->resize(static_cast<int>(img.width), static_cast<int>(img.height));
  // Starts as 0, meaning opaque; the loop marks the see-through pixels white. Alpha 127 is marked,
  // 128 is not.
  mask->resize(image->width, image->height, 0);
  for (size_t i = 0; i < image->pixels.size(); ++i) {
    const uint8_t* p = &bgra[i * 4];
    image->pixels[i] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
    if (p[3] < 128) mask->pixels[i] = 0x00FFFFFF;  // half transparent or more lets the screen through
  }
  return true;
}

bool png_encode(const Surface& image, const Surface& mask, std::vector<uint8_t>* out) {
  if (image.width <= 0 || image.height <= 0) return false;
  // A mask of width 0 means no mask, and the file is then plain RGB. Any other mask must match the
  // image in size.
  bool alpha = mask.width != 0;
  if (alpha && (mask.width != image.width || mask.height != image.height)) return false;
  size_t channels = alpha ? 4 : 3;
  std::vector<uint8_t> px(image.pixels.size() * channels);
  for (size_t i = 0; i < image.pixels.size(); ++i) {
    uint32_t p = image.pixels[i];
    uint8_t* o = &px[i * channels];
    o[0] = (p >> 16) & 255;
    o[1] = (p >> 8) & 255;
    o[2] = p & 255;
    // The reverse of the masked read, but with two levels only: a pixel read with alpha 200 is
    // written back as 255.
    if (alpha) o[3] = mask.pixels[i] ? 0 : 255;
  }
  png_image img;
  std::memset(&img, 0, sizeof img);
  img.version = PNG_IMAGE_VERSION;
  img.width = static_cast<png_uint_32>(image.width);
  img.height = static_cast<png_uint_32>(image.height);
  img.format = alpha ? PNG_FORMAT_RGBA : PNG_FORMAT_RGB;
  png_alloc_size_t size = 0;
  // This first pass only computes the encoded size; the second writes into a buffer of that size.
  // Both need the same pixels and settings.
  bool ok = png_image_write_get_memory_size(img, size, 0, px.data(), 0, nullptr) != 0;
  if (ok) {
    out->resize(size);
    ok = png_image_write_to_memory(&img, out->data(), &size, 0, px.data(), 0, nullptr) != 0;
    // The second pass stores the length it really used, so the vector is cut to that.
    out->resize(size);
  }
  png_image_free(&img);
  return ok;
}

}  // namespace plat
