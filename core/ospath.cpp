/*
 * Turns a DOS-style name into a path of this system, first by rewriting its characters, then, if
 * no such file exists, by searching the directories one component at a time. Each component found
 * becomes part of the directory searched for the next.
 */
#include "core/ospath.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <vector>

static bool ospath_exists(const std::string& p) {
  struct stat st;
  return ::stat(p.c_str(), &st) == 0;
}

// The single entry of dir whose name equals name but for case, or "".
static std::string ospath_match(const std::string& dir, const std::string& name) {
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return {};
  std::string found;
  int matches = 0;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) {
      found = e->d_name;
      ++matches;
    }
  }
  ::closedir(d);
  return matches == 1 ? found : std::string();
}

std::string os_path(const std::string& dos_name) {
  std::string p = dos_name;
  // Setting bit 0x20 folds ASCII letters to lower case, so C: and c: are both dropped: C:\LIB\A
  // becomes /LIB/A.
  if (p.size() >= 2 && p[1] == ':' && ((p[0] | 0x20) >= 'a' && (p[0] | 0x20) <= 'z')) p.erase(0, 2);
  for (char& c : p)
    if (c == '\\') c = '/';
  if (p.empty() || ospath_exists(p)) return p;
  // Rebuild component by component, taking the one case-insensitive match.
  std::string out = p[0] == '/' ? "/" : "";
  size_t i = p[0] == '/' ? 1 : 0;
  while (i <= p.size()) {
    size_t j = p.find('/', i);
    if (j == std::string::npos) j = p.size();
    std::string part = p.substr(i, j - i);
    if (!part.empty()) {
      std::string candidate = out + part;
      if (!ospath_exists(candidate) && part != "." && part != "..") {
        std::string m = ospath_match(out, part);
        if (!m.empty()) candidate = out + m;
      }
      // A component without a single match keeps its given spelling, so the name of a file yet to
      // be created still comes through.
      out = candidate;
      if (j < p.size()) out += "/";
    }
    i = j + 1;
  }
  return out;
}
