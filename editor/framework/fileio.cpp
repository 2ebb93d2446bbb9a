// Reading a document whole and writing it without ever leaving a half
// written file: a temporary file beside the target, flushed, given the
// target's mode, then renamed over it (over a link's target, so the link
// stays).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "editor/framework/framework.h"

namespace ed {
namespace {

std::string errno_text(int e) { return std::strerror(e); }

// The file a path finally names, following links.
std::string link_target(std::string path) {
  for (int hops = 0; hops < 40; ++hops) {
    char buf[PATH_MAX];
    ssize_t n = readlink(path.c_str(), buf, sizeof buf - 1);
    if (n < 0) break;
    std::string to(buf, static_cast<size_t>(n));
    if (to.empty() || to[0] != '/') {
      size_t slash = path.rfind('/');
      to = (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + to;
    }
    path = to;
  }
  return path;
}

bool write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

}  // namespace

FileError file_read_regular(const std::string& path, size_t limit, std::string* out, std::string* reason) {
  // O_NONBLOCK so a FIFO never waits for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    *reason = errno_text(errno);
    return FileError::system;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return FileError::not_regular;
  }
  if (static_cast<uint64_t>(st.st_size) > limit) {
    close(fd);
    return FileError::too_large;
  }
  out->clear();
  char buf[65536];
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      *reason = errno_text(errno);
      close(fd);
      return FileError::system;
    }
    if (n == 0) break;
    out->append(buf, static_cast<size_t>(n));
    if (out->size() > limit) {
      close(fd);
      return FileError::too_large;
    }
  }
  close(fd);
  return FileError::none;
}

bool file_write_atomic(const std::string& path, std::string_view bytes, std::string* reason) {
  std::string target = link_target(path);
  size_t slash = target.rfind('/');
  std::string dir = slash == std::string::npos ? "." : target.substr(0, slash + 1);
  std::string tmp = (slash == std::string::npos ? std::string("./") : dir) + ".zubedit-XXXXXX";
  int fd = mkstemp(tmp.data());
  if (fd < 0) {
    *reason = errno_text(errno);
    return false;
  }
  struct stat st;
  mode_t mode = stat(target.c_str(), &st) == 0 ? (st.st_mode & 07777) : [] {
    mode_t m = umask(0);
    umask(m);
    return static_cast<mode_t>(0666 & ~m);
  }();
  bool ok = write_all(fd, bytes) && fchmod(fd, mode) == 0 && fsync(fd) == 0;
  int saved = errno;
  if (close(fd) != 0 && ok) ok = false, saved = errno;
  if (ok && rename(tmp.c_str(), target.c_str()) != 0) ok = false, saved = errno;
  if (!ok) {
    unlink(tmp.c_str());
    *reason = errno_text(saved);
  }
  return ok;
}

}  // namespace ed
