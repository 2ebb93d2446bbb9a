#include "core/format.h"

#include <charconv>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "core/memory.h"

const char* format_message(const char* fmt, ...) {
  // Before the fixed blocks exist (the very start) a static buffer stands in.
  static char early[kFormatBufferSize];
  char* buf = interp.format_buffer ? interp.format_buffer : early;
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(buf, kFormatBufferSize, fmt, ap);
  va_end(ap);
  return buf;
}

int format_g(double d, char* out, size_t size) {
  auto r = std::to_chars(out, out + size - 1, d, std::chars_format::general, 6);
  if (r.ec != std::errc()) {
    out[0] = '\0';
    return 0;
  }
  *r.ptr = '\0';
  return static_cast<int>(r.ptr - out);
}
