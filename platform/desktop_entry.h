// Values of freedesktop Desktop Entry files, as the desktop's launchers
// read them back.
#pragma once

#include <string>
#include <string_view>

namespace plat {

// A string value: backslash, line feed, tab and carriage return escaped.
std::string desktop_string(std::string_view s);

// One argument of an Exec key: in double quotes (with '"', '`', '$' and
// '\' escaped) when it holds a reserved character, '%' as "%%", then
// escaped as a string value, so one backslash ends up as four.
std::string desktop_exec_arg(std::string_view arg);

}  // namespace plat
