// Files replaced whole: written under a temporary name beside them, flushed
// and renamed over, so a reader sees the old file or the new one, never a
// half of either.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>

// Answers 0 or the errno; the old file stays when it fails.
int atomic_write(const std::string& path, std::string_view data, mode_t mode);
// The whole file; answers 0 or the errno.
int file_read_all(const std::string& path, std::string* out);
