// A Zub window from a real zubw on an X server: its frame where the
// geometry rules put it, its client white, and a click that reaches its
// doClick (which quits, so zubw ends); a text pane in one, which takes the
// keys typed into it; a pop-up whose menu opens where the headless run puts
// it; drawings, a bar chart and a picture with the headless run's pixels.
#ifdef ZUB_HAVE_X11
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "core/load.h"
#include "core/strings.h"
#include "core/symbols.h"
#include "gui/windows/window.h"
#include "platform/headless.h"
#include "tests/zubw/input_fixture.h"
#include "platform/x11/x11_backend.h"
#include "tests/gui/xvfb.h"
// Xlib's macros last: they clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;

Xvfb* g_server = nullptr;

// How long a real zubw may take to show a window or end: 5 s, or more in
// the sanitizer build, whose programs start and end several times slower
// on a loaded machine.
#if defined(__SANITIZE_ADDRESS__)
constexpr int kServerMs = 20000;
#else
constexpr int kServerMs = 5000;
#endif

constexpr const char* kScript =
    "(define Q (send Window 'subclass 'Q nil))\n"
    "(send Q 'add-method 'doClick (lambda (self x y) (quit)))\n"
    "(define w (send Q 'make-instance 'left 100 'top 50 'width 300 'height 200 'name \"Essai\"))\n";

class x11_zubw_window : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { g_server = xvfb_start_shared({"-screen", "0", "1024x768x24", "-nolisten", "tcp"}); }
  static void TearDownTestSuite() { xvfb_stop_shared(g_server); }

  void SetUp() override {
    if (!g_server) GTEST_SKIP() << "no Xvfb";
    std::string pattern = (fs::temp_directory_path() / "zubwx11.XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::ofstream(dir_ + "/w.zub", std::ios::binary) << kScript;
    dpy_ = XOpenDisplay(g_server->display.c_str());
    ASSERT_TRUE(dpy_);
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (dpy_) XCloseDisplay(dpy_);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  // zubw with w.zub, or another initialisation file written in the directory.
  void start(const std::string& init = "w.zub") {
    pid_ = fork();
    if (pid_ != 0) return;
    if (chdir(dir_.c_str()) != 0) _exit(126);
    setenv("DISPLAY", g_server->display.c_str(), 1);
    setenv("ZUB_PLATFORM", "x11", 1);
    setenv("ZUB_BUS_DIR", (dir_ + "/bus").c_str(), 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    std::string option = "-i" + init;
    execl(ZUBW_PATH, "zubw", option.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }

  // The mapped top-level X window of that window class, 0 while there is none.
  ::Window find_window(const std::string& window_class) {
    ::Window root = DefaultRootWindow(dpy_), parent, *kids = nullptr;
    unsigned n = 0;
    ::Window found = 0;
    if (!XQueryTree(dpy_, root, &root, &parent, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
      XClassHint hint{};
      XWindowAttributes a{};
      if (XGetClassHint(dpy_, kids[i], &hint)) {
        if (hint.res_class && window_class == hint.res_class && XGetWindowAttributes(dpy_, kids[i], &a) &&
            a.map_state == IsViewable)
          found = kids[i];
        if (hint.res_name) XFree(hint.res_name);
        if (hint.res_class) XFree(hint.res_class);
      }
    }
    if (kids) XFree(kids);
    return found;
  }

  // A mapped override-redirect top-level window (a pop-up menu), 0 while
  // there is none.
  ::Window find_popup() {
    ::Window root = DefaultRootWindow(dpy_), parent, *kids = nullptr;
    unsigned n = 0;
    ::Window found = 0;
    if (!XQueryTree(dpy_, root, &root, &parent, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(dpy_, kids[i], &a) && a.override_redirect && a.map_state == IsViewable) found = kids[i];
    }
    if (kids) XFree(kids);
    return found;
  }

  template <typename F>
  bool wait_for(F&& done, int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
  }

  bool white_at(::Window w, int x, int y) {
    XImage* img = XGetImage(dpy_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return false;
    unsigned long p = XGetPixel(img, 0, 0);
    plat::X11PixelFormat f{img->red_mask, img->green_mask, img->blue_mask};
    XDestroyImage(img);
    last_pixel_ = p;
    return p == plat::x11_pixel(f, 0xFFFFFF);
  }
  unsigned long last_pixel_ = 0;

  void button(::Window w, int type, int x, int y) {
    XEvent ev{};
    ev.xbutton.type = type;
    ev.xbutton.button = Button1;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.same_screen = True;
    ev.xany.window = w;
    ev.xany.display = dpy_;
    XSendEvent(dpy_, w, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
    XFlush(dpy_);
  }

  void key(::Window w, KeySym sym) {
    XEvent ev{};
    ev.xkey.keycode = XKeysymToKeycode(dpy_, sym);
    ev.xkey.same_screen = True;
    ev.xkey.root = DefaultRootWindow(dpy_);
    ev.xany.window = w;
    ev.xany.display = dpy_;
    for (int type : {KeyPress, KeyRelease}) {
      ev.xkey.type = type;
      XSendEvent(dpy_, w, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
    }
    XFlush(dpy_);
  }

  bool waits_for_exit_zero() {
    int status = -1;
    if (!wait_for([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, kServerMs)) return false;
    pid_ = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
  }

  std::string dir_;
  Display* dpy_ = nullptr;
  pid_t pid_ = -1;
};

// The frame around client (100, 50) 299 x 199: border 4, caption 20. The
// Input window covers the client's right part, so the pixels read are left
// of it.
TEST_F(x11_zubw_window, TheWindowIsAtItsPlaceWhiteAndAClickQuits) {
  start();
  ::Window w = 0;
  ASSERT_TRUE(wait_for([&] { return (w = find_window("VelmoraWindow")) != 0; }, 10000));
  int x = 0, y = 0;
  ::Window child;
  XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
  EXPECT_EQ(x, 96);
  EXPECT_EQ(y, 26);
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(dpy_, w, &a));
  EXPECT_EQ(a.width, 307);
  EXPECT_EQ(a.height, 227);
  EXPECT_TRUE(wait_for([&] { return white_at(w, 4 + 10, 24 + 20) && white_at(w, 4 + 40, 24 + 190); }, kServerMs))
      << std::hex << last_pixel_;
  button(w, ButtonPress, 4 + 10, 24 + 20);
  button(w, ButtonRelease, 4 + 10, 24 + 20);
  int status = -1;
  ASSERT_TRUE(wait_for([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, kServerMs));
  pid_ = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// The pane's control at (10, 10) of the client, its border black on the
// white client; a click puts the focus in it and what is typed there goes
// in through its keyDown, which quits once the pane holds "ok".
TEST_F(x11_zubw_window, AClickFocusesATextPaneAndTypedKeysReachIt) {
  std::ofstream(dir_ + "/t.zub", std::ios::binary)
      << "(define K (send TextPane 'subclass 'K nil))\n"
         "(send K 'add-method 'keyDown (lambda (self c m) (keyDown $super c m)"
         " (if (equal? (send (send self 'port) 'getStringAll) \"ok\") (quit))))\n"
         "(define w (send Window 'make-instance 'left 100 'top 50 'width 300 'height 200 'name \"Essai\"))\n"
         "(define p (send K 'make-instance 'left 10 'top 10 'width 150 'height 100 'partOf w))\n"
         "(send p 'draw)\n";
  start("t.zub");
  ::Window w = 0;
  ASSERT_TRUE(wait_for([&] { return (w = find_window("VelmoraWindow")) != 0; }, 10000));
  EXPECT_TRUE(wait_for([&] { return !white_at(w, 4 + 10, 24 + 40) && white_at(w, 4 + 5, 24 + 40); }, kServerMs))
      << std::hex << last_pixel_;
  button(w, ButtonPress, 4 + 30, 24 + 30);
  button(w, ButtonRelease, 4 + 30, 24 + 30);
  key(w, XK_o);
  key(w, XK_k);
  EXPECT_TRUE(waits_for_exit_zero());
}

// A check box and a button at the server: the click moves the mark's
// pixels, and the button's action (which quits once the box is checked)
// runs.
constexpr const char* kControlsScript =
    "(define w (send Window 'make-instance 'left 100 'top 50 'width 300 'height 200 'name \"Essai\"))\n"
    "(define c (send CheckBox 'make-instance 'name 'c 'partOf w 'left 10 'top 40 'width 100 'height 20"
    " 'title \"case\"))\n"
    "(define b (send Button 'make-instance 'name 'b 'partOf w 'left 10 'top 10 'width 80 'height 24"
    " 'action (lambda (w b) (if (getval c 'checked) (quit)))))\n";

TEST_F(x11_zubw_window, AClickOnACheckBoxMovesItsMarkAndAButtonRunsItsAction) {
  std::ofstream(dir_ + "/w.zub", std::ios::binary | std::ios::trunc) << kControlsScript;
  start();
  ::Window w = 0;
  ASSERT_TRUE(wait_for([&] { return (w = find_window("VelmoraWindow")) != 0; }, 10000));
  // The box's square, left in the check box.
  auto mark = [&] {
    std::string pixels;
    XImage* img = XGetImage(dpy_, w, 4 + 10, 24 + 40, 16, 20, AllPlanes, ZPixmap);
    if (!img) return pixels;
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 16; ++x) pixels += std::to_string(XGetPixel(img, x, y)) + ",";
    XDestroyImage(img);
    return pixels;
  };
  ASSERT_TRUE(wait_for([&] { return white_at(w, 4 + 40, 24 + 190); }, kServerMs));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the controls' first paint
  std::string before = mark();
  ASSERT_FALSE(before.empty());
  button(w, ButtonPress, 4 + 16, 24 + 50);
  button(w, ButtonRelease, 4 + 16, 24 + 50);
  EXPECT_TRUE(wait_for([&] { return mark() != before; }, kServerMs));
  button(w, ButtonPress, 4 + 30, 24 + 20);
  button(w, ButtonRelease, 4 + 30, 24 + 20);
  int status = -1;
  ASSERT_TRUE(wait_for([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, kServerMs));
  pid_ = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// A pop-up at (10, 10) of the client: its shadow black on the white client,
// and a click opens its menu as a window of its own at the client point
// (15, 28); choosing the first item runs the action, which quits.
constexpr const char* kPopUpScript =
    "(define w (send Window 'make-instance 'left 100 'top 50 'width 300 'height 200 'name \"Essai\"))\n"
    "(define p (send PopUp 'make-instance 'name 'p 'partOf w 'left 10 'top 10 'width 100 'height 20"
    " 'items '(\"un\" \"deux\") 'action (lambda (w i n) (if (= n 0) (quit)))))\n";

TEST_F(x11_zubw_window, APopUpOpensItsMenuAtItsPointAndAChoiceRunsTheAction) {
  std::ofstream(dir_ + "/w.zub", std::ios::binary | std::ios::trunc) << kPopUpScript;
  start();
  ::Window w = 0;
  ASSERT_TRUE(wait_for([&] { return (w = find_window("VelmoraWindow")) != 0; }, 10000));
  // (108, 22) is the shadow's, (5, 22) the white client's.
  ASSERT_TRUE(wait_for([&] { return white_at(w, 4 + 5, 24 + 22) && !white_at(w, 4 + 108, 24 + 22); }, kServerMs))
      << std::hex << last_pixel_;
  int wx = 0, wy = 0;
  ::Window child;
  XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &wx, &wy, &child);
  button(w, ButtonPress, 4 + 50, 24 + 20);
  button(w, ButtonRelease, 4 + 50, 24 + 20);
  ::Window menu = 0;
  ASSERT_TRUE(wait_for([&] { return (menu = find_popup()) != 0; }, kServerMs));
  int mx = 0, my = 0;
  XTranslateCoordinates(dpy_, menu, DefaultRootWindow(dpy_), 0, 0, &mx, &my, &child);
  EXPECT_EQ(mx, wx + 4 + 15);
  EXPECT_EQ(my, wy + 24 + 28);
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the menu's first paint
  button(menu, ButtonPress, 12, 8);
  button(menu, ButtonRelease, 12, 8);
  EXPECT_TRUE(waits_for_exit_zero());
}

// Drawings of every kind in one window, right of where zubw's own windows
// lie: the server shows exactly the pixels a headless run of the same
// script gives.
constexpr const char* kDrawingsScript =
    "(define w (send Window 'make-instance 'left 780 'top 40 'width 230 'height 330 'name \"Dessins\"))\n"
    "(define g (send GraphBar 'make-instance 'name \"Ventes\" 'partOf w 'left 0 'top 0 'width 220 'height 150))\n"
    "(send g 'addBar 7 \"un\")\n"
    "(send g 'addBar 3 \"deux\")\n"
    "(send Rectangle 'make-instance 'name 'r 'partOf w 'left 10 'top 160 'width 60 'height 40"
    " 'penColor 12 'penSize 3 'brushColor 9)\n"
    "(send Arc 'make-instance 'name 'c 'partOf w 'left 90 'top 160 'width 60 'height 60"
    " 'xbegin 150 'ybegin 190 'xend 90 'yend 190 'closed 1 'brushColor 10)\n"
    "(send Picture 'make-instance 'name 'pic 'partOf w 'left 170 'top 160 'width 32 'height 32 'pictureId 2500)\n"
    "(send StringImage 'make-instance 'name 's 'partOf w 'left 10 'top 230 'width 150 'height 30"
    " 'title \"Bonjour\" 'fontSize 14 'fontType 2 'framed #t)\n"
    "(send PopUp 'make-instance 'name 'p 'partOf w 'left 10 'top 290 'width 100 'height 20"
    " 'title \"Choix\" 'items '(\"un\" \"deux\"))\n";

// The client pixels of the script's window `w` in this process, headless.
plat::Surface headless_client_of(const std::string& dir, const std::string& script) {
  plat::headless_init(1024, 768);
  auto app = zubwtest::input_start_app();
  std::ofstream(dir + "/d.zub", std::ios::binary) << script;
  toplevel_catch([&] { load_file(string_from_bytes(dir + "/d.zub"), nil); });
  uint32_t h = window_hwnd(symbol_value(symbol_intern("w")));
  plat::headless_pump();
  plat::Surface s = h ? plat::headless_capture(h, true) : plat::Surface{1, 1};
  if (h) plat::headless_snapshot(h, "/tmp/zubw-x11-drawings.png", true);
  app.reset();
  app_object = nullptr;
  plat::headless_init();
  return s;
}

TEST_F(x11_zubw_window, DrawingsOnTheServerAreTheHeadlessRunsPixels) {
  plat::Surface want = headless_client_of(dir_, kDrawingsScript);
  ASSERT_EQ(want.width, 229);
  ASSERT_EQ(want.height, 329);
  std::ofstream(dir_ + "/w.zub", std::ios::binary | std::ios::trunc) << kDrawingsScript;
  start();
  ::Window w = 0;
  ASSERT_TRUE(wait_for([&] { return (w = find_window("VelmoraWindow")) != 0; }, 10000));
  // The client at (4, 24) of the frame; compared once the server shows it all.
  int bad_x = -1, bad_y = -1;
  uint32_t got_pixel = 0, want_pixel = 0;
  auto same = [&] {
    XImage* img = XGetImage(dpy_, w, 4, 24, want.width, want.height, AllPlanes, ZPixmap);
    if (!img) return false;
    plat::X11PixelFormat f{img->red_mask, img->green_mask, img->blue_mask};
    bool all = true;
    for (int y = 0; y < want.height && all; ++y)
      for (int x = 0; x < want.width && all; ++x) {
        uint32_t rgb = want.pixels[static_cast<size_t>(y) * want.width + x] & 0xFFFFFF;
        if (XGetPixel(img, x, y) != plat::x11_pixel(f, rgb)) {
          all = false;
          bad_x = x, bad_y = y, want_pixel = rgb;
          got_pixel = static_cast<uint32_t>(XGetPixel(img, x, y));
        }
      }
    XDestroyImage(img);
    return all;
  };
  EXPECT_TRUE(wait_for(same, kServerMs)) << "first difference at (" << bad_x << ", " << bad_y << "): want " << std::hex
                                    << want_pixel << ", server " << got_pixel;
}

}  // namespace
#endif
