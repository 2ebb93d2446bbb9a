// The distribution's unpacker: a zip archive into a target directory, in
// two passes. The first reads every header and refuses the archive, writing
// nothing, when any entry could land outside the target or make something
// other than plain files, directories and links inside it; the second
// writes each file under a temporary name and renames it into place,
// through directories opened one component at a time without following
// links. `velmora-unzip` is a command line over this; `setup` runs the
// first pass itself before it starts the tool.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>
#include <vector>

// Exit statuses of the tool, which the installer reads back.
enum UnzipStatus : int {
  UNZIP_OK = 0,
  UNZIP_USAGE = 1,
  UNZIP_REFUSED = 2,     // pass 1: nothing was written
  UNZIP_FAILED = 3,      // pass 2: earlier files stay, no half file
  UNZIP_TERMINATED = 4,  // stopped by SIGTERM between blocks
};

constexpr uint64_t kUnzipMaxTotal = uint64_t{1} << 30;

struct UnzipOptions {
  bool overwrite = false;   // -o; -n (keep existing files) is the default
  bool keep_dirs = false;   // -d; without it every file lands in the target itself
  uint64_t max_total = kUnzipMaxTotal;  // -m only lowers it
  const volatile std::sig_atomic_t* stop = nullptr;  // set by a signal handler
};

enum class UnzipKind : uint8_t { file, directory, symlink, hardlink, device, fifo, socket };

// One header as pass 1 sees it.
struct UnzipEntry {
  std::string name;  // as stored, '\' already turned into '/'
  UnzipKind kind = UnzipKind::file;
  uint32_t mode = 0;  // permission bits and the set-id and sticky bits
  uint64_t size = 0;
  std::string link;  // a symlink's target
  int64_t mtime = 0;
};

// What pass 2 does with one entry.
struct UnzipItem {
  std::string target;  // relative to TARGET, '/'-separated; empty: skipped
  UnzipKind kind = UnzipKind::file;
  uint32_t mode = 0;  // 0644 / 0755 when the archive gave none
  std::string link;
  int64_t mtime = 0;
};

struct UnzipResult {
  int status = UNZIP_OK;
  std::string message;  // one line, for stderr or a box; empty on success
  std::vector<UnzipItem> items;  // pass 1's plan, one per entry in order
};

// Pass 1 on entries already read: the refusal rules and the plan.
UnzipResult unzip_check(const std::vector<UnzipEntry>& entries, const UnzipOptions& options);
// Pass 1 on an archive: reads its headers, then unzip_check.
UnzipResult unzip_plan(const std::string& archive, const UnzipOptions& options);
// Both passes into `target` (created when missing).
UnzipResult unzip_extract(const std::string& archive, const std::string& target,
                          const UnzipOptions& options);
