// Headers into UnzipEntry records.
#include "setup/unzip/reader.h"

#include <algorithm>

// Reads zip headers through libarchive and turns each into an UnzipEntry. The constructor opens
// the archive and leaves the outcome in ok(), which must be true before next() is called. Each
// next() refills the caller's record; a status other than ARCHIVE_OK, a warning included, returns
// before the record is touched.
UnzipReader::UnzipReader(const std::string& path) : a_(archive_read_new()) {
  if (!a_) return;
  archive_read_support_format_zip_seekable(a_);
  ok_ = archive_read_open_filename(a_, path.c_str(), 64 * 1024) == ARCHIVE_OK;
}

UnzipReader::~UnzipReader() {
  if (a_) archive_read_free(a_);
}

std::string UnzipReader::error() const {
  const char* e = a_ ? archive_error_string(a_) : nullptr;
  return e ? e : "unreadable archive";
}

static UnzipKind unzip_kind_of(archive_entry* e) {
  // Asked first because libarchive reports a hard link apart from the file type, so the switch
  // would take it for a plain file.
  if (archive_entry_hardlink(e)) return UnzipKind::hardlink;
  switch (archive_entry_filetype(e)) {
    case AE_IFDIR: return UnzipKind::directory;
    case AE_IFLNK: return UnzipKind::symlink;
    case AE_IFCHR:
    case AE_IFBLK: return UnzipKind::device;
    case AE_IFIFO: return UnzipKind::fifo;
    case AE_IFSOCK: return UnzipKind::socket;
    default: return UnzipKind::file;
  }
}

int UnzipReader::next(UnzipEntry* entry) {
  archive_entry* e = nullptr;
  int r = archive_read_next_header(a_, &e);
  if (r != ARCHIVE_OK) return r;
  const char* name = archive_entry_pathname(e);
  if (!name) name = archive_entry_pathname_utf8(e);
  entry->name = name ? name : "";
  std::replace(entry->name.begin(), entry->name.end(), '\\', '/');
  entry->kind = unzip_kind_of(e);
  entry->mode = archive_entry_perm(e) & 07777;
  // An unset size becomes 0, so 0 does not prove an empty file.
  entry->size = archive_entry_size_is_set(e) ? static_cast<uint64_t>(archive_entry_size(e)) : 0;
  const char* link = archive_entry_symlink(e);
  entry->link = link ? link : "";
  entry->mtime = archive_entry_mtime(e);
  return ARCHIVE_OK;
}
