// Modules and their resources. Images are kept as a surface (PNG bytes are
// decoded when added, so a bad one is absent) or as text art decoded on
// first load; bitmaps and icons are made once per module and shared, as
// resource loads are in that system.
#include "platform/resources.h"

#include <strings.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

#include "platform/gdi.h"
#include "platform/gdi/gdi_internal.h"
#include "platform/gdi/res_internal.h"

namespace plat {
namespace {

// An added picture arrives either as image or as art. decode() fills image from art on the first
// load, and art is not consulted after that.
struct ImageEntry {
  explicit ImageEntry(ResKey k) : key(std::move(k)) {}
  ResKey key;
  std::optional<Surface> image, mask;  // decoded (mask only for icons)
  std::optional<ResArt> art;
  // Zero until a load. It can also go stale, so the loaders look it up in its table before reusing
  // it.
  uint32_t handle = 0;  // the shared bitmap or icon, once loaded
};

template <typename T>
struct Entry {
  ResKey key;
  T value;
};

struct Module {
  std::string name;
  // The creator holds the first reference. res_module_share_file adds one and res_module_free
  // drops one, so each successful share needs its own free.
  int refs = 1;
  bool has_file = false;  // loaded from a library file: its identity
  FileId file;
  std::vector<ImageEntry> bitmaps, icons;
  std::vector<Entry<MenuTemplate>> menus;
  std::vector<Entry<AccelTable>> accels;
  std::vector<Entry<DialogTemplate>> dialogs;
};

struct Modules {
  gdi::TaggedTable<Module, gdi::kTagModule> table;
  // Kept in creation order, so when two modules have the same name the earlier one is found.
  std::vector<uint32_t> handles;  // for lookup by name
  uint32_t current = 0;
};

Modules& modules() {
  static Modules m;
  return m;
}

Module* module_get(uint32_t h) { return modules().table.get(h); }

// Linear search. The result points into the vector, so a later push_back on the same list can
// invalidate it. The cast gives the null return the same pointer type as the loop's return, which
// auto needs.
template <typename V>
auto* find_key(V& list, const ResKey& key) {
  for (auto& e : list)
    if (e.key.matches(key)) return &e;
  return static_cast<decltype(&list[0])>(nullptr);
}

// One entry per key: a second add overwrites the first in place instead of shadowing it.
template <typename V, typename E>
void put(V& list, E entry) {
  if (auto* old = find_key(list, entry.key)) *old = std::move(entry);
  else list.push_back(std::move(entry));
}

// A failed decode leaves the entry without an image, so each later load tries again and fails the
// same way.
bool decode(ImageEntry& e) {
  if (e.image) return true;
  Surface img, mask;
  if (!e.art || !res_art_decode(*e.art, &img, &mask)) return false;
  e.image = std::move(img);
  // Art without a transparent character yields a mask of width 0, which is stored as no mask at
  // all.
  if (mask.width) e.mask = std::move(mask);
  return true;
}

// The shared handle goes with its entry (replaced, or its module freed):
// whoever still holds it finds it stale.
void forget(ImageEntry& e) {
  // Loading raised the stock count of its kind by one, and this takes it back. The count drops
  // only when a table really gave up an object, so an entry whose handle is already stale changes
  // nothing.
  gdi::Tables& t = gdi::tables();
  if (t.icons.take(e.handle)) --t.stock[GDI_KIND_ICON];
  else if (t.bitmaps.take(e.handle)) --t.stock[GDI_KIND_BITMAP];
  e.handle = 0;
}

// The old handle has to be released before the assignment overwrites it. Otherwise the shared
// object would stay in its table, still counted as stock, with no entry left to free it.
void put_image(std::vector<ImageEntry>& list, ImageEntry entry) {
  if (ImageEntry* old = find_key(list, entry.key)) {
    forget(*old);
    *old = std::move(entry);
  } else {
    list.push_back(std::move(entry));
  }
}

// A library's picture: absent when it does not decode or is too large,
// which the header tells before anything is allocated.
bool decode_png(const void* data, size_t size, bool masked, ImageEntry* e) {
  int w = 0, h = 0;
  if (!png_size_memory(data, size, &w, &h) || w > kResMaxSide || h > kResMaxSide) return false;
  Surface img, mask;
  if (masked ? !png_read_memory_masked(data, size, &img, &mask) : !png_read_memory(data, size, &img)) return false;
  // The entry is written only after the whole read succeeded, so a failure leaves it as it was.
  e->image = std::move(img);
  if (masked) e->mask = std::move(mask);
  return true;
}

// The terminating zero also answers -1, which is how a palette that ends inside an entry is caught
// before reading past it.
int hex_digit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// A named key and a numbered key differ even if their ids agree, since the id counts only when
// both names are empty. Names ignore case: "Logo" matches "LOGO".
bool ResKey::matches(const ResKey& other) const {
  if (name.empty() != other.name.empty()) return false;
  if (name.empty()) return id == other.id;
  return strcasecmp(name.c_str(), other.name.c_str()) == 0;
}

// Palette entries are "c RRGGBB" (the character, a space, six hex digits),
// one space between entries; a space can itself be a key.
bool res_art_decode(const ResArt& art, Surface* image, Surface* mask) {
  if (art.width <= 0 || art.height <= 0 || !art.rows || !art.palette) return false;
  if (!surface_size_allowed(art.width, art.height)) return false;
  // Indexed by character. -1 marks a character without a palette entry and cannot be confused with
  // a colour, as those run from 0 to 0xFFFFFF.
  int64_t colors[256];
  for (auto& c : colors) c = -1;
  for (const char* p = art.palette; *p;) {
    unsigned char key = static_cast<unsigned char>(p[0]);
    if (p[1] != ' ') return false;
    int64_t v = 0;
    for (int i = 2; i < 8; ++i) {
      int d = hex_digit(p[i]);
      if (d < 0) return false;
      // "FF8000" gives 255 after two digits and 0xFF8000 after six.
      v = v * 16 + d;
    }
    colors[key] = v;
    p += 8;
    // Skips one space and no more, so that a space can be the next key: in "a FF0000   00FF00" the
    // first space separates, the second is the key and the third belongs to the entry.
    if (*p == ' ') ++p;
  }
  image->resize(art.width, art.height, 0);
  // With no transparent character the mask gets size 0, which decode() reads as "no mask".
  mask->resize(art.transparent ? art.width : 0, art.transparent ? art.height : 0, 0);
  for (int y = 0; y < art.height; ++y) {
    const char* row = art.rows[y];
    for (int x = 0; x < art.width; ++x) {
      // A row shorter than the width fails the picture; characters beyond the width are not looked
      // at.
      if (!row[x]) return false;
      // Tested before the palette, so the transparent character needs no colour of its own. The
      // mask turns white here and the image pixel is left unwritten.
      if (art.transparent && row[x] == art.transparent) {
        mask->row(y)[x] = 0x00FFFFFF;
        continue;
      }
      int64_t c = colors[static_cast<unsigned char>(row[x])];
      if (c < 0) return false;
      image->row(y)[x] = static_cast<uint32_t>(c);
    }
  }
  return true;
}

// Names are not checked for duplicates. When the table is full the answer is 0 and nothing is
// listed.
uint32_t res_module_create(const std::string& name) {
  auto m = std::make_unique<Module>();
  m->name = name;
  uint32_t h = modules().table.add(std::move(m));
  if (h) modules().handles.push_back(h);
  return h;
}

bool res_module_free(uint32_t module) {
  Modules& ms = modules();
  Module* live = module_get(module);
  if (!live) return false;
  // Other holders remain, so the module and its handle stay live.
  if (--live->refs > 0) return true;
  // Out of the table first, so the handle is already stale during the clean-up. The images must be
  // forgotten while m still exists, because its entries hold the handles to release.
  std::unique_ptr<Module> m = ms.table.take(module);
  for (ImageEntry& e : m->icons) forget(e);
  for (ImageEntry& e : m->bitmaps) forget(e);
  std::erase(ms.handles, module);
  if (ms.current == module) ms.current = 0;
  return true;
}

uint32_t res_module_find(const std::string& name) {
  for (uint32_t h : modules().handles)
    if (Module* m = module_get(h); m && strcasecmp(m->name.c_str(), name.c_str()) == 0) return h;
  return 0;
}

std::string res_module_name(uint32_t module) {
  Module* m = module_get(module);
  return m ? m->name : std::string();
}

uint32_t res_module_current() {
  Modules& ms = modules();
  // Makes a module on demand, both at first use and after the current one was freed.
  if (!module_get(ms.current)) ms.current = res_module_create("PROGRAM");
  return ms.current;
}

// A handle that is not live is ignored and the current module stays.
void res_module_set_current(uint32_t module) {
  if (module_get(module)) modules().current = module;
}

int res_module_live_count() { return modules().table.live(); }

bool res_add_bitmap(uint32_t module, const ResKey& key, const Surface& image) {
  Module* m = module_get(module);
  if (!m || image.width <= 0 || image.height <= 0) return false;
  ImageEntry e(key);
  e.image = image;
  put_image(m->bitmaps, std::move(e));
  return true;
}

// The art is not checked here: bad art is accepted, res_has_bitmap answers true, and the load
// answers 0. The rows and palette are reached through pointers, so their text must outlive the
// first load.
bool res_add_bitmap_art(uint32_t module, const ResKey& key, const ResArt& art) {
  Module* m = module_get(module);
  if (!m) return false;
  ImageEntry e(key);
  e.art = art;
  put_image(m->bitmaps, std::move(e));
  return true;
}

bool res_add_bitmap_png(uint32_t module, const ResKey& key, const void* data, size_t size) {
  Module* m = module_get(module);
  ImageEntry e(key);
  // Decoding comes before put_image, so a bad PNG leaves an earlier picture under the same key in
  // place.
  if (!m || !decode_png(data, size, false, &e)) return false;
  put_image(m->bitmaps, std::move(e));
  return true;
}

bool res_add_icon(uint32_t module, const ResKey& key, const Surface& image, const Surface& mask) {
  Module* m = module_get(module);
  if (!m || image.width <= 0 || image.height <= 0) return false;
  ImageEntry e(key);
  e.image = image;
  if (mask.width) e.mask = mask;
  put_image(m->icons, std::move(e));
  return true;
}

bool res_add_icon_art(uint32_t module, const ResKey& key, const ResArt& art) {
  Module* m = module_get(module);
  if (!m) return false;
  ImageEntry e(key);
  e.art = art;
  put_image(m->icons, std::move(e));
  return true;
}

bool res_add_icon_png(uint32_t module, const ResKey& key, const void* data, size_t size) {
  Module* m = module_get(module);
  ImageEntry e(key);
  if (!m || !decode_png(data, size, true, &e)) return false;
  put_image(m->icons, std::move(e));
  return true;
}

// Adding can move the list's entries, so a pointer from an earlier res_find_menu should not be
// kept across this call. The same holds for accelerators and dialogs.
bool res_add_menu(uint32_t module, const ResKey& key, MenuTemplate menu) {
  Module* m = module_get(module);
  if (!m) return false;
  put(m->menus, Entry<MenuTemplate>{key, std::move(menu)});
  return true;
}

bool res_add_accel(uint32_t module, const ResKey& key, AccelTable table) {
  Module* m = module_get(module);
  if (!m) return false;
  put(m->accels, Entry<AccelTable>{key, std::move(table)});
  return true;
}

bool res_add_dialog(uint32_t module, const ResKey& key, DialogTemplate dlg) {
  Module* m = module_get(module);
  if (!m) return false;
  put(m->dialogs, Entry<DialogTemplate>{key, std::move(dlg)});
  return true;
}

uint32_t res_load_bitmap(uint32_t module, const ResKey& key) {
  Module* m = module_get(module);
  ImageEntry* e = m ? find_key(m->bitmaps, key) : nullptr;
  if (!e) return 0;
  gdi::Tables& t = gdi::tables();
  // Repeated loads share one handle. If it is no longer live, a new bitmap is made from the kept
  // surface.
  if (t.bitmaps.get(e->handle)) return e->handle;
  if (!decode(*e)) return 0;
  e->handle = gdi_bitmap_from_surface(*e->image);
  if (gdi::Bitmap* b = t.bitmaps.get(e->handle)) {
    b->stock = true;  // owned by the module: deleting it by handle does nothing
    b->read_only = true;
    ++t.stock[GDI_KIND_BITMAP];
  }
  return e->handle;
}

uint32_t res_load_icon(uint32_t module, const ResKey& key) {
  Module* m = module_get(module);
  ImageEntry* e = m ? find_key(m->icons, key) : nullptr;
  if (!e) return 0;
  gdi::Tables& t = gdi::tables();
  if (t.icons.get(e->handle)) return e->handle;
  if (!decode(*e)) return 0;
  // An icon without a mask passes an empty surface.
  e->handle = gdi_icon_create(*e->image, e->mask ? *e->mask : Surface());
  if (gdi::Icon* icon = t.icons.get(e->handle)) {
    icon->stock = true;
    ++t.stock[GDI_KIND_ICON];
  }
  return e->handle;
}

bool res_module_valid(uint32_t module) { return module_get(module) != nullptr; }

// Matches on file identity, not name, and takes a reference for the caller. Modules never given a
// file are passed over.
uint32_t res_module_share_file(const FileId& id) {
  for (uint32_t h : modules().handles)
    if (Module* m = module_get(h); m && m->has_file && m->file == id) {
      ++m->refs;
      return h;
    }
  return 0;
}

void res_module_set_file(uint32_t module, const FileId& id) {
  if (Module* m = module_get(module)) {
    m->has_file = true;
    m->file = id;
  }
}

// The pointer belongs to the module: it ends with the module's last free.
const MenuTemplate* res_find_menu(uint32_t module, const ResKey& key) {
  Module* m = module_get(module);
  auto* e = m ? find_key(m->menus, key) : nullptr;
  return e ? &e->value : nullptr;
}

const AccelTable* res_find_accel(uint32_t module, const ResKey& key) {
  Module* m = module_get(module);
  auto* e = m ? find_key(m->accels, key) : nullptr;
  return e ? &e->value : nullptr;
}

const DialogTemplate* res_find_dialog(uint32_t module, const ResKey& key) {
  Module* m = module_get(module);
  auto* e = m ? find_key(m->dialogs, key) : nullptr;
  return e ? &e->value : nullptr;
}

// Tells whether the key is present, not whether its art will decode.
bool res_has_bitmap(uint32_t module, const ResKey& key) {
  Module* m = module_get(module);
  return m && find_key(m->bitmaps, key);
}

bool res_has_icon(uint32_t module, const ResKey& key) {
  Module* m = module_get(module);
  return m && find_key(m->icons, key);
}

}  // namespace plat
