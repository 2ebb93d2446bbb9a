// The bus directory: a private one per user, or none at all, since anyone
// who can write into it can post into our programs.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/bus.h"

namespace plat {

std::string bus_directory_for(const char* zub_bus_dir, const char* xdg_runtime_dir, unsigned uid) {
  if (zub_bus_dir && *zub_bus_dir) return zub_bus_dir;
  if (xdg_runtime_dir && *xdg_runtime_dir) return std::string(xdg_runtime_dir) + "/velmora-bus";
  return "/tmp/velmora-bus-" + std::to_string(uid);
}

static std::string bus_refuse(const std::string& dir, const char* why) {
  std::fprintf(stderr, "zub: bus off: %s %s\n", dir.c_str(), why);
  return {};
}

std::string bus_directory() {
  std::string dir = bus_directory_for(std::getenv("ZUB_BUS_DIR"), std::getenv("XDG_RUNTIME_DIR"), getuid());
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return bus_refuse(dir, std::strerror(errno));
  struct stat st;
  if (lstat(dir.c_str(), &st) != 0) return bus_refuse(dir, std::strerror(errno));
  if (!S_ISDIR(st.st_mode)) return bus_refuse(dir, "is not a directory");
  if (st.st_uid != getuid()) return bus_refuse(dir, "belongs to another user");
  if (st.st_mode & 077) return bus_refuse(dir, "is open to other users");
  return dir;
}

}  // namespace plat
