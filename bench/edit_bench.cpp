// Edit control benchmark: 100 000 characters typed one by one into a
// multi-line control, typing at the end of a 1 MiB text, 100 000 line
// queries at random positions, and full repaints of a 1024x768 control.
#include <chrono>
#include <cstdio>
#include <string>

#include "platform/edit.h"
#include "platform/headless.h"

using namespace plat;

namespace {

struct Rng {
  uint32_t v = 2024;
  uint32_t next(uint32_t n) {
    v = v * 1103515245 + 12345;
    // n is the divisor and must not be zero; callers pass a text length or a constant.
    return (v >> 4) % n;
  }
};

double seconds_since(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// A control filling a 1024x768 client area, with the focus.
Hwnd make_edit() {
  // The frame is added around the wanted client size, so that the client area read back below, and
  // with it the edit control, comes to 1024x768.
  Rect f = window_adjust_rect(Rect{0, 0, 1024, 768}, WS_OVERLAPPEDWINDOW, false);
  Hwnd top = window_create("STATIC", "Edit bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, f.width(), f.height());
  Rect c = window_get_client_rect(top);
  Hwnd h = window_create("EDIT", "",
                         WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_HSCROLL | ES_MULTILINE | ES_AUTOVSCROLL | ES_AUTOHSCROLL,
                         0, 0, c.width(), c.height(), top, 1);
  window_set_focus(h);
  // Messages left over from creation and the focus change are handled here, so they do not count
  // in the first timing.
  headless_pump();
  return h;
}

// Types n characters, a line break every 64.
double type(Hwnd h, int n) {
  auto t0 = std::chrono::steady_clock::now();
  // msg_send returns after the control has handled the character, so the loop times the whole
  // edit. Breaks fall at i = 63, 127 and so on: 100 000 characters hold 1 562 of them.
  for (int i = 0; i < n; ++i) msg_send(h, WM_CHAR, i % 64 == 63 ? '\r' : 'a' + i % 26, 1);
  return seconds_since(t0);
}

std::string mebibyte_text() {
  std::string t;
  // Each line carries the offset at which it starts, so no two are the same. Whole lines are added
  // until the size reaches 2^20, so the result may pass 1 MiB by less than one line.
  while (t.size() < (1u << 20)) t += "(define (line-" + std::to_string(t.size()) + " x) (* x x x)) ; a comment long enough to fill the width of the control, and then a little more\t"
         "to be clipped\r\n";
  return t;
}

}  // namespace

int main() {
  headless_init();
  Hwnd h = make_edit();
  double typed = type(h, 100000);
  std::printf("type 100000 characters one by one: %.3f s (%.2f us a character), %u lines\n", typed,
              typed * 1e6 / 100000, static_cast<unsigned>(msg_send(h, EM_GETLINECOUNT)));

  std::string big = mebibyte_text();
  edit_set_text(h, big);
  // Both ends at the end of the text give an empty selection there, so typing inserts and replaces
  // nothing.
  edit_set_sel(h, kEditToEnd, kEditToEnd);
  headless_pump();
  double end_typed = type(h, 10000);
  std::printf("type 10000 characters at the end of a %zu-byte text: %.3f s (%.2f us a character)\n", big.size(),
              end_typed, end_typed * 1e6 / 10000);

  Rng rng;
  // Read after the typing, so that the random offsets cover the added characters too.
  uint32_t len = edit_text_length(h);
  // Printing the sum keeps the compiler from dropping the queries, and the same text should give
  // the same checksum on each run.
  uint64_t sum = 0;
  auto t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < 100000; ++i) sum += static_cast<uint32_t>(edit_line_from_char(h, rng.next(len)));
  double queries = seconds_since(t0);
  t0 = std::chrono::steady_clock::now();
  // Offsets here stay in 0..65534, so these queries touch only the start of the text, while the
  // loop above ranges over its whole length.
  for (int i = 0; i < 100000; ++i) sum += static_cast<uint64_t>(msg_send(h, EM_LINEFROMCHAR, rng.next(65535)));
  double messages = seconds_since(t0);
  std::printf("100000 line queries: %.2f ms by edit_line_from_char, %.2f ms by EM_LINEFROMCHAR (checksum %llu)\n",
              queries * 1e3, messages * 1e3, static_cast<unsigned long long>(sum));

  edit_set_sel(h, 3000, 0);  // the top of the text shown, partly selected
  headless_pump();
  const int repaints = 200;
  t0 = std::chrono::steady_clock::now();
  for (int i = 0; i < repaints; ++i) {
    window_invalidate(h, nullptr, true);
    // Updating inside the loop forces a paint per pass; otherwise successive invalidations would
    // merge into one.
    window_update(h);
  }
  double painted = seconds_since(t0);
  Rect c = window_get_client_rect(h);
  std::printf("full repaint of a %dx%d control: %.3f ms each\n", c.width(), c.height(), painted * 1e3 / repaints);
  return 0;
}
