// The one place where a DOS-style name becomes a path of this system.
#pragma once

#include <string>

// "\" becomes "/", a drive letter is dropped, and where the exact name does
// not exist, a component that matches exactly one entry case-insensitively
// takes that entry's spelling.
std::string os_path(const std::string& dos_name);
