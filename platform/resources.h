// Module handles and their compiled-in resources: each program (and each
// resource library it loads) is a module holding numbered or named bitmaps,
// icons, menu templates, accelerator tables and dialog templates. The data
// is plain structs so programs can write their resources as C++ tables.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/surface.h"

namespace plat {

// A resource is named by a number (as MAKEINTRESOURCE) or by a name, which
// matches case-insensitively.
struct ResKey {
  int id = 0;
  std::string name;
  ResKey(int n) : id(n) {}  // NOLINT: numbers convert, as in resource scripts
  ResKey(const char* s) : name(s) {}
  ResKey(std::string s) : name(std::move(s)) {}
  bool matches(const ResKey& other) const;
};

// ---- Menu templates.
// Item flags, with the values of that system's menu flags.
enum : uint16_t {
  MT_STRING = 0x0000,
  MT_GRAYED = 0x0001,
  MT_DISABLED = 0x0002,
  MT_CHECKED = 0x0008,
  MT_POPUP = 0x0010,
  MT_MENUBARBREAK = 0x0020,
  MT_MENUBREAK = 0x0040,
  MT_SEPARATOR = 0x0800,
  MT_HELP = 0x4000
};

struct MenuItemTemplate {
  std::string text;  // Windows ANSI, '&' before the mnemonic, '\t' before the key text
  uint16_t id = 0;   // command id (0 for popups and separators)
  uint16_t flags = MT_STRING;
  std::vector<MenuItemTemplate> items;  // the popup's items when MT_POPUP
};

struct MenuTemplate {
  std::vector<MenuItemTemplate> items;
};

// ---- Accelerator tables.
// Entry flags, with the values of that system's accelerator flags.
enum : uint8_t {
  ACC_VIRTKEY = 0x01,
  ACC_NOINVERT = 0x02,
  ACC_SHIFT = 0x04,
  ACC_CONTROL = 0x08,
  ACC_ALT = 0x10
};

struct AccelEntry {
  uint8_t flags = 0;  // ACC_VIRTKEY: key is a virtual key, else a character code
  uint16_t key = 0;
  uint16_t cmd = 0;
};

struct AccelTable {
  std::vector<AccelEntry> entries;
};

// ---- Dialog templates (dialog units, as in resource scripts).
struct DialogItemTemplate {
  std::string class_name;  // "BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"
  std::string text;
  uint16_t id = 0;
  uint32_t style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
};

struct DialogTemplate {
  uint32_t style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;
  std::string caption;
  std::string font_face;  // empty: the system font
  int font_size = 0;
  std::vector<DialogItemTemplate> items;
};

// ---- Images as compiled-in text art: one character a pixel, looked up in
// a palette string of "c RRGGBB" entries separated by spaces, e.g.
// ". FFFFFF # 000000". In an icon the character `transparent` is see-through.
struct ResArt {
  int width = 0, height = 0;
  const char* palette = "";
  const char* const* rows = nullptr;
  char transparent = 0;
};
bool res_art_decode(const ResArt& art, Surface* image, Surface* mask);

// ---- Modules.
uint32_t res_module_create(const std::string& name);
// Drops one reference; at the last one the module goes with its bitmaps and
// icons. False for a module that is not live.
bool res_module_free(uint32_t module);
uint32_t res_module_find(const std::string& name);  // case-insensitive; 0 if none
std::string res_module_name(uint32_t module);
// The running program's module (made on first use, named "PROGRAM", unless a
// program set its own).
uint32_t res_module_current();
void res_module_set_current(uint32_t module);
int res_module_live_count();

// ---- Resource libraries: files of pictures, read as bytes only (nothing in
// them is ever run). Either a directory with bitmap/<n>.png and icon/<n>.png
// (n a decimal number 0-65535), or a packed file: the magic "ZUBRES01", then
// entries {u16 type, u16 id, u32 length, PNG bytes}, little-endian.
enum : uint16_t { RES_TYPE_BITMAP = 2, RES_TYPE_ICON = 3 };
inline constexpr char kResPackedMagic[8] = {'Z', 'U', 'B', 'R', 'E', 'S', '0', '1'};
// Pictures wider or taller than this are left out of a library.
inline constexpr int kResMaxSide = 4096;
// One picture of a library, as stored: its type, number and PNG bytes.
struct ResPicture {
  uint16_t type = 0, id = 0;
  std::vector<uint8_t> png;
};
// A library's pictures, every entry kept (also those of other types or that
// do not decode). False when it is not such a library.
bool res_packed_read(const void* data, size_t size, std::vector<ResPicture>* out);
bool res_directory_read(const std::string& dir, std::vector<ResPicture>* out);
std::vector<uint8_t> res_packed_write(const std::vector<ResPicture>& pictures);

// A module for the library at `path`, or 0 when it is missing or is no such
// library. The same file (device and inode) loaded again answers the same
// module with one more reference.
uint32_t res_module_load_file(const std::string& path);
// Adds a packed library's pictures to a module: all, or nothing when it is
// not one (bad magic, cut short, an entry past the end). Entries of other
// types, and pictures that do not decode or are too large, are skipped.
bool res_module_add_packed(uint32_t module, const void* data, size_t size);

// Adding resources; a resource with the same key replaces the earlier one.
bool res_add_bitmap(uint32_t module, const ResKey& key, const Surface& image);
bool res_add_bitmap_art(uint32_t module, const ResKey& key, const ResArt& art);
bool res_add_bitmap_png(uint32_t module, const ResKey& key, const void* data, size_t size);
// mask: white where transparent; an empty mask means fully opaque.
bool res_add_icon(uint32_t module, const ResKey& key, const Surface& image, const Surface& mask);
bool res_add_icon_art(uint32_t module, const ResKey& key, const ResArt& art);
// Pixels with alpha below 128 are see-through.
bool res_add_icon_png(uint32_t module, const ResKey& key, const void* data, size_t size);
bool res_add_menu(uint32_t module, const ResKey& key, MenuTemplate menu);
bool res_add_accel(uint32_t module, const ResKey& key, AccelTable table);
bool res_add_dialog(uint32_t module, const ResKey& key, DialogTemplate dlg);

// Loading. Bitmaps and icons are shared: every load of one resource answers
// the same handle, owned by the module and gone with it. Deleting it does
// nothing, the live counts leave it out, and drawing into a context that has
// the bitmap selected draws nothing (it is read, as a source, only).
uint32_t res_load_bitmap(uint32_t module, const ResKey& key);
uint32_t res_load_icon(uint32_t module, const ResKey& key);
const MenuTemplate* res_find_menu(uint32_t module, const ResKey& key);
const AccelTable* res_find_accel(uint32_t module, const ResKey& key);
const DialogTemplate* res_find_dialog(uint32_t module, const ResKey& key);
bool res_has_bitmap(uint32_t module, const ResKey& key);
bool res_has_icon(uint32_t module, const ResKey& key);

}  // namespace plat
