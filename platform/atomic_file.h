// Writing a file whole without ever leaving a half-written one.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// Writes data to path through a temporary file beside the target (through
// any symbolic links), flushed, with the old file's mode (a new file gets
// what the process's mask leaves of rw-rw-rw-), then renamed over it. On
// failure errno says why, the temporary file is gone and the old file stays.
bool file_write_atomic(const std::string& path, std::string_view data);

}  // namespace plat
