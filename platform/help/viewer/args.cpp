// The viewer's command line and where it finds the file it is given.
#include <sys/stat.h>

#include <cstdlib>

#include "platform/help/viewer/viewer.h"

namespace plat {
namespace {

// Turns the viewer's words into a HelpViewerArgs and, as a separate step, resolves the file name
// they hold to an existing regular file. Parsing does not check that the file exists, so a missing
// one shows up only in helpviewer_locate, as an empty string. The helpers read the environment on
// each call and keep no state between calls.
bool helpviewer_exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string helpviewer_env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

std::vector<std::string> helpviewer_data_dirs() {
  std::vector<std::string> dirs;
  std::string home = helpviewer_env("XDG_DATA_HOME");
  // With neither variable set, home stays empty; the empty entry it then adds is skipped by
  // helpviewer_locate.
  if (home.empty() && !helpviewer_env("HOME").empty()) home = helpviewer_env("HOME") + "/.local/share";
  dirs.push_back(home);
  std::string list = helpviewer_env("XDG_DATA_DIRS");
  if (list.empty()) list = "/usr/local/share:/usr/share";
  // The <= lets the last entry through: "/a:/b" gives "/a" at start 0 and "/b" at start 3, then
  // start becomes 6 and ends the loop.
  for (size_t start = 0; start <= list.size();) {
    size_t colon = list.find(':', start);
    if (colon == std::string::npos) colon = list.size();
    dirs.push_back(list.substr(start, colon - start));
    start = colon + 1;
  }
  return dirs;
}

}  // namespace

bool helpviewer_parse_args(const std::vector<std::string>& a, HelpViewerArgs* out, std::string* error) {
  *out = HelpViewerArgs{};
  size_t n = a.size();
  bool ok = false;
  if (n == 1 && a[0] == "-u") {
    out->mode = HelpViewerArgs::kUsing;
    ok = true;
  } else if (n == 3 && a[0] == "-i" && a[1] == "--") {
    out->mode = HelpViewerArgs::kContents;
    ok = true;
  } else if (n == 4 && a[0] == "-k" && a[2] == "--") {
    out->mode = HelpViewerArgs::kKey;
    out->key = a[1];
    ok = true;
  } else if (n == 4 && a[0] == "-c" && a[2] == "--") {
    out->mode = HelpViewerArgs::kContext;
    // A word that is not a number leaves ok false, so it ends in the usage text like a wrong word
    // count.
    ok = helpfile_number(a[1], &out->context);
  }
  if (!ok) {
    *error = "usage: zubhelp -k KEY -- FILE | -i -- FILE | -c NUMBER -- FILE | -u";
    return false;
  }
  if (out->mode != HelpViewerArgs::kUsing) out->file = a.back();
  return true;
}

std::string helpviewer_locate(const std::string& file) {
  if (file.empty()) return {};
  if (helpviewer_exists(file)) return file;
  // Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept; "docs/"
  // leaves an empty base.
  std::string base = file.substr(file.rfind('/') + 1);
  if (base.empty()) return {};
  for (const std::string& dir : helpviewer_data_dirs()) {
    if (dir.empty() || dir[0] != '/') continue;
    std::string path = dir + (dir.back() == '/' ? "" : "/") + "velmora/" + base;
    if (helpviewer_exists(path)) return path;
  }
  return {};
}

}  // namespace plat
