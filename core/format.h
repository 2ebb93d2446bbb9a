// Formatting of message text, independent of the C library's locale.
#pragma once

#include <cstddef>

// Formats into the shared 32 KB format buffer and answers it; longer text is
// cut at the buffer's end. Only %d, %ld, %s, %c, %x, %lX and %% are used with it.
const char* format_message(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Writes d as "%g" would (six significant digits), NUL-terminated; answers
// the length. size must be at least 32.
int format_g(double d, char* out, size_t size);
