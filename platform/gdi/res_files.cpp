// Resource libraries on disk: a packed file or a directory of PNG files.
// They are only ever read as bytes, so a library can carry pictures and
// nothing that runs.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "platform/gdi/res_internal.h"
#include "platform/resources.h"

namespace plat {
namespace {

uint16_t read_u16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t read_u32(const uint8_t* p) { return read_u16(p) | uint32_t{read_u16(p + 2)} << 16; }

void write_le(std::vector<uint8_t>* out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out->push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Other types are skipped; a picture that does not decode is left out.
void add_pictures(uint32_t module, const std::vector<ResPicture>& pictures) {
  for (const ResPicture& p : pictures) {
    if (p.type == RES_TYPE_BITMAP) res_add_bitmap_png(module, p.id, p.png.data(), p.png.size());
    if (p.type == RES_TYPE_ICON) res_add_icon_png(module, p.id, p.png.data(), p.png.size());
  }
}

bool read_all(int fd, std::vector<uint8_t>* out) {
  uint8_t buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) return false;
    if (n == 0) return true;
    out->insert(out->end(), buf, buf + n);
  }
}

bool read_file(const std::filesystem::path& path, std::vector<uint8_t>* out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = read_all(fd, out);
  ::close(fd);
  return ok;
}

// "<n>.png" with n a plain decimal number of 0-65535; anything else is not
// a picture of the library.
std::optional<uint16_t> picture_number(const std::string& name) {
  constexpr std::string_view kExt = ".png";
  if (name.size() <= kExt.size() || name.compare(name.size() - kExt.size(), kExt.size(), kExt) != 0) return std::nullopt;
  std::string_view digits(name.data(), name.size() - kExt.size());
  if (digits.size() > 1 && digits[0] == '0') return std::nullopt;  // one spelling per number
  unsigned n = 0;
  auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), n);
  if (ec != std::errc() || end != digits.data() + digits.size() || n > 0xFFFF) return std::nullopt;
  return static_cast<uint16_t>(n);
}

// The pictures of one folder (bitmap/ or icon/), by number; false when the
// folder is not there.
bool read_folder(const std::filesystem::path& dir, uint16_t type, std::vector<ResPicture>* out) {
  std::error_code ec;
  if (!std::filesystem::is_directory(dir, ec)) return false;
  std::vector<ResPicture> found;
  for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
    ResPicture p{type, 0, {}};
    std::optional<uint16_t> id = picture_number(entry.path().filename().string());
    if (!id || !entry.is_regular_file(ec) || !read_file(entry.path(), &p.png)) continue;
    p.id = *id;
    found.push_back(std::move(p));
  }
  std::sort(found.begin(), found.end(), [](const ResPicture& a, const ResPicture& b) { return a.id < b.id; });
  for (ResPicture& p : found) out->push_back(std::move(p));
  return true;
}

}  // namespace

// The whole file is checked before any of it is used: a wrong magic (an
// executable, any other file), a cut header or an entry past the end refuse it.
bool res_packed_read(const void* data, size_t size, std::vector<ResPicture>* out) {
  constexpr size_t kMagic = sizeof kResPackedMagic, kHeader = 8;
  auto p = static_cast<const uint8_t*>(data);
  if (!p || size < kMagic || std::memcmp(p, kResPackedMagic, kMagic) != 0) return false;
  std::vector<ResPicture> pictures;
  for (size_t at = kMagic; at < size;) {
    if (size - at < kHeader) return false;
    ResPicture e{read_u16(p + at), read_u16(p + at + 2), {}};
    uint32_t length = read_u32(p + at + 4);
    at += kHeader;
    if (length > size - at) return false;
    e.png.assign(p + at, p + at + length);
    at += length;
    pictures.push_back(std::move(e));
  }
  *out = std::move(pictures);
  return true;
}

bool res_directory_read(const std::string& dir, std::vector<ResPicture>* out) {
  std::vector<ResPicture> pictures;
  bool bitmaps = read_folder(std::filesystem::path(dir) / "bitmap", RES_TYPE_BITMAP, &pictures);
  bool icons = read_folder(std::filesystem::path(dir) / "icon", RES_TYPE_ICON, &pictures);
  if (!bitmaps && !icons) return false;
  *out = std::move(pictures);
  return true;
}

std::vector<uint8_t> res_packed_write(const std::vector<ResPicture>& pictures) {
  std::vector<uint8_t> out(kResPackedMagic, kResPackedMagic + sizeof kResPackedMagic);
  for (const ResPicture& p : pictures) {
    write_le(&out, p.type, 2);
    write_le(&out, p.id, 2);
    write_le(&out, static_cast<uint32_t>(p.png.size()), 4);
    out.insert(out.end(), p.png.begin(), p.png.end());
  }
  return out;
}

bool res_module_add_packed(uint32_t module, const void* data, size_t size) {
  std::vector<ResPicture> pictures;
  if (!res_module_valid(module) || !res_packed_read(data, size, &pictures)) return false;
  add_pictures(module, pictures);
  return true;
}

// A library already loaded is shared, by the file's identity: not read again.
uint32_t res_module_load_file(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);  // a pipe must not hang us
  if (fd < 0) return 0;
  struct stat st {};
  bool known = ::fstat(fd, &st) == 0 && (S_ISDIR(st.st_mode) || S_ISREG(st.st_mode));
  FileId id{static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino)};
  if (uint32_t shared = known ? res_module_share_file(id) : 0) {
    ::close(fd);
    return shared;
  }
  std::vector<uint8_t> bytes;
  std::vector<ResPicture> pictures;
  bool ok = known && (S_ISDIR(st.st_mode) ? res_directory_read(path, &pictures)
                                          : read_all(fd, &bytes) &&
                                                res_packed_read(bytes.data(), bytes.size(), &pictures));
  ::close(fd);
  if (!ok) return 0;
  std::filesystem::path name = std::filesystem::path(path).lexically_normal();
  if (!name.has_filename()) name = name.parent_path();  // "NAME.DLL/"
  uint32_t module = res_module_create(name.filename().string());
  if (!module) return 0;
  add_pictures(module, pictures);
  res_module_set_file(module, id);
  return module;
}

}  // namespace plat
