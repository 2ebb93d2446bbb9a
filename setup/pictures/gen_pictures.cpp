// Draws the installer's pictures with our own rasteriser and writes them as
// PNG files and as a C++ source that registers them:
//   gen_pictures OUT.cpp PNG_DIR
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "platform/gdi.h"
#include "setup/pictures/pictures.h"

using namespace plat;

namespace {

constexpr ColorRef kBlack = rgb(0, 0, 0);
constexpr ColorRef kWhite = rgb(255, 255, 255);
constexpr ColorRef kOutline = rgb(90, 40, 10);

// Picture colours are kept as 0x00RRGGBB pixels, while the drawing calls take a ColorRef, so each
// shared colour passes through here before it is drawn with.
ColorRef gen_colour(uint32_t pixel) { return color_from_pixel(pixel); }

// A bitmap with a memory context drawing on it.
struct Canvas {
  // The old bitmap handle is kept so that the destructor can put it back.
  uint32_t bitmap, dc, old;
  Canvas(int w, int h, ColorRef fill) {
    bitmap = gdi_bitmap_create(w, h);
    dc = gdi_dc_create_memory(0);
    old = gdi_select_object(dc, bitmap);
    Fill(Rect{0, 0, w, h}, fill);
  }
  ~Canvas() {
    // The bitmap is selected out before either handle goes: an object must not be deleted while a
    // context still holds it.
    gdi_select_object(dc, old);
    gdi_dc_delete(dc);
    gdi_object_delete(bitmap);
  }
  void Fill(Rect r, ColorRef c) {
    uint32_t b = gdi_brush_create_solid(c);
    gdi_fill_rect(dc, r, b);
    gdi_object_delete(b);
  }
  // A shape drawn with a brush and a pen of its own.
  template <typename F>
  void Shape(ColorRef inside, ColorRef edge, int width, F draw) {
    // Brush and pen live for one call only. The draw function gets the context with both selected;
    // afterwards the earlier pair is put back first, so that the new ones are free to be deleted.
    // A draw function that selects something else must undo that itself before it returns.
    uint32_t b = gdi_brush_create_solid(inside);
    uint32_t p = gdi_pen_create(PS_SOLID, width, edge);
    uint32_t ob = gdi_select_object(dc, b), op = gdi_select_object(dc, p);
    draw(dc);
    gdi_select_object(dc, ob);
    gdi_select_object(dc, op);
    gdi_object_delete(b);
    gdi_object_delete(p);
  }
  void Line(Point a, Point b, ColorRef c, int width) {
    // The pen alone draws the stroke; the brush that Shape also makes has no area to fill here.
    Shape(c, c, width, [&](uint32_t d) {
      gdi_move_to(d, a.x, a.y);
      gdi_line_to(d, b.x, b.y);
    });
  }
  const Surface& Pixels() const { return *gdi_bitmap_surface(bitmap); }
};

// The head: two ears and a round face.
const Point kLeftEar[] = {{32, 52}, {42, 2}, {84, 30}};
const Point kRightEar[] = {{120, 30}, {162, 2}, {172, 52}};
const Rect kFace{22, 22, 182, 112};

// The ears come first because the face must cover their base edges: both base corners of each ear
// lie inside the ellipse, so only the tips stay visible above it. Both the logo and its mask are
// drawn through this function, which keeps their outlines the same.
void gen_head(Canvas& c, ColorRef inside, ColorRef edge) {
  c.Shape(inside, edge, 2, [](uint32_t d) {
    gdi_polygon(d, kLeftEar, 3);
    gdi_polygon(d, kRightEar, 3);
    gdi_ellipse(d, kFace);
  });
}

enum class Eyes { open, aside, half, closed };

// The eyes' picture, on the face colour, at (0, 0) of the canvas.
void gen_eyes(Canvas& c, Eyes kind) {
  ColorRef face = gen_colour(kFaceColour);
  c.Fill(Rect{0, 0, kEyesWidth, kEyesHeight}, face);
  // Each eye is 16 wide, so the pair spans 2 to 18 and 22 to 38 of the 40 columns.
  for (int left : {2, 22}) {
    Rect eye{left, 2, left + 16, 16};
    // A closed eye is a single stroke on the bare face colour, with no white or pupil below it.
    if (kind == Eyes::closed) {
      c.Line({left, 10}, {left + 16, 10}, kOutline, 2);
      continue;
    }
    c.Shape(kWhite, kOutline, 1, [&](uint32_t d) { gdi_ellipse(d, eye); });
    // The pupil is 6 wide: left + 5 centres it in the 16 columns, left + 3 moves it two pixels to
    // the left.
    int px = kind == Eyes::aside ? left + 3 : left + 5;
    c.Shape(kBlack, kBlack, 1, [&](uint32_t d) { gdi_ellipse(d, Rect{px, 5, px + 6, 13}); });
    // The lid is painted last, in the face colour, so that it hides the upper part of both the
    // white and the pupil; its outline gives the lid's lower edge.
    if (kind == Eyes::half) c.Shape(face, kOutline, 1, [&](uint32_t d) { gdi_rectangle(d, Rect{left, 1, left + 16, 9}); });
  }
}

void gen_logo(Canvas& logo, Canvas& mask) {
  // White edge as well as white inside, so that the mask also covers the logo's outline.
  gen_head(mask, kWhite, kWhite);
  gen_head(logo, gen_colour(kFaceColour), kOutline);
  Point nose[] = {{96, 88}, {108, 88}, {102, 95}};
  logo.Shape(rgb(200, 60, 80), kOutline, 1, [&](uint32_t d) { gdi_polygon(d, nose, 3); });
  logo.Line({102, 95}, {92, 102}, kOutline, 2);
  logo.Line({102, 95}, {112, 102}, kOutline, 2);
  // The eyes are drawn on a canvas of their own since gen_eyes works at (0, 0). The copy is
  // opaque, but its rectangle lies wholly inside the face and has the same background, so no
  // border shows. The result matches the picture saved as "eyes1".
  Canvas eyes(kEyesWidth, kEyesHeight, kWhite);
  gen_eyes(eyes, Eyes::open);
  gdi_bit_blt(logo.dc, kEyesX, kEyesY, kEyesWidth, kEyesHeight, eyes.dc, 0, 0, SRCCOPY);
}

// Digits 0-9 as 3x5 dots, for the frame numbers.
const char* const kDigits[10] = {"111101101101111", "010110010010111", "111001111100111", "111001111001111",
                                 "101101111001001", "111100111001111", "111100111101111", "111001001001001",
                                 "111101111101111", "111101111001111"};

// Dots run row by row, each 2x2 pixels, which makes a digit 6 by 10. Dot 7, for example, is column
// 1 of row 2 and lands at (x + 2, y + 4). The digit must be 0 to 9, as it indexes the table
// directly.
void gen_digit(Canvas& c, int digit, int x, int y) {
  for (int i = 0; i < 15; ++i)
    if (kDigits[digit][i] == '1') c.Fill(Rect{x + i % 3 * 2, y + i / 3 * 2, x + i % 3 * 2 + 2, y + i / 3 * 2 + 2}, kBlack);
}

// The sign of each button: a page of notes, an arrow into the box, a cross.
void gen_sign(Canvas& c, int id, int x) {
  // Here x is the left edge of the frame within the strip, while the heights count from the
  // strip's top.
  if (id == 203) {
    c.Shape(kWhite, kBlack, 1, [&](uint32_t d) { gdi_rectangle(d, Rect{x + 15, 9, x + 35, 37}); });
    for (int y = 15; y <= 31; y += 4) c.Line({x + 18, y}, {x + 32, y}, kBlack, 1);
  } else if (id == 201) {
    Point arrow[] = {{x + 19, 8}, {x + 31, 8}, {x + 31, 20}, {x + 38, 20}, {x + 25, 34}, {x + 12, 20}, {x + 19, 20}};
    c.Shape(kWhite, kBlack, 1, [&](uint32_t d) { gdi_polygon(d, arrow, 7); });
    c.Line({x + 10, 38}, {x + 40, 38}, kWhite, 3);
  } else {
    c.Line({x + 14, 10}, {x + 36, 34}, kWhite, 5);
    c.Line({x + 36, 10}, {x + 14, 34}, kWhite, 5);
  }
}

void gen_strip(Canvas& c, int id) {
  for (int f = 0; f < kStripFrames; ++f) {
    int x = f * kStripFrame;
    c.Fill(Rect{x, 0, x + kStripFrame, kStripFrame}, gen_colour(picture_frame_colour(id, f)));
    c.Shape(kBlack, kBlack, 1, [&](uint32_t d) {
      // Shape has selected a solid black brush, which would paint over the frame's colour. The
      // hollow one leaves just the border, and Shape's brush is selected again before it gets
      // deleted.
      uint32_t hollow = gdi_select_object(d, gdi_stock_object(NULL_BRUSH));
      gdi_rectangle(d, Rect{x, 0, x + kStripFrame, kStripFrame});
      gdi_select_object(d, hollow);
    });
    gen_sign(c, id, x);
    gen_digit(c, f, x + 41, 38);
  }
}

// A file that cannot be opened gives an empty string, not an error.
std::string gen_read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct Picture {
  std::string key;  // a name, or the strip's number
  bool numbered;
  std::string png;
};

bool gen_write_source(const std::string& out, const std::vector<Picture>& pictures) {
  std::ostringstream s;
  s << "// Made by gen_pictures: the installer's pictures as PNG files.\n"
       "#include \"platform/resources.h\"\n#include \"setup/pictures/pictures.h\"\n\nnamespace {\n\n";
  for (size_t i = 0; i < pictures.size(); ++i) {
    s << "const unsigned char kPicture" << i << "[] = {";
    // The cast to unsigned char keeps bytes above 127 from turning negative, and the one to int
    // prints them as numbers instead of characters. A new line starts every 20 bytes.
    for (size_t j = 0; j < pictures[i].png.size(); ++j)
      s << (j % 20 ? "" : "\n    ") << static_cast<int>(static_cast<unsigned char>(pictures[i].png[j])) << ",";
    s << "\n};\n\n";
  }
  s << "}  // namespace\n\nbool setup_pictures_register(uint32_t module) {\n  bool ok = true;\n";
  for (size_t i = 0; i < pictures.size(); ++i) {
    // A numbered key is written bare and a name in quotes: ResKey(201) against ResKey("logo").
    std::string key = pictures[i].numbered ? pictures[i].key : "\"" + pictures[i].key + "\"";
    // In the generated code the call stands before "&& ok", so one failure does not keep the later
    // pictures from being registered.
    s << "  ok = plat::res_add_bitmap_png(module, plat::ResKey(" << key << "), kPicture" << i
      << ", sizeof kPicture" << i << ") && ok;\n";
  }
  s << "  return ok;\n}\n";
  std::ofstream f(out, std::ios::binary);
  f << s.str();
  return static_cast<bool>(f);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: gen_pictures OUT.cpp PNG_DIR\n");
    return 1;
  }
  std::string dir = argv[2];
  std::vector<Picture> pictures;
  // The key serves as both file name and resource key. The PNG is read back from disk, so the
  // compiled bytes are those of the file, and the order of the saves sets the kPicture numbers.
  auto save = [&](const std::string& key, bool numbered, const Canvas& c) {
    std::string path = dir + "/" + key + ".png";
    if (!png_write_surface(c.Pixels(), path)) return false;
    pictures.push_back({key, numbered, gen_read(path)});
    return true;
  };
  bool ok = true;
  {
    Canvas logo(kLogoWidth, kLogoHeight, kWhite), mask(kLogoWidth, kLogoHeight, kBlack);
    gen_logo(logo, mask);
    ok = save("logo", false, logo) && save("masque", false, mask) && ok;
  }
  const Eyes kinds[] = {Eyes::open, Eyes::aside, Eyes::half, Eyes::closed};
  for (int i = 0; i < 4; ++i) {
    Canvas eyes(kEyesWidth, kEyesHeight, kWhite);
    gen_eyes(eyes, kinds[i]);
    // With "&& ok" last, the remaining pictures are still written after one has failed.
    ok = save("eyes" + std::to_string(i + 1), false, eyes) && ok;
  }
  for (int id : {201, 202, 203}) {
    Canvas strip(kStripFrame * kStripFrames, kStripFrame, kWhite);
    gen_strip(strip, id);
    ok = save(std::to_string(id), true, strip) && ok;
  }
  // The source is not written when any picture failed, so it never lists an incomplete set.
  if (!ok || !gen_write_source(argv[1], pictures)) {
    std::fprintf(stderr, "gen_pictures: cannot write the pictures\n");
    return 1;
  }
  return 0;
}
