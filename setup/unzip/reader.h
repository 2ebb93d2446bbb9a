// A zip archive opened with the seekable reader, which takes each entry's
// kind and mode from the central directory. Owned, so an early return
// closes it.
#pragma once

#include <archive.h>
#include <archive_entry.h>

#include <string>

#include "setup/unzip/unzip.h"

class UnzipReader {
 public:
  explicit UnzipReader(const std::string& path);
  ~UnzipReader();
  UnzipReader(const UnzipReader&) = delete;
  UnzipReader& operator=(const UnzipReader&) = delete;

  bool ok() const { return ok_; }
  std::string error() const;
  // ARCHIVE_OK with the next header in *entry, ARCHIVE_EOF at the end, or an error.
  int next(UnzipEntry* entry);
  archive* raw() { return a_; }

 private:
  archive* a_;
  bool ok_ = false;
};
