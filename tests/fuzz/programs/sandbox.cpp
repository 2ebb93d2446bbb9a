/*
 * Fills the current directory with fixed files, records a directory tree as a map from relative
 * path to contents, and compares two such records. The caller needs one snapshot from before the
 * run and one from after it, both taken in the same current directory. A differing path is
 * reported unless a string literal in the program text equals it without regard to case.
 */
#include "tests/fuzz/programs/sandbox.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

namespace fs = std::filesystem;

namespace {

struct SeedFile {
  const char* path;
  const char* bytes;
};

// The contents are written as C strings, so an entry ends at its first zero byte and cannot hold
// one.
const SeedFile kSeeds[] = {
    {"lib.ZUB", "(define libval 1)\r\n"},
    {"lib.LAP", "(define libval 2)\r\n"},
    {"lib/a.zub", "(define inlib 3)\r\n"},
    {"src.ZUB", "(define srcval '(1 2 3))\r\n(print srcval)\r\n"},
    {"data.txt", "one line\r\ntwo \xe9\r\n\x1a"},
};

std::string sandbox_lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

// The string literals of the program, lower case.
std::set<std::string> sandbox_named(const std::string& text) {
  std::set<std::string> names;
  for (size_t i = text.find('"'); i != std::string::npos;) {
    size_t end = text.find('"', i + 1);
    if (end == std::string::npos) break;
    names.insert(sandbox_lower(text.substr(i + 1, end - i - 1)));
    i = text.find('"', end + 1);
  }
  return names;
}

}  // namespace

void sandbox_fill() {
  for (const SeedFile& s : kSeeds) {
    fs::path p(s.path);
    if (p.has_parent_path()) fs::create_directories(p.parent_path());
    // Binary mode keeps the \r\n pairs as given, and the temporary stream closes the file at the
    // end of this statement.
    std::ofstream(p, std::ios::binary) << s.bytes;
  }
}

SandboxSnapshot sandbox_snapshot() {
  SandboxSnapshot snap;
  std::error_code ec;
  for (auto it = fs::recursive_directory_iterator(".", ec); !ec && it != fs::recursive_directory_iterator();
       it.increment(ec)) {
    std::string rel = fs::relative(it->path(), ".").generic_string();
    if (it->is_directory(ec)) {
      snap[rel].assign(1, '/');
    } else {
      std::ifstream in(it->path(), std::ios::binary);
      snap[rel].assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
  }
  return snap;
}

std::string sandbox_unasked_changes(const SandboxSnapshot& before, const SandboxSnapshot& after,
                                    const std::string& program_text) {
  std::set<std::string> named = sandbox_named(program_text);
  std::set<std::string> paths;
  for (const auto& [p, bytes] : before) {
    auto it = after.find(p);
    if (it == after.end() || it->second != bytes) paths.insert(p);
  }
  for (const auto& [p, bytes] : after)
    if (!before.count(p)) paths.insert(p);
  std::string unasked;
  // The whole relative path must match: a change to lib/a.zub is reported even if the program
  // names "lib". The set gives the paths in sorted order.
  for (const std::string& p : paths)
    if (!named.count(sandbox_lower(p))) unasked += (unasked.empty() ? "" : " ") + p;
  return unasked;
}
