// Whole-file writes by temporary and rename.
#include "setup/engine/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace {

// Replaces a file by filling a dot-named temporary in the target's own directory and renaming it
// over the target, and reads a file whole. Once writing starts, the first error is kept, later
// steps but the close are skipped, and the temporary is removed.
constexpr int kTempTries = 100;

int atomic_open_temp(const std::string& path, mode_t mode, std::string* temp) {
  size_t slash = path.rfind('/');
  std::string dir = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  for (int i = 0; i < kTempTries; ++i) {
    *temp = dir + "." + base + ".tmp" + std::to_string(getpid()) + "-" + std::to_string(i);
    int fd = open(temp->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // Only a taken name moves on to the next number; after the last try errno is still EEXIST.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

int atomic_write_all(int fd, std::string_view data) {
  while (!data.empty()) {
    ssize_t n = write(fd, data.data(), data.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : EIO;
    data.remove_prefix(static_cast<size_t>(n));
  }
  return 0;
}

}  // namespace

int atomic_write(const std::string& path, std::string_view data, mode_t mode) {
  std::string temp;
  int fd = atomic_open_temp(path, mode, &temp);
  if (fd < 0) return errno;
  int err = atomic_write_all(fd, data);
  // The umask trims the mode given to open: 0666 under 022 creates 0644, and this restores 0666.
  if (!err && fchmod(fd, mode) != 0) err = errno;
  // Flushed before the rename, or a crash could leave the new name on incomplete data.
  if (!err && fsync(fd) != 0) err = errno;
  if (close(fd) != 0 && !err) err = errno;
  if (!err && rename(temp.c_str(), path.c_str()) != 0) err = errno;
  if (err) unlink(temp.c_str());
  return err;
}

int file_read_all(const std::string& path, std::string* out) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno;
  out->clear();
  char buf[65536];
  int err = 0;
  for (;;) {
    ssize_t n = read(fd, buf, sizeof buf);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) err = errno;
    // After a failed read *out keeps the bytes that came before it.
    if (n <= 0) break;
    out->append(buf, static_cast<size_t>(n));
  }
  close(fd);
  return err;
}
