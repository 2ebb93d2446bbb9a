// Smoke tests of the X11 backend on an Xvfb server of their own: pixels
// pushed to the server, X events back as messages, the window manager's
// moves and closes. Skipped when Xvfb is not installed. (The GUI test
// program also globs this file; it is only compiled where the X11 backend
// is linked.)
#ifdef ZUB_HAVE_X11
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "platform/x11/x11.h"
// Xlib's macros (None, Bool, Status) last: they clash with the test framework.
#include "platform/x11/x11_backend.h"
#include <X11/keysym.h>

using namespace plat;

namespace {

std::string find_xvfb() {
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/bin:/bin";
  size_t start = 0;
  while (start <= dirs.size()) {
    size_t end = dirs.find(':', start);
    std::string dir = dirs.substr(start, end == std::string::npos ? std::string::npos : end - start);
    std::string exe = dir + "/Xvfb";
    if (!dir.empty() && access(exe.c_str(), X_OK) == 0) return exe;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

// An Xvfb that picks a free display itself and says which.
struct Xvfb {
  pid_t pid = -1;
  std::string display;

  bool start(const std::string& exe) {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      int null = open("/dev/null", O_WRONLY);
      dup2(null, 1);
      dup2(null, 2);
      std::string fd = std::to_string(fds[1]);
      execl(exe.c_str(), "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "800x600x24",
            "-nolisten", "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline && poll(&p, 1, 100) >= 0) {
      if (!(p.revents & (POLLIN | POLLHUP))) continue;
      char c;
      if (read(fds[0], &c, 1) != 1 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty()) return false;
    display = ":" + number;
    return true;
  }

  void stop() {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    for (int i = 0; i < 100; ++i) {
      if (waitpid(pid, nullptr, WNOHANG) == pid) return (void)(pid = -1);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    pid = -1;
  }
};

Xvfb* g_server = nullptr;

struct Seen {
  uint32_t message;
  WParam wp;
  LParam lp;
};
std::vector<Seen> g_seen;

LResult test_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
    case WM_PAINT: {
      PaintScope ps(h);
      uint32_t red = gdi_brush_create_solid(rgb(255, 0, 0));
      uint32_t blue = gdi_brush_create_solid(rgb(0, 0, 255));
      gdi_fill_rect(ps.dc(), window_get_client_rect(h), red);
      gdi_fill_rect(ps.dc(), Rect{10, 10, 20, 20}, blue);
      gdi_object_delete(red);
      gdi_object_delete(blue);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_KEYDOWN:
    case WM_CHAR:
      g_seen.push_back({msg, wp, lp});
      return 0;
    default:
      return window_def_proc(h, msg, wp, lp);
  }
}

class x11_smoke : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string exe = find_xvfb();
    if (exe.empty()) return;
    g_server = new Xvfb;
    if (!g_server->start(exe)) {
      g_server->stop();
      delete g_server;
      g_server = nullptr;
    }
  }
  static void TearDownTestSuite() {
    if (!g_server) return;
    g_server->stop();
    delete g_server;
    g_server = nullptr;
  }

  void SetUp() override {
    if (!g_server) GTEST_SKIP() << "no Xvfb";
    std::string error;
    auto b = x11_backend_create(g_server->display, &error);
    ASSERT_TRUE(b) << error;
    window_system_init(std::move(b));
    dpy_ = XOpenDisplay(g_server->display.c_str());
    ASSERT_TRUE(dpy_);
    WndClass wc;
    wc.style = CS_DBLCLKS;
    wc.proc = test_proc;
    wc.class_name = "X11Test";
    ASSERT_TRUE(wclass_register(wc));
    g_seen.clear();
  }

  void TearDown() override {
    if (dpy_) XCloseDisplay(dpy_);
    headless_init();  // closes the connection before the server goes
  }

  Hwnd open_window(uint32_t style = WS_POPUP | WS_VISIBLE) {
    Hwnd h = window_create("X11Test", "x11", style, 30, 40, 64, 48);
    pump_until([] { return false; }, 200);
    return h;
  }

  ::Window xwin(Hwnd h) { return x11_window_of(window_backend(), h); }

  // Runs the queue until `done` or the time is up; never hangs.
  bool pump_until(const std::function<bool()>& done, int ms = 3000) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      Msg m;
      while (msg_peek(&m, 0, 0, 0, PM_REMOVE)) {
        msg_translate(m);
        msg_dispatch(m);
      }
      if (done()) return true;
      window_backend().wait_event(10);
    }
    return done();
  }

  // The pixel the server holds, as 0x00RRGGBB (0xFF000000 when unreadable).
  uint32_t server_pixel(::Window w, int x, int y) {
    XImage* img = XGetImage(dpy_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xFF000000;
    unsigned long p = XGetPixel(img, 0, 0);
    X11PixelFormat f{img->red_mask, img->green_mask, img->blue_mask};
    XDestroyImage(img);
    for (uint32_t rgb : {0xFF0000u, 0x0000FFu, 0xFFFFFFu, 0u})
      if (x11_pixel(f, rgb) == p) return rgb;
    return 0xFE000000;
  }

  void send(::Window w, XEvent ev, long mask) {
    ev.xany.window = w;
    ev.xany.display = dpy_;
    XSendEvent(dpy_, w, False, mask, &ev);
    XFlush(dpy_);
  }

  void click(::Window w, int x, int y) {
    XEvent ev{};
    ev.xbutton.type = ButtonPress;
    ev.xbutton.button = Button1;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.same_screen = True;
    send(w, ev, ButtonPressMask);
    ev.xbutton.type = ButtonRelease;
    send(w, ev, ButtonReleaseMask);
  }

  void key(::Window w, KeySym sym, unsigned state) {
    XEvent ev{};
    ev.xkey.type = KeyPress;
    ev.xkey.keycode = XKeysymToKeycode(dpy_, sym);
    ev.xkey.state = state;
    ev.xkey.same_screen = True;
    send(w, ev, KeyPressMask);
    ev.xkey.type = KeyRelease;
    send(w, ev, KeyReleaseMask);
  }

  Display* dpy_ = nullptr;
};

TEST_F(x11_smoke, WindowShowsItsPaintingAtItsPlace) {
  Hwnd h = open_window();
  ::Window w = xwin(h);
  ASSERT_NE(w, 0u);
  EXPECT_TRUE(pump_until([&] { return server_pixel(w, 15, 15) == 0x0000FFu; }));
  EXPECT_EQ(server_pixel(w, 2, 2), 0xFF0000u);
  EXPECT_EQ(server_pixel(w, 63, 47), 0xFF0000u);
  int x, y;
  ::Window child;
  XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
  unsigned width, height, border, depth;
  ::Window root;
  int gx, gy;
  XGetGeometry(dpy_, w, &root, &gx, &gy, &width, &height, &border, &depth);
  EXPECT_EQ((Rect{x, y, x + static_cast<int>(width), y + static_cast<int>(height)}), window_get_rect(h));
}

TEST_F(x11_smoke, PopupsAreOverrideRedirectAndFramedWindowsAreNot) {
  Hwnd popup = open_window();
  Hwnd framed = open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(dpy_, xwin(popup), &a));
  EXPECT_TRUE(a.override_redirect);
  ASSERT_TRUE(XGetWindowAttributes(dpy_, xwin(framed), &a));
  EXPECT_FALSE(a.override_redirect);
  EXPECT_EQ(a.map_state, IsViewable);
}

TEST_F(x11_smoke, ClicksArriveAsButtonMessagesAndTwoMakeADoubleClick) {
  Hwnd h = open_window();
  click(xwin(h), 12, 7);
  ASSERT_TRUE(pump_until([] { return !g_seen.empty(); }));
  EXPECT_EQ(g_seen[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(lparam_x(g_seen[0].lp), 12);
  EXPECT_EQ(lparam_y(g_seen[0].lp), 7);
  click(xwin(h), 12, 7);
  ASSERT_TRUE(pump_until([] { return g_seen.size() >= 2; }));
  EXPECT_EQ(g_seen[1].message, WM_LBUTTONDBLCLK);
}

TEST_F(x11_smoke, KeysArriveWithVirtualKeysAndTheirCharacters) {
  Hwnd h = open_window();
  window_set_focus(h);
  key(xwin(h), XK_a, 0);
  key(xwin(h), XK_a, ShiftMask);  // no Shift key event: X only says it is held
  key(xwin(h), XK_b, LockMask);  // Caps Lock was on before we looked
  key(xwin(h), XK_Left, 0);
  ASSERT_TRUE(pump_until([] { return g_seen.size() >= 10; }));
  std::vector<std::pair<uint32_t, WParam>> got;
  for (const Seen& s : g_seen) got.push_back({s.message, s.wp});
  std::vector<std::pair<uint32_t, WParam>> want = {
      {WM_KEYDOWN, 'A'},      {WM_CHAR, 'a'},        {WM_KEYDOWN, VK_SHIFT},
      {WM_KEYDOWN, 'A'},      {WM_CHAR, 'A'},        {WM_KEYDOWN, VK_CAPITAL},
      {WM_KEYDOWN, 'B'},      {WM_CHAR, 'B'},        {WM_KEYDOWN, VK_CAPITAL},
      {WM_KEYDOWN, VK_LEFT}};
  // Shift and Caps Lock follow the events' state, so both are off again.
  EXPECT_EQ(key_async_state(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(key_async_state(VK_CAPITAL) & 1, 0);
  EXPECT_EQ(got, want);
}

// A character the layout types without a key of our own (é on a French
// keyboard) comes as the character alone, in the code page.
TEST_F(x11_smoke, CharactersOfOtherLayoutsArriveAsCharacters) {
  Hwnd h = open_window();
  window_set_focus(h);
  int min_code, max_code;
  XDisplayKeycodes(dpy_, &min_code, &max_code);
  KeySym sym = XK_eacute;
  XChangeKeyboardMapping(dpy_, max_code, 1, &sym, 1);
  XSync(dpy_, False);
  pump_until([] { return false; }, 200);  // the backend learns the new map
  XEvent ev{};
  ev.xkey.type = KeyPress;
  ev.xkey.keycode = static_cast<unsigned>(max_code);
  ev.xkey.same_screen = True;
  send(xwin(h), ev, KeyPressMask);
  ASSERT_TRUE(pump_until([] { return !g_seen.empty(); }));
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].message, WM_CHAR);
  EXPECT_EQ(g_seen[0].wp, 0xE9u);
}

// Uncovered parts come back from the framebuffer, without a repaint.
TEST_F(x11_smoke, ExposedPartsAreRestored) {
  Hwnd h = open_window();
  ::Window w = xwin(h);
  ASSERT_TRUE(pump_until([&] { return server_pixel(w, 15, 15) == 0x0000FFu; }));
  XSetWindowBackground(dpy_, DefaultRootWindow(dpy_), WhitePixel(dpy_, DefaultScreen(dpy_)));
  XUnmapWindow(dpy_, w);
  XClearWindow(dpy_, DefaultRootWindow(dpy_));
  XMapWindow(dpy_, w);
  XFlush(dpy_);
  EXPECT_TRUE(pump_until([&] { return server_pixel(w, 15, 15) == 0x0000FFu && server_pixel(w, 2, 2) == 0xFF0000u; }));
}

TEST_F(x11_smoke, TheWindowManagersMovesAndClosesReachTheWindow) {
  Hwnd h = open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ::Window w = xwin(h);
  XMoveResizeWindow(dpy_, w, 100, 90, 300, 200);
  XFlush(dpy_);
  EXPECT_TRUE(pump_until([&] { return window_get_rect(h) == (Rect{100, 90, 400, 290}); }));
  // Our own move is not echoed back as the manager's.
  window_move(h, 50, 60, 200, 150, true);
  pump_until([] { return false; }, 300);
  EXPECT_EQ(window_get_rect(h), (Rect{50, 60, 250, 210}));
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
  send(w, ev, NoEventMask);
  EXPECT_TRUE(pump_until([&] { return !window_is(h); }));
}

TEST_F(x11_smoke, TheManagersFocusActivatesOurWindows) {
  Hwnd first = open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Hwnd second = open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  XSetInputFocus(dpy_, xwin(first), RevertToNone, CurrentTime);
  XFlush(dpy_);
  EXPECT_TRUE(pump_until([&] { return window_get_active() == first; }));
  XSetInputFocus(dpy_, xwin(second), RevertToNone, CurrentTime);
  XFlush(dpy_);
  EXPECT_TRUE(pump_until([&] { return window_get_active() == second; }));
  XSetInputFocus(dpy_, DefaultRootWindow(dpy_), RevertToNone, CurrentTime);
  XFlush(dpy_);
  EXPECT_TRUE(pump_until([&] { return window_get_active() == 0; }));
}

// A message box's modal loop on a server: the key that answers it comes
// through X while the loop waits.
TEST_F(x11_smoke, AMessageBoxIsAnsweredFromTheServer) {
  static std::function<void()> tick;
  int ticks = 0;
  tick = [&] {
    Hwnd box = window_find(DIALOG_CLASS, "");
    if (!box) return;
    if (++ticks == 3) key(xwin(box), XK_Return, 0);
    if (ticks > 100) msg_post(box, WM_COMMAND, IDCANCEL, 0);  // never hang
  };
  uint16_t timer = timer_set(0, 0, 50, [](Hwnd, uint32_t, uint16_t, uint32_t) { tick(); });
  EXPECT_EQ(message_box(0, "X11", "Smoke", MB_OKCANCEL | MB_ICONASTERISK), IDOK);
  timer_kill(0, timer);
  EXPECT_LT(ticks, 100);
}

// A server that goes away ends the program's wait instead of the process.
TEST(x11_server, LosingTheServerEndsTheWait) {
  std::string exe = find_xvfb();
  if (exe.empty()) GTEST_SKIP() << "no Xvfb";
  Xvfb server;
  ASSERT_TRUE(server.start(exe));
  std::string error;
  auto b = x11_backend_create(server.display, &error);
  ASSERT_TRUE(b) << error;
  window_system_init(std::move(b));
  WndClass wc;
  wc.proc = test_proc;
  wc.class_name = "X11Test";
  wclass_register(wc);
  window_create("X11Test", "x11", WS_POPUP | WS_VISIBLE, 0, 0, 40, 30);
  server.stop();
  Msg m;
  bool stalled = false;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  try {
    while (std::chrono::steady_clock::now() < deadline && msg_get(&m)) msg_dispatch(m);
  } catch (const PlatformStall&) {
    stalled = true;
  }
  EXPECT_TRUE(stalled);
  headless_init();
}

// ---- Without a server.

TEST(x11_pixels, EachVisualLayoutGetsItsChannelsWhereItsMasksSay) {
  struct Case {
    X11PixelFormat f;
    uint32_t rgb, want;
  } cases[] = {
      {{0xFF0000, 0x00FF00, 0x0000FF}, 0x123456, 0x123456},
      {{0x0000FF, 0x00FF00, 0xFF0000}, 0x123456, 0x563412},
      {{0xF800, 0x07E0, 0x001F}, 0xFFFFFF, 0xFFFF},
      {{0xF800, 0x07E0, 0x001F}, 0x804020, 0x8204},
      {{0x3FF00000, 0x000FFC00, 0x000003FF}, 0xFF0000, 0x3FC00000},
  };
  for (const Case& c : cases) EXPECT_EQ(x11_pixel(c.f, c.rgb), c.want) << std::hex << c.rgb;
}

TEST(x11_text, KeysymsCrossTheEdgeIntact) {
  EXPECT_EQ(x11_keysym_to_ansi(XK_eacute), 0xE9);
  EXPECT_EQ(x11_keysym_to_ansi(XK_EuroSign), 0x80);
  EXPECT_EQ(x11_keysym_to_ansi(0x1000153), 0x9C);  // oe ligature, as Unicode
  EXPECT_EQ(x11_keysym_to_ansi(0x1000416), 0);     // Cyrillic: not in the code page
  EXPECT_EQ(x11_keysym_to_ansi(XK_Left), 0);
  EXPECT_EQ(x11_special_vk(XK_ISO_Left_Tab), VK_TAB);
  EXPECT_EQ(x11_special_vk(XK_F10), VK_F10);
  EXPECT_EQ(x11_special_vk(XK_KP_3), VK_NUMPAD0 + 3);
  EXPECT_EQ(x11_char_vk(XK_q), 'Q');
  EXPECT_EQ(x11_char_vk(XK_bracketleft), VK_OEM_4);
  EXPECT_EQ(x11_char_vk(XK_eacute), 0);
}

TEST(x11_select, TheEnvironmentPicksTheBackend) {
  struct Case {
    const char* forced;
    const char* display;
    bool ok;
    BackendKind want;
  } cases[] = {
      {nullptr, nullptr, true, BackendKind::headless}, {nullptr, "", true, BackendKind::headless},
      {nullptr, ":0", true, BackendKind::x11},         {"headless", ":0", true, BackendKind::headless},
      {"x11", nullptr, true, BackendKind::x11},        {"", ":1", true, BackendKind::x11},
      {"gtk", ":0", false, BackendKind::headless},
  };
  for (const Case& c : cases) {
    BackendKind got = BackendKind::headless;
    EXPECT_EQ(platform_backend_choose(c.forced, c.display, &got), c.ok) << (c.forced ? c.forced : "-");
    if (c.ok) {
      EXPECT_EQ(got, c.want) << (c.forced ? c.forced : "-") << " " << (c.display ? c.display : "-");
    }
  }
}

}  // namespace
#endif
