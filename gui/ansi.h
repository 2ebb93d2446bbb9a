// Windows ANSI text at the edge of the program, where it meets UTF-8.
#pragma once

#include <string>
#include <string_view>

std::string ansi_to_utf8(std::string_view text);
