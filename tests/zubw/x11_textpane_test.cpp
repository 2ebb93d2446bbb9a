// A text pane in a Zub window of a real zubw on an X server: its control is
// drawn at the server, a click puts the focus in it and the keys typed
// there go in through the pane's keyDown (which quits once it holds "ok").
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
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;

// Stays null when no server could be started; SetUp then skips each test, and start() can rely on
// a display name.
Xvfb* g_server = nullptr;

// K's keyDown calls the inherited one first, so the typed character is already in the port when
// the text is compared. After "o" the port holds "o" and nothing happens; after "k" it equals "ok"
// and zubw quits.
constexpr const char* kScript =
    "(define K (send TextPane 'subclass 'K nil))\n"
    "(send K 'add-method 'keyDown (lambda (self c m) (keyDown $super c m)"
    " (if (equal? (send (send self 'port) 'getStringAll) \"ok\") (quit))))\n"
    "(define w (send Window 'make-instance 'left 100 'top 50 'width 300 'height 200 'name \"Essai\"))\n"
    "(define p (send K 'make-instance 'left 10 'top 10 'width 150 'height 100 'partOf w))\n"
    "(send p 'draw)\n";

// The test process and zubw are two separate clients of one server. SetUp writes the script and
// opens the test's own connection, start() launches zubw, and the helpers then watch its window
// and send it events through dpy_.
class x11_zubw_textpane : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { g_server = xvfb_start_shared({"-screen", "0", "1024x768x24", "-nolisten", "tcp"}); }
  static void TearDownTestSuite() { xvfb_stop_shared(g_server); }

  void SetUp() override {
    if (!g_server) GTEST_SKIP() << "no Xvfb";
    std::string pattern = (fs::temp_directory_path() / "zubwx11.XXXXXX").string();
    // mkdtemp replaces the X's in place, so pattern holds the real directory name only after this
    // call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
    std::ofstream(dir_ + "/w.zub", std::ios::binary) << kScript;
    dpy_ = XOpenDisplay(g_server->display.c_str());
    ASSERT_TRUE(dpy_);
  }
  void TearDown() override {
    // The guard matters: kill with -1 would signal every process this user may signal.
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (dpy_) XCloseDisplay(dpy_);
    std::error_code ignored;
    if (!dir_.empty()) fs::remove_all(dir_, ignored);
  }

  // The parent returns at once with the child's pid. The child leaves only through execl or _exit,
  // so it never runs the test program's exit handlers.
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

  ::Window find_window(const std::string& window_class) {
    ::Window root = DefaultRootWindow(dpy_), parent, *kids = nullptr;
    unsigned n = 0;
    ::Window found = 0;
    if (!XQueryTree(dpy_, root, &root, &parent, &kids, &n)) return 0;
    for (unsigned i = 0; i < n && !found; ++i) {
      XClassHint hint{};
      XWindowAttributes a{};
      if (XGetClassHint(dpy_, kids[i], &hint)) {
        // A window that exists but isn't mapped yet is passed over, so a polling caller simply
        // tries again.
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
    // A last look, for a condition that came true during the final sleep.
    return done();
  }

  bool pixel_is(::Window w, int x, int y, uint32_t rgb) {
    XImage* img = XGetImage(dpy_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return false;
    unsigned long p = XGetPixel(img, 0, 0);
    // The image's own colour masks turn rgb into the server's pixel layout before comparing.
    plat::X11PixelFormat f{img->red_mask, img->green_mask, img->blue_mask};
    XDestroyImage(img);
    return p == plat::x11_pixel(f, rgb);
  }

  void send(::Window w, int type, long mask, XEvent& ev) {
    ev.xany.type = type;
    ev.xany.window = w;
    ev.xany.display = dpy_;
    XSendEvent(dpy_, w, False, mask, &ev);
    // Waiting for zubw's exit makes no Xlib call, so without this flush the events could stay in
    // the local buffer.
    XFlush(dpy_);
  }

  void button(::Window w, int type, int x, int y) {
    XEvent ev{};
    ev.xbutton.button = Button1;
    ev.xbutton.x = x;
    ev.xbutton.y = y;
    ev.xbutton.same_screen = True;
    send(w, type, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, ev);
  }

  void key(::Window w, KeySym sym) {
    XEvent ev{};
    // The state field stays 0, so the keys arrive unshifted.
    ev.xkey.keycode = XKeysymToKeycode(dpy_, sym);
    ev.xkey.same_screen = True;
    ev.xkey.root = DefaultRootWindow(dpy_);
    send(w, KeyPress, KeyPressMask, ev);
    send(w, KeyRelease, KeyReleaseMask, ev);
  }

  std::string dir_;
  Display* dpy_ = nullptr;
  pid_t pid_ = -1;
};

// The client starts at (4, 24) of the frame; the pane's control at (10, 10)
// of the client, its border black on the white client.
TEST_F(x11_zubw_textpane, AClickFocusesThePaneAndTypedKeysReachIt) {
  start();
  ::Window w = 0;
  ASSERT_TRUE(wait_for([&] { return (w = find_window("VelmoraWindow")) != 0; }, 10000));
  // At client height 40, x = 10 is the pane's left edge and x = 5 the bare client beside it.
  // Waiting for both means the pane is painted before the click.
  EXPECT_TRUE(wait_for([&] { return pixel_is(w, 4 + 10, 24 + 40, 0x000000) && pixel_is(w, 4 + 5, 24 + 40, 0xFFFFFF); },
                       5000));
  button(w, ButtonPress, 4 + 30, 24 + 30);
  button(w, ButtonRelease, 4 + 30, 24 + 30);
  key(w, XK_o);
  key(w, XK_k);
  int status = -1;
  // WNOHANG gives 0 while zubw still runs, which keeps the polling going.
  ASSERT_TRUE(wait_for([&] { return waitpid(pid_, &status, WNOHANG) == pid_; }, 5000));
  // The child is reaped and its pid may be reused, so TearDown must not signal it.
  pid_ = -1;
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

}  // namespace
#endif
