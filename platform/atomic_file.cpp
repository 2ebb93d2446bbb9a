// Files replaced whole: written under a temporary name beside their target
// (a symbolic link's target, so the link stays), flushed, given the old
// file's mode and renamed over it, so a failed write never loses the old
// file and a reader sees the old file or the new one, never a half.
#include "platform/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>

namespace plat {

namespace {

std::string directory_of(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a path ends at, through any chain of symbolic links.
bool link_target(std::string path, std::string* out) {
  for (int i = 0; i < 40; ++i) {  // as many links as the system follows
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
      *out = path;
      return true;
    }
    std::string to(PATH_MAX, '\0');
    ssize_t n = readlink(path.c_str(), to.data(), to.size());
    if (n < 0) return false;
    to.resize(static_cast<size_t>(n));
    path = to[0] == '/' ? to : directory_of(path) + "/" + to;
  }
  errno = ELOOP;
  return false;
}

// A new file gets what the process's mask leaves of rw-rw-rw-.
mode_t mode_for(const std::string& target) {
  struct stat st {};
  if (stat(target.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

bool file_write_atomic(const std::string& path, std::string_view data) {
  std::string target;
  if (!link_target(path, &target)) return false;
  std::string dir = directory_of(target);
  std::string tmp = dir + "/.zub-save-XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) return false;
  bool ok = write_all(fd, data) && fchmod(fd, mode_for(target)) == 0 && fsync(fd) == 0;
  int saved = errno;
  if (close(fd) != 0 && ok) ok = false, saved = errno;
  if (ok && rename(tmp.c_str(), target.c_str()) != 0) ok = false, saved = errno;
  if (!ok) {
    unlink(tmp.c_str());
    errno = saved;
    return false;
  }
  if (int d = open(dir.c_str(), O_RDONLY | O_DIRECTORY); d >= 0) {
    fsync(d);
    close(d);
  }
  return true;
}

}  // namespace plat
