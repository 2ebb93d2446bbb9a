// Pass 1: every header is read and judged before anything is written, so a
// refused archive leaves the target as it was.
#include <set>
#include <string_view>

#include "setup/unzip/reader.h"
#include "setup/unzip/unzip.h"

namespace {

using Parts = std::vector<std::string>;

// Splits on '/', dropping empty and "." components.
Parts unzip_split(std::string_view path) {
  Parts parts;
  size_t i = 0;
  // The loop also runs with i at the very end, where the component is empty and gets dropped; i
  // then passes the size and the loop stops. "a//./b/" gives {a, b}, and an empty path gives no
  // parts.
  while (i <= path.size()) {
    size_t j = path.find('/', i);
    if (j == std::string_view::npos) j = path.size();
    std::string_view c = path.substr(i, j - i);
    if (!c.empty() && c != ".") parts.emplace_back(c);
    i = j + 1;
  }
  return parts;
}

std::string unzip_join(const Parts& parts, size_t count) {
  std::string s;
  for (size_t i = 0; i < count; ++i) {
    if (i) s += '/';
    s += parts[i];
  }
  return s;
}

bool unzip_has_drive(std::string_view name) {
  return name.size() >= 2 && name[1] == ':' &&
         ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
}

// Why an entry is refused, or nullptr.
const char* unzip_refusal(const UnzipEntry& e, const Parts& parts) {
  // The caller passes only names that are not empty.
  if (e.name[0] == '/') return "absolute name";
  if (unzip_has_drive(e.name)) return "drive letter";
  // Whole components are compared, so a name such as "a..b" passes.
  for (const std::string& p : parts)
    if (p == "..") return "'..' in the name";
  switch (e.kind) {
    case UnzipKind::hardlink: return "hard link";
    case UnzipKind::device: return "device";
    case UnzipKind::fifo: return "FIFO";
    case UnzipKind::socket: return "socket";
    default: break;
  }
  if (e.mode & 07000) return "set-id or sticky bit";
  return nullptr;
}

// A link's target, walked from the directory that holds the link, must stay
// inside the target and must not pass through another link of the archive
// (whose own target would move the walk somewhere else).
const char* unzip_link_refusal(const std::string& link, const std::string& where,
                               const std::set<std::string>& links) {
  if (link.empty()) return "empty link";
  if (link[0] == '/' || unzip_has_drive(link)) return "link to an absolute path";
  // Starts at the link's own directory. For a link "a/b" to "../c", the walk goes from {a} to {}
  // to {c}; one more ".." at the front would find it empty and be refused.
  Parts at = unzip_split(where);
  if (!at.empty()) at.pop_back();
  for (const std::string& c : unzip_split(link)) {
    if (c == "..") {
      if (at.empty()) return "link leaving the target";
      at.pop_back();
      continue;
    }
    at.push_back(c);
    // Tested after each step, the last included, so a link that points straight at another link,
    // or at itself, is refused too.
    if (links.count(unzip_join(at, at.size()))) return "link through a link";
  }
  return nullptr;
}

uint32_t unzip_mode(const UnzipEntry& e) {
  uint32_t mode = e.mode & 0777;
  // An entry without any permission bits gets the usual defaults instead of becoming unreadable.
  if (mode == 0) mode = e.kind == UnzipKind::directory ? 0755 : 0644;
  return mode;
}

UnzipResult unzip_refuse(const std::string& name, const char* why) {
  UnzipResult r;
  r.status = UNZIP_REFUSED;
  r.message = name + ": refused: " + why;
  return r;
}

}  // namespace

UnzipResult unzip_check(const std::vector<UnzipEntry>& entries, const UnzipOptions& options) {
  UnzipResult result;
  // Only entries that are not directories go into the first set, so a directory may appear twice.
  // Without keep_dirs just the last component counts: "a/x" and "b/x" both land on "x", and the
  // second is refused.
  std::set<std::string> files, links;
  uint64_t total = 0;
  // Where each entry lands.
  for (const UnzipEntry& e : entries) {
    UnzipItem item;
    Parts parts = unzip_split(e.name);
    if (!e.name.empty()) {
      // This comes before the skip below, so a bad name refuses the archive even when its entry
      // would not be written.
      if (const char* why = unzip_refusal(e, parts)) return unzip_refuse(e.name, why);
    }
    bool skip = parts.empty() || (!options.keep_dirs && e.kind == UnzipKind::directory);
    if (!skip) {
      item.target = options.keep_dirs ? unzip_join(parts, parts.size()) : parts.back();
      item.kind = e.kind;
      item.mode = unzip_mode(e);
      item.link = e.link;
      item.mtime = e.mtime;
      if (e.kind != UnzipKind::directory && !files.insert(item.target).second)
        return unzip_refuse(e.name, "a second entry for the same file");
      if (e.kind == UnzipKind::symlink) links.insert(item.target);
      if (e.kind == UnzipKind::file) total += e.size;
    }
    // Skipped entries are added too, with an empty target: extraction pairs items with archive
    // entries by position, and a gap would shift all that follow.
    result.items.push_back(std::move(item));
  }
  if (total > options.max_total) return unzip_refuse("archive", "declared size over the limit");
  // Links are judged only after the whole list is known, since a link may lead through one that
  // comes later in the archive.
  for (const UnzipItem& item : result.items)
    if (item.kind == UnzipKind::symlink && !item.target.empty())
      if (const char* why = unzip_link_refusal(item.link, item.target, links))
        return unzip_refuse(item.target, why);
  return result;
}

UnzipResult unzip_plan(const std::string& archive, const UnzipOptions& options) {
  UnzipReader reader(archive);
  if (!reader.ok()) {
    UnzipResult r;
    r.status = UNZIP_REFUSED;
    r.message = archive + ": " + reader.error();
    return r;
  }
  std::vector<UnzipEntry> entries;
  UnzipEntry e;
  int rc;
  while ((rc = reader.next(&e)) == ARCHIVE_OK) entries.push_back(e);
  // Only a clean end of the archive counts as fully read; with any other code the entries gathered
  // so far are not judged at all.
  if (rc != ARCHIVE_EOF) {
    UnzipResult r;
    r.status = UNZIP_REFUSED;
    r.message = archive + ": " + reader.error();
    return r;
  }
  return unzip_check(entries, options);
}
