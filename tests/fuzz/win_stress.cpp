// A stress program for the window layer on the headless backend: random
// creation and destruction (also from inside window procedures, while
// creation and destruction send their messages), sends and posts to stale
// and forged handles, moves and sizes at the ends of int, drawing with
// extreme coordinates, bitmaps and fonts past the limits, carets, timers and
// injected input. Run it in the sanitizer build: a report, a broken tree (a
// live window under a dead parent) or an exception is a failure. The seed
// and the step are printed, so a failure can be run again exactly.
//
//   win_stress [--seconds N] [--seed S] [--random] [--controls]
// (--controls makes the system's control classes among the windows too).
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <random>
#include <string>
#include <vector>
#include <chrono>

#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/window.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/common_interface_defs.h>
#endif

using namespace plat;

namespace {

std::mt19937_64 rng;
bool with_controls = false;
std::vector<Hwnd> handles;  // every handle made, live or not
int depth = 0;              // stress actions under way inside window procedures
long step = 0;
uint64_t current_round = 0;

// A sanitizer report ends the process: it names the round to run again.
[[maybe_unused]] void stress_on_death() {
  std::fprintf(stderr, "win_stress: failed in round seed %llu (run again with --seed %llu%s)\n",
               static_cast<unsigned long long>(current_round), static_cast<unsigned long long>(current_round),
               with_controls ? " --controls" : "");
}

int pick(int n) { return static_cast<int>(rng() % static_cast<uint64_t>(n)); }
bool chance(int percent) { return pick(100) < percent; }

const int kExtremes[] = {0, 1, -1, 2, 10, 100, 640, 1023, 4096, 8192, 8193, 32767, -32767, -32768, 32768,
                         65535, 65536, 1 << 20, (1 << 20) + 1, 1 << 24, INT_MAX, INT_MIN, INT_MAX - 1,
                         INT_MIN + 1, CW_USEDEFAULT};

int coord() { return chance(60) ? pick(1200) - 100 : kExtremes[pick(std::size(kExtremes))]; }
Rect rect() { return {coord(), coord(), coord(), coord()}; }

// A live handle, a stale one, 0 or a forged number.
Hwnd any_handle() {
  int r = pick(100);
  if (r < 75 && !handles.empty()) return handles[pick(static_cast<int>(handles.size()))];
  if (r < 85) return 0;
  return static_cast<Hwnd>(rng());
}

Hwnd live_handle() {
  for (int tries = 0; tries < 8 && !handles.empty(); ++tries) {
    Hwnd h = handles[pick(static_cast<int>(handles.size()))];
    if (window_is(h)) return h;
  }
  return any_handle();
}

const uint32_t kStyles[] = {WS_OVERLAPPEDWINDOW, WS_POPUP, WS_CHILD, WS_VISIBLE, WS_CAPTION, WS_THICKFRAME,
                            WS_BORDER, WS_VSCROLL, WS_HSCROLL, WS_MINIMIZE, WS_MAXIMIZE, WS_DISABLED,
                            WS_CLIPCHILDREN, WS_DLGFRAME, WS_SYSMENU};

uint32_t style() {
  uint32_t s = 0;
  for (int i = pick(4); i >= 0; --i) s |= kStyles[pick(std::size(kStyles))];
  return s;
}

// Messages whose parameters carry no pointer: any value is fair in them.
const uint32_t kMessages[] = {WM_USER,      WM_USER + 1,  WM_PAINT,      WM_CLOSE,       WM_SIZE,
                              WM_MOVE,      WM_SETFOCUS,  WM_KILLFOCUS,  WM_ACTIVATE,    WM_SHOWWINDOW,
                              WM_ENABLE,    WM_NCPAINT,   WM_NCHITTEST,  WM_NCACTIVATE,  WM_KEYDOWN,
                              WM_KEYUP,     WM_CHAR,      WM_SYSKEYDOWN, WM_SYSCHAR,     WM_TIMER,
                              WM_COMMAND,   WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP,  WM_RBUTTONDOWN,
                              WM_SETCURSOR, WM_ERASEBKGND, WM_CANCELMODE, WM_NCLBUTTONDOWN, WM_GETTEXTLENGTH};

void act();
LResult stress_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp);

// A message for the window; the controls' own messages (from WM_USER on)
// carry pointers, so only the stress's classes get those.
uint32_t message_for(Hwnd h) {
  uint32_t m = kMessages[pick(std::size(kMessages))];
  return m >= WM_USER && window_get_proc(h) != stress_proc ? WM_PAINT : m;
}

// A timer procedure that acts too, destroying its window now and then.
void stress_timer(Hwnd h, uint32_t, uint16_t, uint32_t) {
  if (depth >= 3) return;
  ++depth;
  if (chance(30)) window_destroy(h);
  else act();
  --depth;
}

void stress_create() {
  uint32_t s = style();
  Hwnd parent = (s & WS_CHILD) || chance(30) ? any_handle() : 0;
  // The stress's own classes, and with --controls the system's controls too.
  const char* const classes[] = {"Stress", "StressB", "Stress", "StressB", "BUTTON", "EDIT", "LISTBOX",
                                 "SCROLLBAR", "STATIC"};
  const char* cls = classes[pick(with_controls ? std::size(classes) : 4)];
  if (cls[0] != 'S' || cls[1] != 't') s = (s & 0xFFFF0000u) | static_cast<uint32_t>(pick(0x10000));
  Hwnd h = window_create(cls, std::string(static_cast<size_t>(pick(3) * 40), 'x'), s, coord(), coord(), coord(),
                         coord(), parent, static_cast<uint32_t>(pick(5)));
  if (h) handles.push_back(h);
}

void stress_draw(Hwnd h) {
  uint32_t dc = chance(80) ? window_get_dc(h) : window_get_window_dc(h);
  if (!dc) return;
  uint32_t pen = gdi_pen_create(pick(7), chance(80) ? pick(5) : coord(), static_cast<ColorRef>(rng()));
  uint32_t brush = gdi_brush_create_solid(static_cast<ColorRef>(rng()));
  LogFont lf;
  lf.height = chance(80) ? pick(40) - 20 : coord();
  lf.width = chance(90) ? 0 : coord();
  uint32_t font = gdi_font_create(lf);
  uint32_t old_pen = gdi_select_object(dc, pen), old_brush = gdi_select_object(dc, brush);
  uint32_t old_font = gdi_select_object(dc, font);
  gdi_set_rop2(dc, 1 + pick(16));
  if (chance(20)) gdi_dc_set_origin(dc, {coord(), coord()});
  Point pts[4] = {{coord(), coord()}, {coord(), coord()}, {coord(), coord()}, {coord(), coord()}};
  switch (pick(12)) {
    case 0: gdi_rectangle(dc, rect()); break;
    case 1: gdi_ellipse(dc, rect()); break;
    case 2: gdi_round_rect(dc, rect(), coord(), coord()); break;
    case 3: gdi_pie(dc, rect(), pts[0], pts[1]); break;
    case 4: gdi_polygon(dc, pts, 2 + pick(3)); break;
    case 5: gdi_move_to(dc, coord(), coord()), gdi_line_to(dc, coord(), coord()); break;
    case 6: gdi_text_out(dc, coord(), coord(), "Texte \xe9t\xe9", 10); break;
    case 7: {
      Rect r = rect();
      gdi_draw_text(dc, "un deux\ttrois &quatre\r\ncinq", -1, &r, static_cast<unsigned>(rng() & 0xFFFF));
      break;
    }
    case 8: gdi_bit_blt(dc, coord(), coord(), coord(), coord(), dc, coord(), coord(), SRCCOPY); break;
    case 9: gdi_stretch_blt(dc, coord(), coord(), coord(), coord(), dc, coord(), coord(), coord(), coord(), SRCINVERT); break;
    case 10: {
      TextMetrics tm;
      gdi_text_metrics(dc, &tm);
      break;
    }
    default: gdi_fill_rect(dc, rect(), brush); break;
  }
  gdi_select_object(dc, old_pen);
  gdi_select_object(dc, old_brush);
  gdi_select_object(dc, old_font);
  window_release_dc(h, dc);
  gdi_object_delete(pen);
  gdi_object_delete(brush);
  gdi_object_delete(font);
}

void stress_bitmap() {
  uint32_t b = gdi_bitmap_create(coord(), coord());
  if (!b) return;
  uint32_t mem = gdi_dc_create_memory(0);
  uint32_t old = gdi_select_object(mem, b);
  gdi_pat_blt(mem, coord(), coord(), coord(), coord(), PATCOPY);
  if (uint32_t dc = window_get_dc(live_handle())) {
    gdi_bit_blt(dc, coord(), coord(), coord(), coord(), mem, coord(), coord(), SRCCOPY);
    window_release_dc(live_handle(), dc);
  }
  if (old) gdi_select_object(mem, old);
  gdi_dc_delete(mem);
  gdi_object_delete(b);
}

void act() {
  ++step;
  Hwnd h = chance(70) ? live_handle() : any_handle();
  switch (pick(28)) {
    case 0: case 1: case 2: stress_create(); break;
    case 3: case 4: window_destroy(h); break;
    case 5: window_move(h, coord(), coord(), coord(), coord(), chance(50)); break;
    case 6: window_set_pos(h, any_handle(), coord(), coord(), coord(), coord(), static_cast<unsigned>(rng() & 0x3FF)); break;
    case 7: window_show(h, pick(11)); break;
    case 8: window_set_parent(h, any_handle()); break;
    case 9: msg_send(h, message_for(h), static_cast<WParam>(rng()), static_cast<LParam>(rng())); break;
    case 10: msg_post(h, message_for(h), static_cast<WParam>(rng()), static_cast<LParam>(rng())); break;
    case 11: {
      Rect r = rect();
      window_scroll(h, coord(), coord(), chance(50) ? &r : nullptr);
      break;
    }
    case 12: {
      Rect r = rect();
      window_invalidate(h, chance(50) ? &r : nullptr, chance(50));
      window_update(h);
      break;
    }
    case 13: stress_draw(h); break;
    case 14: stress_bitmap(); break;
    case 15:
      if (chance(30)) caret_create(h, 0, coord(), coord());
      caret_set_pos(coord(), coord());
      if (chance(50)) caret_show(h); else caret_hide(h);
      if (chance(10)) caret_destroy();
      break;
    case 16: window_set_focus(h); break;
    case 17: window_set_active(h); break;
    case 18: window_set_capture(chance(50) ? h : 0); break;
    case 19: window_enable(h, chance(50)); break;
    case 20: timer_set(h, static_cast<uint16_t>(pick(4)), static_cast<uint32_t>(pick(50)), nullptr); break;
    case 21: window_client_to_screen(h, {coord(), coord()}), window_from_point({coord(), coord()}); break;
    case 22:
      if (chance(50)) headless_click({coord(), coord()}, pick(3));
      else headless_key_press(static_cast<uint16_t>(pick(256)), static_cast<unsigned>(pick(8)));
      break;
    case 23: {
      // Styles, identifiers and the extra bytes, at any index and with any value.
      const int index[] = {GWL_STYLE, GWL_EXSTYLE, GWW_ID, GWW_HWNDPARENT, 0, 4, 6, 8, -1, 1000, INT_MIN};
      int i = index[pick(std::size(index))];
      if (chance(50)) window_set_long(h, i, static_cast<LParam>(rng()));
      else window_set_word(h, i, static_cast<uint16_t>(rng()));
      window_get_long(h, i);
      break;
    }
    case 24: {
      window_set_text(h, std::string(static_cast<size_t>(pick(3) * 100), '\xe9'));
      window_get_text(h);
      for (int r = 0; r < 7; ++r) window_get_related(h, r);
      window_children(h);
      break;
    }
    case 26: {
      int bar = pick(3);
      scroll_set_range(h, bar, coord(), coord(), chance(50));
      scroll_set_pos(h, bar, coord(), chance(50));
      break;
    }
    case 25: timer_set(h, static_cast<uint16_t>(pick(4)), static_cast<uint32_t>(pick(50)), stress_timer); break;
    default:
      if (depth == 0) {
        headless_clock_advance(static_cast<uint32_t>(pick(200)));
        headless_pump();
      }
      break;
  }
}

// The procedure of both stress classes: now and then it acts itself, so
// that windows are made, moved and destroyed inside every kind of message.
LResult stress_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  if (depth < 3 && chance(msg == WM_GETMINMAXINFO || msg == WM_NCDESTROY || msg == WM_DESTROY ? 30 : 8)) {
    ++depth;
    if (chance(40)) window_destroy(chance(60) ? h : any_handle());
    else act();
    --depth;
  }
  if (msg == WM_GETMINMAXINFO && chance(20)) {
    auto* mmi = reinterpret_cast<MinMaxInfo*>(lp);
    mmi->min_track_size = {coord(), coord()};
    mmi->max_track_size = {coord(), coord()};
    mmi->max_size = {coord(), coord()};
    mmi->max_position = {coord(), coord()};
  }
  if (msg == WM_PAINT) {
    PaintStruct ps;
    uint32_t dc = paint_begin(h, &ps);
    if (dc && chance(50)) gdi_rectangle(dc, rect());
    paint_end(h, &ps);
    return 0;
  }
  return window_def_proc(h, msg, wp, lp);
}

// A menu or dialog loop started by the stress: a few random keys and clicks,
// then Escape until it ends.
void stress_respond(Hwnd) {
  for (int i = pick(3); i > 0; --i) {
    if (chance(50)) headless_click({coord(), coord()}, pick(3));
    else headless_key_press(static_cast<uint16_t>(pick(256)), static_cast<unsigned>(pick(8)));
  }
  for (int i = 0; i < 6; ++i) headless_key_press(0x1B);
}

void register_classes() {
  for (const char* name : {"Stress", "StressB"}) {
    WndClass wc;
    wc.proc = stress_proc;
    wc.class_name = name;
    wc.background = COLOR_WINDOW + 1;
    wc.window_extra = name[6] ? 8 : 0;
    wclass_register(wc);
  }
}

// The tree stays whole: a live window's parent is live and lists it.
bool tree_whole() {
  for (Hwnd h : handles) {
    if (!window_is(h)) continue;
    Hwnd p = window_get_parent(h);
    if (!(window_get_long(h, GWL_STYLE) & WS_CHILD)) continue;
    if (!window_is(p)) {
      std::fprintf(stderr, "win_stress: window %u lives under the dead parent %u\n", h, p);
      return false;
    }
    bool listed = false;
    for (Hwnd c : window_children(p)) listed |= c == h;
    if (!listed) {
      std::fprintf(stderr, "win_stress: window %u is missing from its parent %u\n", h, p);
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 30;
  uint64_t seed = 1;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--seconds" && i + 1 < argc) seconds = std::stod(argv[++i]);
    else if (a == "--seed" && i + 1 < argc) seed = std::stoull(argv[++i]);
    else if (a == "--random") seed = std::random_device{}() * 6364136223846793005ull + 1;
    else if (a == "--controls") with_controls = true;
    else {
      std::fprintf(stderr, "usage: win_stress [--seconds N] [--seed S] [--random] [--controls]\n");
      return 2;
    }
  }
  std::printf("win_stress: seed %llu, %.0f s\n", static_cast<unsigned long long>(seed), seconds);
  std::fflush(stdout);
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(static_cast<long>(seconds * 1000));
  long rounds = 0, stalls = 0;
  // Each round starts afresh from a seed of its own, so that one can be run alone.
#if defined(__SANITIZE_ADDRESS__)
  __sanitizer_set_death_callback(stress_on_death);
#endif
  for (uint64_t round = seed; std::chrono::steady_clock::now() < end; ++round, ++rounds) {
    current_round = round;
    rng.seed(round);
    handles.clear();
    headless_init();
    headless_set_modal_responder(stress_respond);
    register_classes();
    try {
      for (int i = 0; i < 400; ++i) {
        act();
        if (!tree_whole()) {
          std::fprintf(stderr, "win_stress: failed in round seed %llu at step %d\n",
                       static_cast<unsigned long long>(round), i);
          return 1;
        }
      }
      window_system_reset();
    } catch (const PlatformStall&) {
      // A loop the responder's input did not end waits for more: the round ends.
      ++stalls;
      depth = 0;
      window_system_reset();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "win_stress: round seed %llu: %s\n", static_cast<unsigned long long>(round), e.what());
      return 1;
    }
  }
  std::printf("win_stress: %ld rounds (%ld ended by a stalled modal loop), %ld actions, no failure\n", rounds, stalls,
              step);
  return 0;
}
