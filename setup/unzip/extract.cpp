// Pass 2: each path component is opened relative to the one before it
// without following links, so neither a link in the archive nor one already
// in the target can carry a write elsewhere; files are written under a
// temporary name and renamed into place, so a failure leaves no half file.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>

#include "setup/unzip/reader.h"
#include "setup/unzip/unzip.h"

namespace {

// A directory descriptor, closed on every way out.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) close(fd_);
  }
  Fd(Fd&& o) noexcept : fd_(o.fd_) { o.fd_ = -1; }
  Fd& operator=(Fd&& o) noexcept {
    std::swap(fd_, o.fd_);
    return *this;
  }
  int get() const { return fd_; }
  int release() {
    int f = fd_;
    fd_ = -1;
    return f;
  }

 private:
  int fd_;
};

struct Failure {
  int status;
  std::string message;
};

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;
constexpr int kTempTries = 100;

Failure unzip_io_failure(const std::string& what, int err) {
  return {UNZIP_FAILED, what + ": " + std::strerror(err)};
}

// Opens a directory below `dir`, making it first when `create`.
Fd unzip_open_dir(int dir, const std::string& name, bool create, bool* made = nullptr) {
  if (create) {
    bool ok = mkdirat(dir, name.c_str(), 0755) == 0;
    if (made) *made = ok;
  }
  return Fd(openat(dir, name.c_str(), kDirFlags));
}

// The directory holding `rel` (its components but the last), opened one by
// one; `*leaf` gets the last component.
Fd unzip_walk(int root, const std::string& rel, bool create, std::string* leaf, Failure* f) {
  Fd dir(fcntl(root, F_DUPFD_CLOEXEC, 0));
  size_t start = 0;
  for (;;) {
    size_t slash = rel.find('/', start);
    if (slash == std::string::npos) break;
    std::string c = rel.substr(start, slash - start);
    Fd next = unzip_open_dir(dir.get(), c, create);
    if (next.get() < 0) {
      *f = unzip_io_failure(rel.substr(0, slash), errno);
      return Fd();
    }
    dir = std::move(next);
    start = slash + 1;
  }
  *leaf = rel.substr(start);
  return dir;
}

// A free temporary name in `dir`, created empty with mode 0600.
int unzip_temp(int dir, std::string* name) {
  for (int i = 0; i < kTempTries; ++i) {
    *name = ".velmora-" + std::to_string(getpid()) + "-" + std::to_string(i);
    int fd = openat(dir, name->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

class Extractor {
 public:
  Extractor(UnzipReader& reader, int root, const UnzipOptions& options)
      : reader_(reader), root_(root), options_(options) {}

  bool entry(const UnzipItem& item, Failure* f);
  bool finish_dirs(Failure* f);

 private:
  struct MadeDir {
    std::string rel;
    uint32_t mode;
    int64_t mtime;
  };
  bool stopped() const { return options_.stop && *options_.stop; }
  bool to_write(int dir, const std::string& leaf, const std::string& rel, Failure* f);
  bool file(int dir, const std::string& leaf, const UnzipItem& item, Failure* f);
  bool copy_data(int fd, const std::string& rel, Failure* f);
  bool link(int dir, const std::string& leaf, const UnzipItem& item, Failure* f);
  bool directory(int dir, const std::string& leaf, const UnzipItem& item, Failure* f);

  UnzipReader& reader_;
  int root_;
  const UnzipOptions& options_;
  uint64_t written_ = 0;
  std::vector<MadeDir> made_;
};

bool Extractor::entry(const UnzipItem& item, Failure* f) {
  if (stopped()) {
    *f = {UNZIP_TERMINATED, "terminated"};
    return false;
  }
  if (item.target.empty()) return true;
  std::string leaf;
  Fd dir = unzip_walk(root_, item.target, true, &leaf, f);
  if (dir.get() < 0) return false;
  switch (item.kind) {
    case UnzipKind::directory: return directory(dir.get(), leaf, item, f);
    case UnzipKind::symlink: return link(dir.get(), leaf, item, f);
    default: return file(dir.get(), leaf, item, f);
  }
}

// Whether the entry is to be written: nothing there, or a file or link that
// -o replaces. A directory never gives way; *f is set when that stops us.
bool Extractor::to_write(int dir, const std::string& leaf, const std::string& rel, Failure* f) {
  struct stat st;
  if (fstatat(dir, leaf.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
    if (errno == ENOENT) return true;
    *f = unzip_io_failure(rel, errno);
    return false;
  }
  if (S_ISDIR(st.st_mode)) {
    *f = {UNZIP_FAILED, rel + ": a directory is in the way"};
    return false;
  }
  return options_.overwrite;
}

bool Extractor::file(int dir, const std::string& leaf, const UnzipItem& item, Failure* f) {
  if (!to_write(dir, leaf, item.target, f)) return f->status == UNZIP_OK;
  std::string temp;
  Fd out(unzip_temp(dir, &temp));
  if (out.get() < 0) {
    *f = unzip_io_failure(item.target, errno);
    return false;
  }
  timespec times[2] = {{item.mtime, 0}, {item.mtime, 0}};
  bool ok = copy_data(out.get(), item.target, f);
  if (ok && (fchmod(out.get(), item.mode) != 0 || futimens(out.get(), times) != 0 ||
             close(out.release()) != 0 || renameat(dir, temp.c_str(), dir, leaf.c_str()) != 0)) {
    *f = unzip_io_failure(item.target, errno);
    ok = false;
  }
  if (!ok) unlinkat(dir, temp.c_str(), 0);
  return ok;
}

// The data to the end: a bad checksum shows only there, as a warning.
bool Extractor::copy_data(int fd, const std::string& rel, Failure* f) {
  const void* buf = nullptr;
  size_t size = 0;
  la_int64_t offset = 0;
  int r;
  while ((r = archive_read_data_block(reader_.raw(), &buf, &size, &offset)) == ARCHIVE_OK) {
    if (stopped()) {
      *f = {UNZIP_TERMINATED, "terminated"};
      return false;
    }
    written_ += size;
    if (written_ > options_.max_total) {
      *f = {UNZIP_FAILED, rel + ": data over the size limit"};
      return false;
    }
    const char* p = static_cast<const char*>(buf);
    while (size > 0) {
      ssize_t n = pwrite(fd, p, size, offset);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        *f = unzip_io_failure(rel, n < 0 ? errno : EIO);
        return false;
      }
      p += n;
      size -= static_cast<size_t>(n);
      offset += n;
    }
  }
  if (r != ARCHIVE_EOF) {
    *f = {UNZIP_FAILED, rel + ": " + reader_.error()};
    return false;
  }
  return true;
}

bool Extractor::link(int dir, const std::string& leaf, const UnzipItem& item, Failure* f) {
  if (!to_write(dir, leaf, item.target, f)) return f->status == UNZIP_OK;
  std::string temp;
  for (int i = 0; i < kTempTries; ++i) {
    temp = ".velmora-" + std::to_string(getpid()) + "-l" + std::to_string(i);
    if (symlinkat(item.link.c_str(), dir, temp.c_str()) == 0) break;
    if (errno != EEXIST || i + 1 == kTempTries) {
      *f = unzip_io_failure(item.target, errno);
      return false;
    }
  }
  if (renameat(dir, temp.c_str(), dir, leaf.c_str()) != 0) {
    *f = unzip_io_failure(item.target, errno);
    unlinkat(dir, temp.c_str(), 0);
    return false;
  }
  timespec times[2] = {{item.mtime, 0}, {item.mtime, 0}};
  utimensat(dir, leaf.c_str(), times, AT_SYMLINK_NOFOLLOW);
  return true;
}

bool Extractor::directory(int dir, const std::string& leaf, const UnzipItem& item, Failure* f) {
  bool made = false;
  Fd d = unzip_open_dir(dir, leaf, true, &made);
  if (d.get() < 0) {
    *f = unzip_io_failure(item.target, errno);
    return false;
  }
  // Only directories made here take the archive's mode and time.
  if (made) made_.push_back({item.target, item.mode, item.mtime});
  return true;
}

// Last, so that writing into them moves neither their time nor runs into a
// mode without write permission.
bool Extractor::finish_dirs(Failure* f) {
  for (auto it = made_.rbegin(); it != made_.rend(); ++it) {
    std::string leaf;
    Fd parent = unzip_walk(root_, it->rel, false, &leaf, f);
    if (parent.get() < 0) return false;
    Fd d(openat(parent.get(), leaf.c_str(), kDirFlags));
    timespec times[2] = {{it->mtime, 0}, {it->mtime, 0}};
    if (d.get() < 0 || fchmod(d.get(), it->mode) != 0 || futimens(d.get(), times) != 0) {
      *f = unzip_io_failure(it->rel, errno);
      return false;
    }
  }
  return true;
}

}  // namespace

UnzipResult unzip_extract(const std::string& archive, const std::string& target,
                          const UnzipOptions& options) {
  UnzipResult result = unzip_plan(archive, options);
  if (result.status != UNZIP_OK) return result;
  mkdir(target.c_str(), 0755);
  Fd root(open(target.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  UnzipReader reader(archive);
  Failure f{UNZIP_OK, ""};
  if (root.get() < 0) {
    f = unzip_io_failure(target, errno);
  } else if (!reader.ok()) {
    f = {UNZIP_FAILED, archive + ": " + reader.error()};
  } else {
    Extractor x(reader, root.get(), options);
    UnzipEntry e;
    size_t i = 0;
    int rc = ARCHIVE_OK;
    while (f.status == UNZIP_OK && (rc = reader.next(&e)) == ARCHIVE_OK) {
      if (i >= result.items.size()) {
        f = {UNZIP_FAILED, archive + ": changed while it was read"};
        break;
      }
      x.entry(result.items[i++], &f);
    }
    if (f.status == UNZIP_OK && rc != ARCHIVE_EOF) f = {UNZIP_FAILED, archive + ": " + reader.error()};
    if (f.status == UNZIP_OK) x.finish_dirs(&f);
  }
  result.status = f.status;
  result.message = f.message;
  return result;
}
