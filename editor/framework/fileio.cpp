// Reading a document whole, and writing it through the layer's atomic
// writer with the reason of a failure in words.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "editor/framework/framework.h"
#include "platform/atomic_file.h"

namespace ed {
namespace {

std::string errno_text(int e) { return std::strerror(e); }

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
  if (plat::file_write_atomic(path, bytes)) return true;
  *reason = errno_text(errno);
  return false;
}

}  // namespace ed
