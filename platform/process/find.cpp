// Looking a program up on PATH: only absolute entries count, so a "." or an
// empty entry can never make us run a file of the current directory.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/process.h"

namespace plat {

std::string process_find(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return {};
  const char* path = std::getenv("PATH");
  std::string_view rest = path ? path : "";
  while (true) {
    size_t colon = rest.find(':');
    std::string_view dir = rest.substr(0, colon);
    if (!dir.empty() && dir[0] == '/') {
      std::string file = std::string(dir) + (dir.back() == '/' ? "" : "/") + name;
      struct stat st;
      if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0)
        return file;
    }
    if (colon == std::string_view::npos) return {};
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace plat
