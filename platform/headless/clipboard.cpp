// The headless clipboard. With the bus open it is the file "clipboard" in
// the bus directory, replaced whole by a rename so that a reader never
// sees half a text; that is how a headless editor and interpreter (scripts,
// CI) exchange text.
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>

#include "platform/bus.h"
#include "platform/headless/headless_backend.h"

namespace plat {

static bool headless_clip_write(const std::string& path, const std::string& bytes) {
  std::string tmp = path + "." + std::to_string(getpid()) + ".tmp";
  {
    std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
    if (!out.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !out.flush()) return false;
  }
  if (std::rename(tmp.c_str(), path.c_str()) == 0) return true;
  std::remove(tmp.c_str());
  return false;
}

void HeadlessBackend::clipboard_set(std::optional<std::string> cf_text) {
  std::string path = bus_path("clipboard");
  if (path.empty()) {
    clipboard_ = std::move(cf_text);
    return;
  }
  if (!cf_text)
    std::remove(path.c_str());
  else
    headless_clip_write(path, *cf_text);
}

std::optional<std::string> HeadlessBackend::clipboard_get() {
  std::string path = bus_path("clipboard");
  if (path.empty()) return clipboard_;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool HeadlessBackend::clipboard_has_text() {
  std::string path = bus_path("clipboard");
  return path.empty() ? clipboard_.has_value() : access(path.c_str(), F_OK) == 0;
}

}  // namespace plat
