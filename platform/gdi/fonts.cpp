// Logical fonts realised with fontconfig and FreeType: the era's face names
// map to the DejaVu families, sizes follow the logical font's cell or em
// height, and glyphs are hinted and rendered in monochrome so every run
// draws the same crisp pixels.
#include "platform/gdi/fonts.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <strings.h>

#include "platform/ansi.h"

namespace plat::gdi {
namespace {

// Turns a requested LogFont into a RealFont with pixel metrics and one-bit glyphs. font_realize
// clamps the request and looks it up in the cache; on a miss realize picks a family, has
// match_file find a file, opens it with FreeType and takes the metrics. Glyphs are rendered later,
// one by one, when RealFont::glyph first asks for them. The two stages share the FT_Face: realize
// leaves it at the final pixel size and glyph loads at whatever size is set, so nothing may resize
// a face once its font is realised.
constexpr const char* kSans = "DejaVu Sans";
constexpr const char* kMono = "DejaVu Sans Mono";
constexpr const char* kSerif = "DejaVu Serif";

// Face names of that era, and the family that stands in for each.
struct FaceAlias {
  const char* name;
  const char* family;
};
constexpr FaceAlias kFaceAliases[] = {
    {"System", kSans},         {"Helv", kSans},          {"Helvetica", kSans},
    {"MS Sans Serif", kSans},  {"Arial", kSans},         {"Swiss", kSans},
    {"MS Shell Dlg", kSans},   {"Small Fonts", kSans},   {"Modern", kSans},
    {"Sans", kSans},           {"DejaVu Sans", kSans},   {"Courier", kMono},
    {"Courier New", kMono},    {"Fixedsys", kMono},      {"Terminal", kMono},
    {"Lucida Console", kMono}, {"Mono", kMono},          {"Monospace", kMono},
    {"DejaVu Sans Mono", kMono}, {"Tms Rmn", kSerif},    {"Times", kSerif},
    {"Times New Roman", kSerif}, {"Roman", kSerif},      {"MS Serif", kSerif},
    {"Serif", kSerif},         {"DejaVu Serif", kSerif},
};

// A listed face name wins over the pitch and family bits. For an unlisted name fixed pitch is
// tested before roman, so 0x11 (fixed and roman) gives kMono. The result is one of the three
// constants above, and callers compare it by address, not by text.
const char* family_of(const LogFont& lf) {
  for (const FaceAlias& a : kFaceAliases)
    if (strcasecmp(a.name, lf.face_name) == 0) return a.family;
  if ((lf.pitch_and_family & 3) == FIXED_PITCH || (lf.pitch_and_family & 0xF0) == FF_MODERN)
    return kMono;
  if ((lf.pitch_and_family & 0xF0) == FF_ROMAN) return kSerif;
  return kSans;
}

struct FontFile {
  std::string path;
  int index = 0;
  bool bold = false, italic = false;
};

// The family must be a pointer that came from family_of, because it is compared by address. Italic
// is reported as false whatever was asked, which makes realize slant the glyphs itself.
FontFile fallback_file(const char* family, bool bold) {
  std::string base = "/usr/share/fonts/truetype/dejavu/";
  std::string name = family == kMono ? "DejaVuSansMono" : family == kSerif ? "DejaVuSerif" : "DejaVuSans";
  return {base + name + (bold ? "-Bold" : "") + ".ttf", 0, bold, false};
}

// Begins with the fallback path, so a failure at any step still returns something to try.
// Fontconfig answers with its nearest match, so bold and italic describe the file found rather
// than the request; realize synthesises the difference.
FontFile match_file(const char* family, bool bold, bool italic) {
  static bool fc_ready = FcInit() == FcTrue;
  FontFile out = fallback_file(family, bold);
  if (!fc_ready) return out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
  FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_OBLIQUE : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Both substitutions have to run before FcFontMatch, which expects a completed pattern.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* m = FcFontMatch(nullptr, pat, &res);
  FcChar8* file = nullptr;
  int index = 0, weight = 0, slant = 0;
  if (m && FcPatternGetString(m, FC_FILE, 0, &file) == FcResultMatch) {
    // The string belongs to the matched pattern, so it is copied before that pattern is destroyed
    // below.
    out.path = reinterpret_cast<const char*>(file);
    FcPatternGetInteger(m, FC_INDEX, 0, &index);
    FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(m, FC_SLANT, 0, &slant);
    out.index = index;
    out.bold = weight >= FC_WEIGHT_DEMIBOLD;
    out.italic = slant != FC_SLANT_ROMAN;
  }
  if (m) FcPatternDestroy(m);
  FcPatternDestroy(pat);
  return out;
}

// Every realised font, by description; they live until the program ends.
struct FontCache {
  FT_Library lib = nullptr;
  std::map<std::string, std::unique_ptr<RealFont>> fonts;
  FontCache() { FT_Init_FreeType(&lib); }
  ~FontCache() {
    // RealFont holds its face as a plain void* and does not release it, so the faces are closed
    // here, and before the library that owns them.
    for (auto& [key, f] : fonts)
      if (f->face) FT_Done_Face(static_cast<FT_Face>(f->face));
    fonts.clear();
    if (lib) FT_Done_FreeType(lib);
    FcFini();
  }
};

FontCache& cache() {
  static FontCache c;
  return c;
}

// Measures at the size now set on the face, with the load flags and emboldening that glyph uses,
// so both agree. Advances are in 1/64 pixel and are rounded: 480 (7.5 pixels) gives (480 + 32) >>
// 6 = 8.
int advance_of(FT_Face face, uint32_t code, bool bold) {
  FT_UInt gi = FT_Get_Char_Index(face, code);
  if (FT_Load_Glyph(face, gi, FT_LOAD_TARGET_MONO)) return 0;
  if (bold) FT_GlyphSlot_Embolden(face->glyph);
  return static_cast<int>((face->glyph->advance.x + 32) >> 6);
}

// The horizontal size whose 'x' is `width` pixels wide (or the nearest).
int width_ppem(FT_Face face, int ppem, int width, bool bold) {
  FT_Set_Pixel_Sizes(face, ppem, ppem);
  // At least 1, since advance_of gives 0 for a glyph that fails to load and the next line divides
  // by this.
  int natural = std::max(1, advance_of(face, 'x', bold));
  // Hinting rounds advances, so proportion gives only a starting point. With ppem 16, width 7 and
  // a natural 'x' of 8 the guess is 14, and sizes 11 to 17 are tried; on a tie the smallest stays.
  // The face is left at the last size tried, so the caller must set the size again.
  int guess = std::clamp(ppem * width / natural, 1, kMaxFontHeight);
  int best = guess, best_err = 1 << 30;
  for (int x = std::max(1, guess - 3); x <= guess + 3; ++x) {
    FT_Set_Pixel_Sizes(face, x, ppem);
    int err = std::abs(advance_of(face, 'x', bold) - width);
    if (err < best_err) best = x, best_err = err;
  }
  return best;
}

std::unique_ptr<RealFont> realize(const LogFont& lf) {
  auto f = std::make_unique<RealFont>();
  const char* family = family_of(lf);
  bool bold = lf.weight >= 600;
  FontFile file = match_file(family, bold, lf.italic != 0);
  FT_Face face = nullptr;
  if (FT_New_Face(cache().lib, file.path.c_str(), file.index, &face)) {
    file = fallback_file(family, bold);
    if (FT_New_Face(cache().lib, file.path.c_str(), 0, &face)) face = nullptr;
  }
  // Decided only after the file is final: opening the fallback replaces the flags that came from
  // fontconfig.
  f->synth_bold = bold && !file.bold;
  f->synth_italic = lf.italic && !file.italic;
  f->weight = bold ? FW_BOLD : FW_NORMAL;
  f->italic = lf.italic != 0;
  f->underline = lf.underline != 0;
  f->strike_out = lf.strike_out != 0;
  f->fixed_pitch = family == kMono;
  int cell = lf.height > 0 ? lf.height : 16;
  if (!face) {  // no font files at all: boxes of the right size, so layout still works
    // A cell of 16 gives ascent 12 and descent 4. With no face, glyph returns ave_width as the
    // advance of each character, and no ink.
    f->height = cell, f->ascent = cell * 4 / 5, f->descent = cell - f->ascent;
    f->ave_width = lf.width > 0 ? lf.width : cell / 2;
    f->ppem = cell;
    return f;
  }
  f->face = face;
  // FreeType gives the descender as a negative number below the baseline, hence the sign change.
  double asc = face->ascender, desc = -face->descender, upem = face->units_per_EM;
  // A negative height is the em size, a positive one the whole cell. If ascent plus descent is 1.2
  // em, -20 gives ppem 20 and a cell of 24, while 24 gives a cell of 24 and ppem 20.
  if (lf.height < 0) {
    f->ppem = -lf.height;
    cell = static_cast<int>(std::lround(f->ppem * (asc + desc) / upem));
  } else {
    f->ppem = static_cast<int>(std::lround(cell * upem / (asc + desc)));
  }
  f->ppem = std::max(f->ppem, 1);
  f->height = std::max(cell, 1);
  f->ascent = static_cast<int>(std::lround(f->height * asc / (asc + desc)));
  // Taken by subtraction, not rounded on its own, so ascent and descent add up to the height
  // exactly.
  f->descent = f->height - f->ascent;
  f->internal_leading = std::max(0, f->height - f->ppem);
  int xppem = lf.width > 0 ? width_ppem(face, f->ppem, lf.width, f->synth_bold) : f->ppem;
  // Must follow width_ppem, which leaves a trial size behind. This is the size at which glyph
  // later loads.
  FT_Set_Pixel_Sizes(face, xppem, f->ppem);
  f->ave_width = advance_of(face, 'x', f->synth_bold);
  f->underline_pos = std::max(1, static_cast<int>(std::lround(-face->underline_position * f->ppem / upem)));
  f->underline_thick =
      std::max(1, static_cast<int>(std::lround(face->underline_thickness * f->ppem / upem)));
  // Pulls the underline up into the descent where there is room: descent 4 and thickness 1 allow a
  // position of 3 at most.
  f->underline_pos = std::min(f->underline_pos, std::max(1, f->descent - f->underline_thick));
  return f;
}

// Holds what realize draws from the LogFont, so "Arial" and "Helv" of equal size share one font,
// as do weights 600 and 900. A field that realize starts to read must be added here, or different
// requests will share a font.
std::string cache_key(const LogFont& lf) {
  char key[96];
  std::snprintf(key, sizeof key, "%s|%d|%d|%d|%d|%d|%d", family_of(lf), lf.height, lf.width,
                lf.weight >= 600, lf.italic != 0, lf.underline != 0, lf.strike_out != 0);
  return key;
}

}  // namespace

const Glyph& RealFont::glyph(unsigned char ch) {
  Glyph& g = glyphs[ch];
  if (g.loaded) return g;
  // Set before the work, so a glyph that fails is kept as an empty one and not tried again.
  g.loaded = true;
  FT_Face ft = static_cast<FT_Face>(face);
  if (!ft) {
    g.advance = ave_width;
    return g;
  }
  uint32_t code = ansi_code_point(ch);
  FT_UInt gi = code ? FT_Get_Char_Index(ft, code) : 0;
  if (FT_Load_Glyph(ft, gi, FT_LOAD_TARGET_MONO)) return g;
  FT_GlyphSlot slot = ft->glyph;
  // Slant and boldness change the outline, so they come before rendering, and before the advance
  // is read because emboldening widens it.
  if (synth_italic) FT_GlyphSlot_Oblique(slot);
  if (synth_bold) FT_GlyphSlot_Embolden(slot);
  g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
  // A failed rendering keeps the advance, so the text after it still lands in the right place.
  if (FT_Render_Glyph(slot, FT_RENDER_MODE_MONO)) return g;
  const FT_Bitmap& bm = slot->bitmap;
  g.left = slot->bitmap_left;
  g.top = slot->bitmap_top;
  g.width = static_cast<int>(bm.width);
  g.height = static_cast<int>(bm.rows);
  g.ink.assign(static_cast<size_t>(g.width) * g.height, 0);
  for (int y = 0; y < g.height; ++y) {
    const uint8_t* src = bm.buffer + y * bm.pitch;
    // Pixels are packed eight to a byte, highest bit first: x = 10 is in byte 1, shifted right by
    // 5.
    for (int x = 0; x < g.width; ++x)
      g.ink[static_cast<size_t>(y) * g.width + x] = (src[x >> 3] >> (7 - (x & 7))) & 1;
  }
  return g;
}

int RealFont::max_char_width() {
  // -1 means not yet computed. The first call loads the 224 glyphs from 0x20 up.
  if (max_width >= 0) return max_width;
  max_width = 0;
  for (int ch = 0x20; ch <= 0xFF; ++ch) max_width = std::max(max_width, glyph(static_cast<unsigned char>(ch)).advance);
  return max_width;
}

RealFont* font_realize(const LogFont& asked) {
  // Past the limit a font is realised at the limit: its glyphs stay small
  // enough to render at once, and the metrics stay quick to take.
  LogFont lf = asked;
  lf.height = std::clamp(lf.height, -kMaxFontHeight, kMaxFontHeight);
  // A negative width becomes 0, which asks for the natural proportions.
  lf.width = std::clamp(lf.width, 0, kMaxFontHeight);
  FontCache& c = cache();
  std::string key = cache_key(lf);
  auto it = c.fonts.find(key);
  if (it != c.fonts.end()) return it->second.get();
  // The map owns the font through a unique_ptr and drops entries only in its destructor, so the
  // returned pointer stays good as other fonts are added.
  return c.fonts.emplace(key, realize(lf)).first->second.get();
}

RealFont* dc_real_font(Dc& d) {
  Font* f = font_get(d.font);
  // Covers a context with no font selected as well as a handle that no longer names one.
  if (!f) f = font_get(gdi_stock_object(SYSTEM_FONT));
  // Kept in the font record, so later calls skip building the key and searching the cache.
  if (!f->real) f->real = font_realize(f->lf);
  return f->real;
}

}  // namespace plat::gdi
