// A Zub window from a real zubw on an X server: its frame where the
// geometry rules put it, its client white, and a click that reaches its
// doClick (which quits, so zubw ends).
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

#include "platform/x11/x11_backend.h"
#include "tests/gui/xvfb.h"
// Xlib's macros last: they clash with names above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

namespace fs = std::filesystem;

Xvfb* g_server = nullptr;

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

  void start() {
    pid_ = fork();
    if (pid_ != 0) return;
    if (chdir(dir_.c_str()) != 0) _exit(126);
    setenv("DISPLAY", g_server->display.c_str(), 1);
    setenv("ZUB_PLATFORM", "x11", 1);
    setenv("ZUB_BUS_DIR", (dir_ + "/bus").c_str(), 1);
    int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    execl(ZUBW_PATH, "zubw", "-iw.zub", static_cast<char*>(nullptr));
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
  EXPECT_TRUE(wait_for([&] { return white_at(w, 4 + 10, 24 + 20) && white_at(w, 4 + 40, 24 + 190); }, 5000))
      << std::hex << last_pixel_;
  button(w, ButtonPress, 4 + 10, 24 + 20);
  button(w, ButtonRelease, 4 + 10, 24 + 20);
  int status = -1;
  ASSERT_TRUE(wait_for([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 5000));
  pid_ = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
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
  ASSERT_TRUE(wait_for([&] { return white_at(w, 4 + 40, 24 + 190); }, 5000));
  std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the controls' first paint
  std::string before = mark();
  ASSERT_FALSE(before.empty());
  button(w, ButtonPress, 4 + 16, 24 + 50);
  button(w, ButtonRelease, 4 + 16, 24 + 50);
  EXPECT_TRUE(wait_for([&] { return mark() != before; }, 5000));
  button(w, ButtonPress, 4 + 30, 24 + 20);
  button(w, ButtonRelease, 4 + 30, 24 + 20);
  int status = -1;
  ASSERT_TRUE(wait_for([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 5000));
  pid_ = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
#endif
