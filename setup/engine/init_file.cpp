// Line by line, so that a second marker on a line stays as it is.
#include "setup/engine/init_file.h"

std::string init_file_substitute(std::string_view text, std::string_view dir) {
  std::string out;
  out.reserve(text.size() + dir.size());
  while (!text.empty()) {
    size_t end = text.find('\n');
    end = end == std::string_view::npos ? text.size() : end + 1;
    std::string_view line = text.substr(0, end);
    size_t at = line.find(kInitMarker);
    if (at == std::string_view::npos) {
      out += line;
    } else {
      out += line.substr(0, at);
      out += dir;
      out += line.substr(at + kInitMarker.size());
    }
    text.remove_prefix(end);
  }
  return out;
}
