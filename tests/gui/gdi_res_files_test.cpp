// Resource libraries from files: the packed and folder forms, what is
// refused, shared module bitmaps, and the pictures zubres draws.
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/tools/pictures.h"
#include "tests/gui/gdi_fixture.h"

namespace plat::test {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

// A picture with a few colours, so that equal pixels mean something.
Surface pattern(int w, int h, uint32_t seed) {
  Surface s(w, h);
  // The step 0x010307 is odd, so no two pixels of one picture are equal modulo 2^24, and a shifted
  // or swapped pixel shows up in a comparison. The mask keeps the top byte zero, because whole
  // 32-bit values are compared after a PNG round trip.
  for (size_t i = 0; i < s.pixels.size(); ++i) s.pixels[i] = (seed * 0x9E3779B1u + i * 0x010307u) & 0xFFFFFF;
  return s;
}

// An empty mask surface means the picture is written without one. A failed encode is reported but
// does not stop the caller, which then goes on with whatever bytes were produced.
Bytes png_of(const Surface& s, const Surface& mask = Surface()) {
  Bytes out;
  EXPECT_TRUE(png_encode(s, mask, &out));
  return out;
}

// An icon's pixels as drawn over grey: the mask shows through.
Surface drawn_icon(uint32_t icon) {
  Extent e = gdi_icon_size(icon);
  Surface s(e.cx, e.cy, 0x00808080);
  // The context draws straight into the local surface, so it is deleted before the surface is
  // handed back.
  uint32_t dc = gdi_dc_create_for_surface(&s, {0, 0}, s.bounds());
  gdi_draw_icon(dc, 0, 0, icon);
  gdi_dc_delete(dc);
  return s;
}

// Adds one record to a library already begun in out. A one-picture library is written and its
// first 8 bytes, the magic, are left off, so only the record is joined on. This lets tests build
// libraries with odd types or broken pictures.
void append(Bytes* out, uint16_t type, uint16_t id, const Bytes& png) {
  Bytes one = res_packed_write({ResPicture{type, id, png}});
  out->insert(out->end(), one.begin() + 8, one.end());
}

// Gives each test its own folder and checks afterwards that module and bitmap counts are back
// where they began. A test must therefore free each module it loads, as many times as it loaded
// it, or TearDown fails.
class gdi_res_files : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep runs side by side from sharing a folder.
    dir = fs::path(testing::TempDir()) / ("res_files_" + std::to_string(getpid()) + "_" +
                                          testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Counts are taken as a baseline rather than assumed to be zero, since the process may already
    // hold modules or bitmaps.
    modules = res_module_live_count();
    bitmaps = gdi_live_count(GDI_KIND_BITMAP);
  }
  void TearDown() override {
    EXPECT_EQ(res_module_live_count(), modules);
    EXPECT_EQ(gdi_live_count(GDI_KIND_BITMAP), bitmaps);
    fs::remove_all(dir);
  }
  // The name may contain slashes, as missing parent folders are made first. The stream is a
  // temporary that closes at the end of its statement, so the file is complete on disk before the
  // path is returned.
  std::string write(const std::string& name, const Bytes& bytes) {
    fs::path p = dir / name;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return p.string();
  }
  fs::path dir;
  int modules = 0, bitmaps = 0;
};

TEST_F(gdi_res_files, PackedFolderAndZubresPackGiveThePixels) {
  Surface a = pattern(4, 3, 1), b = pattern(9, 2, 2), icon = pattern(32, 32, 3);
  Surface mask(32, 32, 0);
  for (int x = 0; x < 32; ++x) mask.row(0)[x] = 0x00FFFFFF;  // the top row see-through
  write("LIB.DLL/bitmap/5.png", png_of(a));
  write("LIB.DLL/bitmap/6.png", png_of(b));
  write("LIB.DLL/icon/7.png", png_of(icon, mask));
  // Not pictures of the library: ignored.
  for (const char* other : {"bitmap/abc.png", "bitmap/70000.png", "bitmap/05.png", "bitmap/-1.png", "bitmap/8.txt",
                            "pictures/9.png"})
    write(std::string("LIB.DLL/") + other, png_of(a));
  std::string folder = (dir / "LIB.DLL").string();

  std::vector<ResPicture> listed;
  ASSERT_TRUE(res_directory_read(folder, &listed));
  std::vector<std::pair<int, int>> keys;
  for (const ResPicture& p : listed) keys.emplace_back(p.type, p.id);
  // Type 2 is the bitmap and 3 the icon. The list comes back ordered by type and then number, and
  // 05.png does not appear as a second 5.
  EXPECT_EQ(keys, (std::vector<std::pair<int, int>>{{2, 5}, {2, 6}, {3, 7}}));
  std::string packed = write("lib.res", res_packed_write(listed));
  std::string tool = (dir / "tool.res").string();
  // The tool packs the same folder in a process of its own, and its output must then load just
  // like the library packed here.
  ASSERT_EQ(std::system((std::string(ZUBRES_PATH) + " pack " + tool + " " + folder).c_str()), 0);

  Surface want_icon = icon;
  // Grey is the background drawn_icon starts from, so the masked top row must come out as grey
  // instead of the icon's own pixels.
  for (int x = 0; x < 32; ++x) want_icon.row(0)[x] = 0x00808080;
  for (const std::string& path : {folder, packed, tool}) {
    SCOPED_TRACE(path);
    uint32_t m = res_module_load_file(path);
    ASSERT_NE(m, 0u);
    ASSERT_TRUE(res_has_bitmap(m, 5) && res_has_bitmap(m, 6));
    EXPECT_EQ(gdi_bitmap_surface(res_load_bitmap(m, 5))->pixels, a.pixels);
    EXPECT_EQ(gdi_bitmap_surface(res_load_bitmap(m, 6))->pixels, b.pixels);
    // Number 7 exists only as an icon; bitmaps and icons are numbered apart.
    EXPECT_FALSE(res_has_bitmap(m, 7));
    // 70000 & 0xFFFF is 4464, the number 70000.png would get if it were cut to 16 bits instead of
    // being ignored.
    EXPECT_FALSE(res_has_bitmap(m, 70000 & 0xFFFF));
    uint32_t i = res_load_icon(m, 7);
    ASSERT_NE(i, 0u);
    EXPECT_EQ(drawn_icon(i).pixels, want_icon.pixels);
    EXPECT_TRUE(res_module_free(m));
  }
}

// Each refused file leaves no module and no picture behind.
TEST_F(gdi_res_files, WhatIsNotALibraryIsRefused) {
  Bytes good = res_packed_write({ResPicture{RES_TYPE_BITMAP, 1, png_of(pattern(2, 2, 1))}});
  Bytes past_end = good;
  // The first record stays whole and the second lacks its last byte, so the reader meets a good
  // picture before it finds the fault.
  append(&past_end, RES_TYPE_BITMAP, 2, png_of(pattern(2, 2, 2)));
  past_end.pop_back();
  // The 8 bytes of magic and then 5 bytes of the first record, too few to describe a picture.
  Bytes cut_header(good.begin(), good.begin() + 8 + 5);
  Bytes wrong_magic = good;
  wrong_magic[7] = '2';
  // A whole valid library follows these 8 bytes; it must not be searched for behind a foreign
  // start.
  Bytes elf = {0x7F, 'E', 'L', 'F', 2, 1, 1, 0};
  elf.insert(elf.end(), good.begin(), good.end());
  struct Case {
    const char* name;
    Bytes bytes;
  } cases[] = {
      {"past_end", past_end}, {"cut_header", cut_header}, {"wrong_magic", wrong_magic},
      {"elf", elf},           {"empty", {}},              {"short_magic", Bytes(good.begin(), good.begin() + 5)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(res_module_load_file(write(c.name, c.bytes)), 0u);
    // The same bytes also go in through memory, into a module that already exists. Here a refusal
    // must leave that module without the pictures read before the fault.
    uint32_t m = res_module_create("HOLDER");
    EXPECT_FALSE(res_module_add_packed(m, c.bytes.data(), c.bytes.size()));
    EXPECT_FALSE(res_has_bitmap(m, 1));  // all or nothing
    res_module_free(m);
  }
  fs::create_directories(dir / "EMPTY.DLL" / "other");
  EXPECT_EQ(res_module_load_file((dir / "EMPTY.DLL").string()), 0u);
  EXPECT_EQ(res_module_load_file((dir / "missing.res").string()), 0u);
  // Opening a pipe for reading normally waits for a writer, and there is none here, so the loader
  // has to turn it down without blocking.
  ASSERT_EQ(mkfifo((dir / "pipe").c_str(), 0600), 0);
  EXPECT_EQ(res_module_load_file((dir / "pipe").string()), 0u);
  // A handle whose module has been freed takes no pictures, even from good bytes.
  uint32_t gone = res_module_create("GONE");
  res_module_free(gone);
  EXPECT_FALSE(res_module_add_packed(gone, good.data(), good.size()));
}

// A 1x1 PNG whose header claims another width, its checksum made right.
Bytes png_claiming_width(uint32_t width) {
  Bytes png = png_of(pattern(1, 1, 9));
  // In a PNG the width is a big-endian number at offset 16, after the 8-byte signature, the chunk
  // length and the chunk type. For 100000, or 0x000186A0, the bytes are 00 01 86 A0.
  for (int i = 0; i < 4; ++i) png[16 + i] = static_cast<uint8_t>(width >> (24 - 8 * i));
  // The checksum covers the 4 type bytes and 13 data bytes from offset 12, 17 in all, and is
  // stored at 29. Without a matching one, the picture could be refused for its checksum and the
  // width would go untested.
  uint32_t crc = static_cast<uint32_t>(crc32(0, png.data() + 12, 17));
  for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<uint8_t>(crc >> (24 - 8 * i));
  return png;
}

TEST_F(gdi_res_files, BadPicturesAreAbsentAndOtherTypesSkipped) {
  // An empty list still yields the magic, which append needs to be there already.
  Bytes lib = res_packed_write({});
  append(&lib, RES_TYPE_BITMAP, 1, png_of(pattern(3, 3, 1)));
  append(&lib, RES_TYPE_BITMAP, 2, png_claiming_width(100000));
  append(&lib, RES_TYPE_BITMAP, 3, {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'});
  // 4097 and 4096 lie on either side of the largest accepted width.
  append(&lib, RES_TYPE_BITMAP, 4, png_of(pattern(4097, 1, 4)));
  append(&lib, RES_TYPE_BITMAP, 5, png_of(pattern(4096, 1, 5)));
  append(&lib, 14, 6, png_of(pattern(3, 3, 6)));  // a type of its own: skipped
  append(&lib, RES_TYPE_ICON, 7, png_claiming_width(100000));
  append(&lib, RES_TYPE_ICON, 8, png_of(pattern(32, 32, 8)));
  // Bad pictures do not spoil the load: the module is made, and just those numbers are missing
  // from it.
  uint32_t m = res_module_load_file(write("lib.res", lib));
  ASSERT_NE(m, 0u);
  int w = 0, h = 0;
  ASSERT_TRUE(png_size_memory(png_claiming_width(100000).data(), png_claiming_width(100000).size(), &w, &h));
  EXPECT_EQ(w, 100000);  // the header is read as it stands, then refused
  EXPECT_TRUE(res_has_bitmap(m, 1));
  EXPECT_FALSE(res_has_bitmap(m, 2));
  EXPECT_FALSE(res_has_bitmap(m, 3));
  EXPECT_FALSE(res_has_bitmap(m, 4));
  EXPECT_EQ(gdi_bitmap_size(res_load_bitmap(m, 5)), (Extent{4096, 1}));
  // Number 6 was stored under type 14, so it must turn up neither as a bitmap nor as an icon.
  EXPECT_FALSE(res_has_bitmap(m, 6));
  EXPECT_FALSE(res_has_icon(m, 6));
  EXPECT_FALSE(res_has_icon(m, 7));
  EXPECT_TRUE(res_has_icon(m, 8));
  EXPECT_TRUE(res_module_free(m));
}

TEST_F(gdi_res_files, AModuleBitmapIsSharedReadOnlyAndDiesWithItsModule) {
  Surface pic = pattern(6, 4, 1);
  uint32_t m = res_module_create("SHARED");
  ASSERT_TRUE(res_add_bitmap_png(m, 1000, png_of(pic).data(), png_of(pic).size()));
  uint32_t bmp = res_load_bitmap(m, 1000);
  ASSERT_NE(bmp, 0u);
  for (int i = 0; i < 2000; ++i) ASSERT_EQ(res_load_bitmap(m, 1000), bmp);
  // After 2001 loads the count still equals the fixture's baseline, so bitmaps owned by a module
  // are left out of it.
  EXPECT_EQ(gdi_live_count(GDI_KIND_BITMAP), bitmaps);
  // Deleting reports success but leaves the shared bitmap alive; only its module can end it.
  EXPECT_TRUE(gdi_object_delete(bmp));
  EXPECT_EQ(gdi_object_kind(bmp), GDI_KIND_BITMAP);

  // Two contexts may hold it; drawing into them changes nothing, reading works.
  uint32_t mem = gdi_dc_create_memory(0), mem2 = gdi_dc_create_memory(0);
  uint32_t old = gdi_select_object(mem, bmp), old2 = gdi_select_object(mem2, bmp);
  ASSERT_NE(old, 0u);
  ASSERT_NE(old2, 0u);
  // Each call below takes a different drawing route, such as fill, pixel, line, shape, text,
  // pattern, invert and copy, since each must respect the read-only bitmap by itself.
  gdi_fill_rect(mem, {0, 0, 6, 4}, gdi_stock_object(BLACK_BRUSH));
  gdi_set_pixel(mem, 1, 1, rgb(1, 2, 3));
  gdi_move_to(mem, 0, 0);
  gdi_line_to(mem, 6, 4);
  gdi_rectangle(mem2, {0, 0, 6, 4});
  gdi_ellipse(mem2, {0, 0, 6, 4});
  gdi_text_out(mem, 0, 0, "XX", 2);
  gdi_pat_blt(mem, 0, 0, 6, 4, BLACKNESS);
  gdi_invert_rect(mem2, {0, 0, 6, 4});
  // Another seed gives other pixels, so a copy that got through would be seen.
  Surface src = pattern(6, 4, 7);
  uint32_t screen = gdi_dc_create_for_surface(&src, {0, 0}, src.bounds());
  gdi_bit_blt(mem, 0, 0, 6, 4, screen, 0, 0, SRCCOPY);
  EXPECT_EQ(gdi_bitmap_surface(bmp)->pixels, pic.pixels);
  EXPECT_EQ(gdi_get_pixel(mem, 2, 3), color_from_pixel(pic.at(2, 3)));
  // As a source it works.
  ASSERT_TRUE(gdi_bit_blt(screen, 0, 0, 6, 4, mem2, 0, 0, SRCCOPY));
  EXPECT_EQ(src.pixels, pic.pixels);

  // The module goes while both contexts still have the bitmap selected. The handle dies at once,
  // and drawing then fails instead of touching freed pixels.
  ASSERT_TRUE(res_module_free(m));
  EXPECT_EQ(gdi_object_kind(bmp), GDI_KIND_NONE);
  EXPECT_EQ(gdi_bitmap_surface(bmp), nullptr);
  EXPECT_FALSE(gdi_fill_rect(mem, {0, 0, 6, 4}, gdi_stock_object(BLACK_BRUSH)));
  // The context still answers the dead handle as its previous selection, so the usual select-back
  // before deletion keeps working.
  EXPECT_EQ(gdi_select_object(mem, old), bmp);
  gdi_select_object(mem2, old2);
  gdi_dc_delete(mem);
  gdi_dc_delete(mem2);
  gdi_dc_delete(screen);
}

TEST_F(gdi_res_files, OneFileLoadedTwiceIsOneModuleUntilTheSecondFree) {
  std::string path = write("twice.res", res_packed_write({ResPicture{RES_TYPE_BITMAP, 5, png_of(pattern(2, 2, 1))}}));
  // The link has another path but leads to the same file, so modules must be matched by the file
  // and not by the spelling of its path.
  fs::create_symlink(path, dir / "alias.res");
  uint32_t first = res_module_load_file(path);
  ASSERT_NE(first, 0u);
  uint32_t bmp = res_load_bitmap(first, 5);
  EXPECT_EQ(res_module_load_file((dir / "alias.res").string()), first);
  EXPECT_EQ(res_module_live_count(), modules + 1);
  EXPECT_EQ(res_module_name(first), "twice.res");
  // Two loads need two frees: the first only gives up one hold, the second destroys the module and
  // its bitmap, and a third is refused.
  EXPECT_TRUE(res_module_free(first));
  EXPECT_EQ(gdi_object_kind(bmp), GDI_KIND_BITMAP);  // still held once
  EXPECT_EQ(res_load_bitmap(first, 5), bmp);
  EXPECT_TRUE(res_module_free(first));
  EXPECT_EQ(gdi_object_kind(bmp), GDI_KIND_NONE);
  EXPECT_FALSE(res_module_free(first));
  uint32_t again = res_module_load_file(path);
  // A fresh load gets a new handle, so a stale copy of the old one does not come to life again.
  EXPECT_NE(again, first);
  EXPECT_TRUE(res_module_free(again));
}

// White, black and the 16 drawing colours, which no generated colour may be.
constexpr ColorRef kReserved[] = {
    rgb(0, 0, 0),     rgb(0, 0, 128),   rgb(0, 128, 0),   rgb(0, 128, 128), rgb(128, 0, 0),   rgb(128, 0, 128),
    rgb(128, 128, 0), rgb(128, 128, 128), rgb(192, 192, 192), rgb(0, 0, 255), rgb(0, 255, 0), rgb(0, 255, 255),
    rgb(255, 0, 0),   rgb(255, 0, 255), rgb(255, 255, 0), rgb(255, 255, 255),
};

TEST_F(gdi_res_files, GeneratedPicturesShowTheirNumbersColour) {
  // Starting with the reserved colours lets one insert catch both faults: it fails for a reserved
  // colour and for one already used by another number.
  std::set<ColorRef> seen(std::begin(kReserved), std::end(kReserved));
  std::set<uint16_t> ids;
  // The colour depends on the number alone, so a number listed more than once is checked only the
  // first time.
  for (const ZubresPicture& p : zubres_pictures())
    if (ids.insert(p.id).second) {
      EXPECT_TRUE(seen.insert(zubres_colour(p.id)).second) << p.id;
    }

  uint32_t m = res_module_create("GENERATED");
  ASSERT_TRUE(res_module_add_packed(m, kZubresBuiltin, kZubresBuiltinSize));
  std::vector<ResPicture> stored;
  ASSERT_TRUE(res_packed_read(kZubresBuiltin, kZubresBuiltinSize, &stored));
  // Stored pictures and the table are compared by index below, so they must agree in length first
  // and then in order.
  ASSERT_EQ(stored.size(), zubres_pictures().size());
  for (size_t i = 0; i < stored.size(); ++i) {
    const ZubresPicture& p = zubres_pictures()[i];
    SCOPED_TRACE(p.id);
    EXPECT_EQ(stored[i].type, p.type);
    EXPECT_EQ(stored[i].id, p.id);
    Surface image, mask;
    ASSERT_TRUE(png_read_memory_masked(stored[i].png.data(), stored[i].png.size(), &image, &mask));
    ASSERT_EQ(image.width, p.width);
    ASSERT_EQ(image.height, p.height);
    uint32_t colour = pixel_from_color(zubres_colour(p.id));
    // In an icon this corner pixel lies outside the disc, yet it still carries the colour; only
    // the mask hides it.
    EXPECT_EQ(image.at(1, 1), colour);
    int ink = 0;
    for (uint32_t px : image.pixels) ink += px != colour;
    EXPECT_GT(ink, 20);  // the number is written on it
    if (p.type == RES_TYPE_BITMAP) {
      EXPECT_EQ(gdi_bitmap_surface(res_load_bitmap(m, p.id))->pixels, image.pixels);
      // A zero in the mask means opaque, so a bitmap's mask must be zero throughout.
      EXPECT_EQ(std::count(mask.pixels.begin(), mask.pixels.end(), 0u), static_cast<long>(mask.pixels.size()));
    } else {
      EXPECT_EQ(mask.at(0, 0), 0x00FFFFFFu);  // see-through outside the disc
      EXPECT_EQ(mask.at(1, 1), 0x00FFFFFFu);
      EXPECT_EQ(mask.at(p.width / 2, 1), 0u);
      EXPECT_EQ(mask.at(p.width / 2, p.height / 2), 0u);
      EXPECT_NE(res_load_icon(m, p.id), 0u);
    }
  }
  res_module_free(m);
}

}  // namespace
}  // namespace plat::test
