// The directory a generated program runs in: a few source files, a
// directory of the same stem, and a record of every file's bytes so that a
// change the program did not ask for is found.
#pragma once

#include <map>
#include <string>

using SandboxSnapshot = std::map<std::string, std::string>;  // relative path -> bytes ("/" for a directory)

// Writes the files every program finds in the current directory.
void sandbox_fill();

// Every file and directory under the current directory.
SandboxSnapshot sandbox_snapshot();

// The paths that were made, changed or removed though the program's text
// names none of them as a string (compared without case, as names are opened).
std::string sandbox_unasked_changes(const SandboxSnapshot& before, const SandboxSnapshot& after,
                                    const std::string& program_text);
