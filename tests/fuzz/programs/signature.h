// The cause of a failed run, from the child's status and what it wrote: the
// kind of report and the innermost frame of the interpreter's own code, so
// that failures of one cause share one signature.
#pragma once

#include <string>

std::string signature_of(const std::string& log, int wait_status);
std::string signature_of_hang(const std::string& log);

// Whether two signatures name the same cause (every hang is one cause to the minimiser).
bool signature_same(const std::string& a, const std::string& b);
