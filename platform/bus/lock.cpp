// One instance per display: a lock file the kernel frees with its holder.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>

#include "platform/bus.h"

namespace plat {

// Held for the life of the process, by lock file path.
static std::map<std::string, int>& bus_locks() {
  static std::map<std::string, int> held;
  return held;
}

bool bus_lock_instance(const std::string& name) {
  std::string dir = bus_directory();
  if (dir.empty()) return true;
  const char* display = std::getenv("DISPLAY");
  std::string where = display && *display ? display : "headless";
  for (char& c : where)
    if (c == '/') c = '_';
  std::string path = dir + "/" + name + "-" + where + ".lock";
  if (bus_locks().count(path)) return true;
  int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return true;  // nothing to go by: let the program run
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    bool busy = errno == EWOULDBLOCK;
    close(fd);
    return !busy;
  }
  bus_locks()[path] = fd;
  return true;
}

}  // namespace plat
