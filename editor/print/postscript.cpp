// The job as PostScript (DSC 3.0): Courier re-encoded with the Windows
// code page's vector, so every byte of the text prints as the glyph the
// editor shows; one show per printed row.
#include <algorithm>
#include <iterator>
#include <string>

#include "editor/print/print.h"

namespace ed {
namespace {

// From the top of a row's 12-point band down to its baseline.
constexpr int kBaselineDrop = 9;
// The slash is part of the constant, so both definefont in the prolog and findfont on each page
// receive a literal name. The two must agree, or the pages would print without the re-encoded
// font.
constexpr const char* kFontName = "/Courier-Windows";

// Glyph names of 0x20-0x7E, then 0x80-0x9F (where the code page differs
// from Latin-1), then 0xA0-0xFF; every other byte is .notdef.
const char* const kAscii[] = {
    "space", "exclam", "quotedbl", "numbersign", "dollar", "percent", "ampersand", "quotesingle",
    "parenleft", "parenright", "asterisk", "plus", "comma", "hyphen", "period", "slash",
    "zero", "one", "two", "three", "four", "five", "six", "seven",
    "eight", "nine", "colon", "semicolon", "less", "equal", "greater", "question",
    "at", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z",
    "bracketleft", "backslash", "bracketright", "asciicircum", "underscore", "grave",
    "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z",
    "braceleft", "bar", "braceright", "asciitilde"};
const char* const kWindows80[] = {
    "Euro", ".notdef", "quotesinglbase", "florin", "quotedblbase", "ellipsis", "dagger", "daggerdbl",
    "circumflex", "perthousand", "Scaron", "guilsinglleft", "OE", ".notdef", "Zcaron", ".notdef",
    ".notdef", "quoteleft", "quoteright", "quotedblleft", "quotedblright", "bullet", "endash", "emdash",
    "tilde", "trademark", "scaron", "guilsinglright", "oe", ".notdef", "zcaron", "Ydieresis"};
const char* const kLatin1A0[] = {
    "space", "exclamdown", "cent", "sterling", "currency", "yen", "brokenbar", "section",
    "dieresis", "copyright", "ordfeminine", "guillemotleft", "logicalnot", "hyphen", "registered", "macron",
    "degree", "plusminus", "twosuperior", "threesuperior", "acute", "mu", "paragraph", "periodcentered",
    "cedilla", "onesuperior", "ordmasculine", "guillemotright", "onequarter", "onehalf", "threequarters",
    "questiondown", "Agrave", "Aacute", "Acircumflex", "Atilde", "Adieresis", "Aring", "AE", "Ccedilla",
    "Egrave", "Eacute", "Ecircumflex", "Edieresis", "Igrave", "Iacute", "Icircumflex", "Idieresis",
    "Eth", "Ntilde", "Ograve", "Oacute", "Ocircumflex", "Otilde", "Odieresis", "multiply",
    "Oslash", "Ugrave", "Uacute", "Ucircumflex", "Udieresis", "Yacute", "Thorn", "germandbls",
    "agrave", "aacute", "acircumflex", "atilde", "adieresis", "aring", "ae", "ccedilla",
    "egrave", "eacute", "ecircumflex", "edieresis", "igrave", "iacute", "icircumflex", "idieresis",
    "eth", "ntilde", "ograve", "oacute", "ocircumflex", "otilde", "odieresis", "divide",
    "oslash", "ugrave", "uacute", "ucircumflex", "udieresis", "yacute", "thorn", "ydieresis"};
// The lookup subtracts the first byte of a range from the byte, so a name left out would shift all
// those after it. The sizes are the spans of the ranges: 0x7E - 0x20 + 1 = 0x5F, for instance.
static_assert(std::size(kAscii) == 0x5F && std::size(kWindows80) == 0x20 && std::size(kLatin1A0) == 0x60);

// Expects 0 to 255, as the last range has no upper test. Byte 0xE9 gives index 0xE9 - 0xA0 = 73,
// which is "eacute"; 0x00-0x1F and 0x7F fall through to .notdef.
const char* ps_glyph_name(int byte) {
  if (byte >= 0x20 && byte <= 0x7E) return kAscii[byte - 0x20];
  if (byte >= 0x80 && byte <= 0x9F) return kWindows80[byte - 0x80];
  if (byte >= 0xA0) return kLatin1A0[byte - 0xA0];
  return ".notdef";
}

void ps_encoding_vector(std::string& out) {
  out += "/WindowsEncoding [\n";
  for (int b = 0; b < 256; ++b) {
    out += '/';
    out += ps_glyph_name(b);
    // Eight names go on a line, which keeps the lines of the vector short.
    out += b % 8 == 7 ? '\n' : ' ';
  }
  out += "] def\n";
}

// The vector is written first because the font dictionary built after it refers to WindowsEncoding
// by name.
void ps_prolog(std::string& out) {
  out += "%%BeginProlog\n";
  ps_encoding_vector(out);
  // Copies each entry of Courier except FID, which definefont sets itself, then replaces Encoding
  // in the copy. The new dictionary stays on the stack for the definefont that follows, where exch
  // puts the name beneath it.
  out += "/Courier findfont\n"
         "dup length dict begin\n"
         "  { 1 index /FID ne { def } { pop pop } ifelse } forall\n"
         "  /Encoding WindowsEncoding def\n"
         "  currentdict\n"
         "end\n";
  out += std::string(kFontName) + " exch definefont pop\n";
  out += "%%EndProlog\n";
}

// DSC comment text: printable ASCII only.
std::string ps_comment_text(std::string_view s) {
  // A line break in a title would end its DSC comment and leave the rest to be run as PostScript.
  // The replacement is one '?' for each byte, so the length stays the same.
  std::string out(s);
  for (char& c : out)
    if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) c = '?';
  return out;
}

void ps_page(std::string& out, const PrintPage& page, const PageLayout& layout, int ordinal) {
  std::string n = std::to_string(ordinal);
  out += "%%Page: " + n + " " + n + "\n";
  // The font is selected again on each page, so no page depends on what an earlier one left set.
  out += std::string(kFontName) + " findfont " + std::to_string(kPrintFontSize) + " scalefont setfont\n";
  for (size_t i = 0; i < page.lines.size(); ++i) {
    // PostScript measures y upwards from the bottom edge. On portrait A4 the first row's baseline
    // is 842 - 54 - 0 - 9 = 779, the next is 767, and the 61st and last is 59, still above the
    // margin of 54.
    int y = layout.height - kPrintMargin - static_cast<int>(i) * kPrintLineHeight - kBaselineDrop;
    out += std::to_string(kPrintMargin) + " " + std::to_string(y) + " moveto (" + print_ps_escape(page.lines[i]) +
           ") show\n";
  }
  out += "showpage\n";
}

}  // namespace

std::string print_ps_escape(std::string_view bytes) {
  std::string out;
  for (unsigned char c : bytes) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c > 0x7E) {
      out += '\\';
      // Three octal digits are written even for small values, so a digit that follows in the text
      // can't be taken as part of the escape. Byte 0xE9 becomes \351: 0xE9 >> 6 is 3, the middle
      // bits give 5 and the low ones 1.
      out += static_cast<char>('0' + (c >> 6));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

std::string print_postscript(const std::vector<PrintPage>& pages, const PageLayout& layout,
                             std::string_view title, int copies) {
  copies = std::max(1, copies);
  std::string w = std::to_string(layout.width), h = std::to_string(layout.height);
  std::string out = "%!PS-Adobe-3.0\n";
  out += "%%Title: " + ps_comment_text(title) + "\n";
  out += "%%Creator: zubedit\n";
  // Copies are written out as real pages, so they count here: 3 pages in 2 copies make 6, and the
  // ordinals run from 1 to 6.
  out += "%%Pages: " + std::to_string(pages.size() * static_cast<size_t>(copies)) + "\n";
  out += "%%BoundingBox: 0 0 " + w + " " + h + "\n";
  out += std::string("%%Orientation: ") + (layout.landscape ? "Landscape" : "Portrait") + "\n";
  out += "%%EndComments\n";
  ps_prolog(out);
  // Width and height are already swapped for landscape by print_layout, so the rows need no
  // rotation.
  out += "%%BeginSetup\n<< /PageSize [" + w + " " + h + "] >> setpagedevice\n%%EndSetup\n";
  int ordinal = 0;
  // The whole set is repeated rather than each page, so the copies come out collated.
  for (int copy = 0; copy < copies; ++copy)
    for (const PrintPage& page : pages) ps_page(out, page, layout, ++ordinal);
  out += "%%Trailer\n%%EOF\n";
  return out;
}

}  // namespace ed
