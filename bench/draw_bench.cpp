// Drawing benchmark: a 1024x768 surface filled with 10 000 mixed primitives
// (lines, rectangles, ellipses, round rectangles, polygons, pies, blits)
// and 1 000 lines of text, as a window's paint would draw them.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/gdi.h"

using namespace plat;

namespace {

// The seed is fixed, so each run draws the same sequence of values and the timings of two runs can
// be compared.
struct Rng {
  uint32_t v = 2024;
  int next(int n) {
    // Unsigned arithmetic wraps modulo 2^32, which the generator relies on. The low bits of such a
    // generator repeat after very few steps, so the next line shifts them out before taking the
    // remainder. n must be positive, since it is the divisor.
    v = v * 1103515245 + 12345;
    return static_cast<int>((v >> 8) % static_cast<uint32_t>(n));
  }
};

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void primitives(uint32_t dc, uint32_t mem, int count, Rng& rng) {
  uint32_t pens[3] = {gdi_pen_create(PS_SOLID, 1, rgb(0, 0, 128)), gdi_pen_create(PS_DOT, 1, 0),
                      gdi_pen_create(PS_SOLID, 3, rgb(128, 0, 0))};
  uint32_t brush = gdi_brush_create_solid(rgb(255, 255, 0));
  // The objects selected at entry are kept and put back before the deletions below, because GDI
  // does not free a pen or brush still selected into a context.
  uint32_t old_pen = gdi_select_object(dc, pens[0]);
  uint32_t old_brush = gdi_select_object(dc, brush);
  for (int i = 0; i < count; ++i) {
    gdi_select_object(dc, pens[rng.next(3)]);
    gdi_set_rop2(dc, rng.next(8) == 0 ? R2_XORPEN : R2_COPYPEN);
    // w lies in 4..123 and h in 4..93, so neither is zero when case 4 uses them as bounds for
    // next(). Shapes may cross the right and bottom edges: x = 1000 with w = 100 reaches 1100,
    // which brings clipping into the measurement.
    int x = rng.next(1024), y = rng.next(768), w = 4 + rng.next(120), h = 4 + rng.next(90);
    Rect r{x, y, x + w, y + h};
    // The shape follows the index, not the generator, so 10 000 calls give exactly 1 250 of each
    // kind.
    switch (i % 8) {
      case 0: gdi_move_to(dc, x, y); gdi_line_to(dc, rng.next(1024), rng.next(768)); break;
      case 1: gdi_rectangle(dc, r); break;
      case 2: gdi_ellipse(dc, r); break;
      case 3: gdi_round_rect(dc, r, w / 5, h / 5); break;
      case 4: {
        Point pts[5];
        // The corners are taken at random inside r and in no order, so the outline can cross
        // itself.
        for (Point& p : pts) p = {x + rng.next(w), y + rng.next(h)};
        gdi_polygon(dc, pts, 5);
        break;
      }
      case 5: gdi_pie(dc, r, {x, y}, {x + w, y + h / 2}); break;
      // A system colour index plus one stands for a brush in GDI, so no brush has to be created
      // here.
      case 6: gdi_fill_rect(dc, r, COLOR_BTNFACE + 1); break;
      case 7: gdi_bit_blt(dc, x, y, 64, 64, mem, 0, 0, SRCCOPY); break;
    }
  }
  gdi_set_rop2(dc, R2_COPYPEN);
  gdi_select_object(dc, old_pen);
  gdi_select_object(dc, old_brush);
  for (uint32_t p : pens) gdi_object_delete(p);
  gdi_object_delete(brush);
}

void text_lines(uint32_t dc, int count, Rng& rng) {
  static const char* kLines[] = {
      "(define (fact n) (if (= n 0) 1 (* n (fact (- n 1)))))",
      "ERROR : car : ce n'est pas une liste : 12",
      "Le syst\xE8me a \xE9t\xE9 charg\xE9 en 0.25 secondes",
  };
  uint32_t fonts[] = {gdi_stock_object(SYSTEM_FONT), gdi_stock_object(SYSTEM_FIXED_FONT)};
  for (int i = 0; i < count; ++i) {
    // Fonts alternate with period 2 and strings with period 3, so all six pairings come round
    // every six lines.
    gdi_select_object(dc, fonts[i & 1]);
    const char* s = kLines[i % 3];
    gdi_text_out(dc, rng.next(700), rng.next(750), s, static_cast<int>(std::strlen(s)));
  }
  gdi_select_object(dc, gdi_stock_object(SYSTEM_FONT));
}

}  // namespace

int main() {
  Surface screen(1024, 768);
  uint32_t dc = gdi_dc_create_for_surface(&screen, {0, 0}, screen.bounds());
  uint32_t mem = gdi_dc_create_memory(dc);
  uint32_t bmp = gdi_bitmap_create_compatible(dc, 64, 64);
  // A new memory context has only a 1x1 bitmap, so the 64x64 one must be selected before the
  // ellipse is drawn and the blits read from it.
  uint32_t old_bmp = gdi_select_object(mem, bmp);
  gdi_ellipse(mem, {0, 0, 64, 64});
  Rng rng;
  text_lines(dc, 10, rng);  // realise the fonts outside the timing

  auto t0 = std::chrono::steady_clock::now();
  primitives(dc, mem, 10000, rng);
  double prim = seconds_since(t0);
  t0 = std::chrono::steady_clock::now();
  text_lines(dc, 1000, rng);
  double text = seconds_since(t0);

  // Seconds times 1e6 over 10 000 items is a factor of 1e2: 0.05 s prints as 50.0 ms and 5.00 us
  // each. For the 1 000 text lines the factor is 1e3.
  std::printf("draw_bench: 10000 primitives %.1f ms (%.2f us each)\n", prim * 1e3, prim * 1e2);
  std::printf("draw_bench: 1000 text lines %.1f ms (%.2f us each)\n", text * 1e3, text * 1e3);
  std::printf("draw_bench: total %.1f ms\n", (prim + text) * 1e3);
  if (const char* out = std::getenv("DRAW_BENCH_PNG")) png_write_surface(screen, out);

  // The bitmap is deselected before it is deleted, and the surface, a local declared first,
  // outlives the context that draws on it.
  gdi_select_object(mem, old_bmp);
  gdi_dc_delete(mem);
  gdi_object_delete(bmp);
  gdi_dc_delete(dc);
  return 0;
}
