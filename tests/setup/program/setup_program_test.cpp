// The setup program itself: without a screen it says so and ends; on an
// Xvfb server of its own it shows the title full screen and ends on the
// window manager's close. (Built only where the X11 backend is.)
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/gdi.h"
#include "setup/pictures/pictures.h"
#include "tests/gui/xvfb.h"
#include "tests/setup/setup_fixture.h"
// Xlib's macros last: they clash with the test framework.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

// Runs the setup program as a separate process and judges it from outside, by its exit status, its
// standard error, the pixels on the screen and its X windows. The first fixture gives it no usable
// screen. The second starts an Xvfb server, connects to it as another client, and sends the
// program the clicks and close messages a user and a window manager would. Settings travel through
// environ, so a test has to change them before it calls program_start.
extern char** environ;

namespace {

// The program started with its standard error in a file.
pid_t program_start(const std::string& err_file) {
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 2, err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  char* argv[] = {const_cast<char*>(SETUP_PROGRAM), nullptr};
  pid_t pid = -1;
  // posix_spawn returns an error number and may leave pid undefined on failure, so pid is put back
  // to -1 for the callers' check.
  if (posix_spawn(&pid, SETUP_PROGRAM, &fa, nullptr, argv, environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&fa);
  return pid;
}

// Waits up to `ms` of real time; -1 when it did not end.
int program_wait(pid_t pid, int ms) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  int status = 0;
  while (std::chrono::steady_clock::now() < deadline) {
    // An exit gives its own status; death by a signal gives 128 plus its number, as shells do, so
    // SIGKILL reads as 137.
    if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Out of time: the program is killed and reaped, so the pid must not be used again. With ms at 0
  // the loop is not entered and control comes straight here.
  kill(pid, SIGKILL);
  waitpid(pid, &status, 0);
  return -1;
}

class setup_program : public SetupTest {};

TEST_F(setup_program, WithoutAScreenSaysSoAndEnds) {
  struct Case {
    const char* platform;
    const char* display;
  };
  // Three ways to have no screen: nothing set, a headless platform although DISPLAY is set, and
  // X11 asked for on a display where no server is expected.
  for (Case c : {Case{nullptr, nullptr}, Case{"headless", ":0"}, Case{"x11", ":97"}}) {
    SCOPED_TRACE(c.platform ? c.platform : "none");
    c.platform ? setenv("ZUB_PLATFORM", c.platform, 1) : unsetenv("ZUB_PLATFORM");
    c.display ? setenv("DISPLAY", c.display, 1) : unsetenv("DISPLAY");
    pid_t pid = program_start(path("err"));
    ASSERT_GT(pid, 0);
    EXPECT_EQ(program_wait(pid, 10000), 1);
    std::string err = read_file(path("err"));
    // The literal is split after \xA9 because the 'c' that follows is a hex digit and would be
    // taken into the escape.
    EXPECT_NE(err.find("setup : aucun \xC3\xA9" "cran X accessible"), std::string::npos) << err;
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
  }
  unsetenv("ZUB_PLATFORM");
}

// The program makes and destroys windows while the test walks the tree:
// a window gone in between is no failure of the test.
int setup_x11_ignore_error(Display*, XErrorEvent*) { return 0; }

class setup_x11 : public SetupTest {
 protected:
  void SetUp() override {
    SetupTest::SetUp();
    // Xlib's default handler would end the whole test process on the first error.
    XSetErrorHandler(setup_x11_ignore_error);
    std::string exe = find_xvfb();
    if (exe.empty()) GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(server.start(exe, {"-screen", "0", "640x480x24", "-nolisten", "tcp"}));
    setenv("DISPLAY", server.display.c_str(), 1);
    unsetenv("ZUB_PLATFORM");
    dpy = XOpenDisplay(server.display.c_str());
    ASSERT_NE(dpy, nullptr);
  }
  void TearDown() override {
    // The program is ended before the connection is closed and the server stopped, so it does not
    // outlive its screen.
    if (pid > 0 && program_wait(pid, 0) < 0) pid = -1;  // still running: killed
    if (dpy) XCloseDisplay(dpy);
    server.stop();
    SetupTest::TearDown();
  }
  // A pixel of the screen, as 0x00RRGGBB.
  uint32_t root_pixel(int x, int y) {
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x, y, 1, 1, AllPlanes, ZPixmap);
    // A failed read gives a value with the top byte set. A real pixel has 0 there, so it cannot
    // match a wanted colour.
    if (!img) return 0xFF000000;
    unsigned long p = XGetPixel(img, 0, 0);
    // The channel is moved down by the mask's trailing zero bits: a red mask of 0xFF0000 gives a
    // shift of 16. A mask of 0 ends the loop at once.
    auto part = [&](unsigned long mask) {
      int shift = 0;
      while (mask && !(mask & 1)) mask >>= 1, ++shift;
      return static_cast<uint32_t>((p >> shift) & 0xFF);
    };
    uint32_t rgb = part(img->red_mask) << 16 | part(img->green_mask) << 8 | part(img->blue_mask);
    XDestroyImage(img);
    return rgb;
  }
  bool wait_for_pixel(int x, int y, uint32_t rgb, int ms) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < deadline) {
      if (root_pixel(x, y) == rgb) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    // One last look, for a pixel that changed during the final sleep.
    return root_pixel(x, y) == rgb;
  }
  // The screen kept as a PNG file, to be looked at.
  void snapshot(const std::string& name) {
    XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), 0, 0, 640, 480, AllPlanes, ZPixmap);
    if (!img) return;
    plat::Surface s(640, 480);
    for (int y = 0; y < 480; ++y)
      for (int x = 0; x < 640; ++x) s.row(y)[x] = static_cast<uint32_t>(XGetPixel(img, x, y) & 0xFFFFFF);
    XDestroyImage(img);
    fs::create_directories(SETUP_SNAPSHOT_DIR);
    plat::png_write_surface(s, std::string(SETUP_SNAPSHOT_DIR) + "/" + name);
  }
  // No window manager runs on this server, so the test sends the WM_DELETE_WINDOW message itself.
  // With an empty event mask, XSendEvent delivers it to the client that created the window.
  void close(Window w) {
    XEvent ev{};
    ev.xclient.type = ClientMessage;
    ev.xclient.window = w;
    ev.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
    ev.xclient.format = 32;
    ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
    ev.xclient.data.l[1] = CurrentTime;
    XSendEvent(dpy, w, False, NoEventMask, &ev);
    // Xlib only queues requests; without the flush the event could stay in this process while the
    // test waits for its effect.
    XFlush(dpy);
  }
  void click(Window w, int x, int y) {
    for (int type : {ButtonPress, ButtonRelease}) {
      XEvent ev{};
      ev.xbutton.type = type;
      ev.xbutton.window = w;
      ev.xbutton.root = DefaultRootWindow(dpy);
      // Window and root coordinates are the same only for a window at the screen's origin, as the
      // full-screen title is.
      ev.xbutton.x = ev.xbutton.x_root = x;
      ev.xbutton.y = ev.xbutton.y_root = y;
      ev.xbutton.button = Button1;
      ev.xbutton.same_screen = True;
      // The state field tells which buttons were down before the event, so button 1 appears in it
      // on the release and not on the press.
      if (type == ButtonRelease) ev.xbutton.state = Button1Mask;
      XSendEvent(dpy, w, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &ev);
    }
    XFlush(dpy);
  }
  // Mapped top-level windows, bottom first.
  std::vector<Window> mapped() {
    Window root_ret, parent;
    Window* kids = nullptr;
    unsigned n = 0;
    std::vector<Window> out;
    XQueryTree(dpy, DefaultRootWindow(dpy), &root_ret, &parent, &kids, &n);
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      // A window destroyed since the query makes this call return 0 and is passed over.
      if (XGetWindowAttributes(dpy, kids[i], &a) && a.map_state == IsViewable) out.push_back(kids[i]);
    }
    if (kids) XFree(kids);
    return out;
  }
  // The mapped top-level window covering the screen.
  Window full_screen_window() {
    Window root_ret, parent;
    Window* kids = nullptr;
    unsigned n = 0;
    Window found = 0;
    XQueryTree(dpy, DefaultRootWindow(dpy), &root_ret, &parent, &kids, &n);
    for (unsigned i = 0; i < n; ++i) {
      XWindowAttributes a;
      // XQueryTree lists windows bottom to top, so when several fit, the topmost one is kept.
      if (XGetWindowAttributes(dpy, kids[i], &a) && a.map_state == IsViewable && a.width == 640 && a.height == 480)
        found = kids[i];
    }
    if (kids) XFree(kids);
    return found;
  }

  Xvfb server;
  Display* dpy = nullptr;
  pid_t pid = -1;
};

TEST_F(setup_x11, TitleFullScreenThenTheWindowManagersCloseEndsIt) {
  pid = program_start(path("err"));
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(wait_for_pixel(5, 1, 0x820007, 10000)) << read_file(path("err"));
  // The buttons paint after their parent: each is waited for.
  EXPECT_TRUE(wait_for_pixel(5, 477, 0x0B00F5, 5000));
  int x0 = (640 - kLogoWidth) / 2, y0 = (480 - kLogoHeight) / 2 - 75;
  EXPECT_TRUE(wait_for_pixel(x0 + 40, y0 + 85, kFaceColour, 5000));
  // The ids in their order on screen from left to right, one every 50 pixels from x = 245.
  int ids[] = {203, 201, 202};
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(wait_for_pixel(245 + 1 + 50 * i + 3, 300 + 1 + 3, picture_frame_colour(ids[i], 0), 5000)) << i;

  snapshot("setup_x11_title.png");

  // Taken while the title is the window on show, and kept for both the click and the final close.
  Window w = full_screen_window();
  ASSERT_NE(w, 0u);
  // 201 opens the dialog; its close goes back to the title.
  size_t before = mapped().size();
  // The second button starts at x = 295 and the third at 345, so x = 320 falls on 201.
  click(w, 320, 325);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (mapped().size() == before && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  std::vector<Window> now = mapped();
  if (now.size() > before) {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    snapshot("setup_x11_dialog.png");
    // mapped() lists bottom first, so the last entry is the topmost window, the dialog just
    // opened.
    close(now.back());
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (mapped().size() > before && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_EQ(mapped().size(), before) << "back at the title";

  close(w);
  EXPECT_EQ(program_wait(pid, 10000), 0) << read_file(path("err"));
  // The process has been reaped; with -1 TearDown will not signal a pid that the system may have
  // given to another process.
  pid = -1;
}

}  // namespace
