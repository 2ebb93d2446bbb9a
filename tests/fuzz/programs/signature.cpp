/*
 * Reduces a run's log and wait status to a short text that can be compared between runs. The log
 * is searched for known reports in a fixed order, and the first kind found decides; the wait
 * status counts only when none is there. Numbers are removed from most messages, and stack traces
 * are cut down to one frame.
 */
#include "tests/fuzz/programs/signature.h"

#include <sys/wait.h>

#include <cctype>
#include <sstream>

namespace {

// Digits say where, not what: "collection 12" and "collection 13" are one cause.
std::string signature_without_numbers(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (std::isdigit(static_cast<unsigned char>(c))) {
      // A whole run of digits becomes one '#', so "collection 9" and "collection 120" both give
      // "collection #".
      if (out.empty() || out.back() != '#') out += '#';
    } else {
      out += c;
    }
  }
  return out;
}

// Returns the rest of the line after the first occurrence of the marker. An empty result means
// either no marker or nothing after it, and signature_of treats both as no report.
std::string signature_line_after(const std::string& log, const std::string& marker) {
  size_t at = log.find(marker);
  if (at == std::string::npos) return {};
  size_t end = log.find('\n', at);
  return log.substr(at + marker.size(), end == std::string::npos ? std::string::npos : end - at - marker.size());
}

// The innermost stack frame in the project's own source files (headers hold
// the small accessors every cause passes through): "function file:line".
std::string signature_frame(const std::string& log, size_t from) {
  // Starting at from skips traces printed before the report. As an example, "#3 0x4a in f(int)
  // /w/core/a.cpp:88:5" gives "f core/a.cpp:88": the arguments, the leading directories and the
  // column are dropped.
  std::istringstream in(log.substr(from));
  for (std::string line; std::getline(in, line);) {
    size_t hash = line.find_first_not_of(' ');
    if (hash == std::string::npos || line[hash] != '#') continue;
    size_t in_at = line.find(" in ");
    if (in_at == std::string::npos) continue;
    bool ours = line.find("/core/") != std::string::npos || line.find("/library/") != std::string::npos ||
                line.find("/platform/") != std::string::npos || line.find("/gui/") != std::string::npos;
    if (!ours || line.find(".h:") != std::string::npos) continue;
    std::string frame = line.substr(in_at + 4);
    size_t paren = frame.find('(');
    size_t space = frame.rfind(' ');
    std::string fn = frame.substr(0, paren != std::string::npos ? paren : space);
    std::string where = space == std::string::npos ? "" : frame.substr(space + 1);
    size_t slash = where.rfind('/', where.rfind('/') - 1);
    if (slash != std::string::npos) where = where.substr(slash + 1);
    size_t col = where.find(':', where.find(':') + 1);
    if (col != std::string::npos) where = where.substr(0, col);
    return fn + " " + where;
  }
  return "?";
}

}  // namespace

std::string signature_of(const std::string& log, int wait_status) {
  // This test must come before the sanitizer tests: a hang's log can also hold an AddressSanitizer
  // report, which would otherwise name the failure.
  if (std::string s = signature_line_after(log, "FUZZ-FAILURE: "); !s.empty()) {
    if (s.rfind("files", 0) == 0) return s;
    if (s.rfind("hang", 0) == 0) return signature_of_hang(log);
    if (s.rfind("not whole", 0) == 0) {
      // The error's function and message name the cause; its value does not.
      std::string line = s.substr(11, s.find('\n') == std::string::npos ? std::string::npos : s.find('\n') - 11);
      // Cuts at the last separator only: "some-function : bad index : 12" becomes "some-function :
      // bad index".
      size_t last = line.rfind(" : ");
      if (last != std::string::npos && last > 8) line.resize(last);
      return "not whole: " + signature_without_numbers(line.substr(0, 70));
    }
    return signature_without_numbers(s.substr(0, 80));
  }
  if (std::string s = signature_line_after(log, "heap check failed after collection "); !s.empty()) {
    // "12: bad tag at 0x5" becomes "bad tag", so neither the collection's number nor the address
    // tells two failures apart.
    size_t colon = s.find(": ");
    std::string what = colon == std::string::npos ? s : s.substr(colon + 2);
    size_t at = what.find(" at ");
    return "heap check: " + (at == std::string::npos ? what : what.substr(0, at));
  }
  if (size_t at = log.find("ERROR: AddressSanitizer: "); at != std::string::npos) {
    std::string kind = signature_line_after(log, "ERROR: AddressSanitizer: ");
    kind = kind.substr(0, kind.find(' '));
    return "asan " + kind + " in " + signature_frame(log, at);
  }
  if (size_t at = log.find("runtime error: "); at != std::string::npos) {
    size_t start = log.rfind('\n', at);
    // Takes the text between the start of the line and the marker, which is the source position.
    // Its line and column numbers stay, while those in the message become '#'.
    std::string where = log.substr(start == std::string::npos ? 0 : start + 1, at - (start == std::string::npos ? 0 : start + 1));
    size_t slash = where.rfind('/', where.rfind('/') - 1);
    if (slash != std::string::npos) where = where.substr(slash + 1);
    std::string what = signature_line_after(log, "runtime error: ").substr(0, 50);
    return "ubsan " + where + signature_without_numbers(what);
  }
  // The exit status has a meaning only for a child that was not ended by a signal, so the signal
  // is tested first.
  if (WIFSIGNALED(wait_status)) return "signal " + std::to_string(WTERMSIG(wait_status));
  return "exit " + std::to_string(WEXITSTATUS(wait_status));
}

std::string signature_of_hang(const std::string& log) {
  // The frame comes from an AddressSanitizer trace in the log; without one the result is "hang in
  // ?".
  size_t at = log.find("ERROR: AddressSanitizer: ");
  return "hang in " + (at == std::string::npos ? std::string("?") : signature_frame(log, at));
}

bool signature_same(const std::string& a, const std::string& b) {
  if (a.rfind("hang", 0) == 0 && b.rfind("hang", 0) == 0) return true;
  return a == b;
}
