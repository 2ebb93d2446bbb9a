// The interpreter's init file, made from the distribution's template by
// putting the installation directory in place of a marker.
#pragma once

#include <string>
#include <string_view>

constexpr std::string_view kInitMarker = "**INSTALL-PATH**";

// Each line (a final one without a line end included) with its first
// marker replaced by `dir`; line ends, CR LF included, stay as they are.
std::string init_file_substitute(std::string_view text, std::string_view dir);
