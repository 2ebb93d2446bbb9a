// zubw on an X server: both windows mapped where the shell puts them, text
// typed with X key events, Ctrl+E, and the result on the server's screen.
#ifdef ZUB_HAVE_X11
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <functional>

#include "platform/bus.h"

#include "platform/x11/x11.h"
#include "tests/gui/pump_until.h"
#include "tests/gui/xvfb.h"
#include "tests/zubw/input_fixture.h"
// Xlib's macros last: they clash with names above.
#include <X11/Xlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "tests/gui/x11_selection.h"

namespace zubwtest {
namespace {

Xvfb* g_server = nullptr;

// The editor in another process: once told to go it owns the X clipboard
// with `text`, broadcasts MSG_EDITOR_COMMAND 24350 on the bus, says so and
// serves the clipboard until killed.
struct EditorProcess {
  pid_t pid = -1;
  int go = -1, ready = -1;

  EditorProcess(const std::string& display, const std::string& text) {
    int to[2], from[2];
    if (pipe(to) != 0 || pipe(from) != 0) return;
    pid = fork();
    if (pid == 0) {
      close(to[1]);
      close(from[0]);
      char c;
      if (read(to[0], &c, 1) != 1) _exit(1);
      Display* d = XOpenDisplay(display.c_str());
      if (!d) _exit(1);
      ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
      XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False), w, CurrentTime);
      XSync(d, False);
      if (!bus_open("zubedit") || bus_send_all(BusMessage{MSG_EDITOR_COMMAND, 24350, 0}) < 1) _exit(1);
      if (write(from[1], "r", 1) != 1) _exit(1);
      Atom utf8 = XInternAtom(d, "UTF8_STRING", False);
      for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type != SelectionRequest) continue;
        x11_answer_selection(d, ev.xselectionrequest, [&](Atom t) { return t == utf8 || t == XA_STRING; }, text);
      }
    }
    close(to[0]);
    close(from[1]);
    go = to[1];
    ready = from[0];
  }
  ~EditorProcess() {
    if (pid > 0) {
      kill(pid, SIGKILL);
      waitpid(pid, nullptr, 0);
    }
    if (go >= 0) close(go);
    if (ready >= 0) close(ready);
  }
  // Lets it go and waits until its message is on its way.
  bool send() {
    char c;
    pollfd p{ready, POLLIN, 0};
    return write(go, "g", 1) == 1 && poll(&p, 1, 10000) > 0 && read(ready, &c, 1) == 1;
  }
};

class x11_zubw : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { g_server = xvfb_start_shared({"-screen", "0", "1024x768x24", "-nolisten", "tcp"}); }
  static void TearDownTestSuite() { xvfb_stop_shared(g_server); }

  void SetUp() override {
    if (!g_server) GTEST_SKIP() << "no Xvfb";
    setenv("ZUB_BUS_DIR", (test_directory() + "/bus-x11").c_str(), 1);
    std::string error;
    auto b = x11_backend_create(g_server->display, &error);
    ASSERT_TRUE(b) << error;
    window_system_init(std::move(b));
    dpy_ = XOpenDisplay(g_server->display.c_str());
    ASSERT_TRUE(dpy_);
    app_ = input_start_app();
    ASSERT_TRUE(app_->inputWindow());
  }
  void TearDown() override {
    bus_close();
    app_.reset();
    app_object = nullptr;
    if (dpy_) XCloseDisplay(dpy_);
    headless_init();  // closes the connection before the server goes
  }

  Hwnd input() const { return app_->MainWindow->HWindow; }
  Hwnd output() const { return app_->outputWindow->HWindow; }
  ::Window xwin(Hwnd h) { return x11_window_of(window_backend(), h); }

  // The main loop's own steps, until `done` or the time is up.
  bool run_until(const std::function<bool()>& done, int ms = 5000) {
    return pump_queue_until(done, ms, [&](const Msg& m) {
      toplevel_catch([&] {
        Msg copy = m;
        if (app_->ProcessAppMsg(copy)) return;
        msg_translate(copy);
        msg_dispatch(copy);
      });
    });
  }

  void key(::Window w, KeySym sym, unsigned state) {
    XEvent ev{};
    ev.xkey.keycode = XKeysymToKeycode(dpy_, sym);
    ev.xkey.state = state;
    ev.xkey.same_screen = True;
    ev.xany.window = w;
    ev.xany.display = dpy_;
    for (int type : {KeyPress, KeyRelease}) {
      ev.xkey.type = type;
      ev.xkey.time = ++key_time_;
      XSendEvent(dpy_, w, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
    }
    XFlush(dpy_);
  }

  // Where an X window lies on the root window.
  Point root_position(::Window w) {
    int x = 0, y = 0;
    ::Window child;
    XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
    return {x, y};
  }

  // Whether the server shows anything but the cell's ground in a cell of
  // the Output window.
  bool server_inked(int cx, int cy) {
    OutputWindow* o = app_->outputWindow;
    Rect frame = window_get_rect(output());
    Point client = window_client_to_screen(output(), {0, 0});
    int x0 = client.x - frame.left + cx * o->charWidth, y0 = client.y - frame.top + cy * o->charHeight;
    XImage* img = XGetImage(dpy_, xwin(output()), x0, y0, o->charWidth, o->charHeight, AllPlanes, ZPixmap);
    if (!img) return false;
    unsigned long ground = XGetPixel(img, o->charWidth - 1, o->charHeight - 1);
    bool inked = false;
    for (int y = 0; y < o->charHeight && !inked; ++y)
      for (int x = 0; x < o->charWidth && !inked; ++x) inked = XGetPixel(img, x, y) != ground;
    XDestroyImage(img);
    return inked;
  }

  std::string row(int y) {
    OutputWindow* o = app_->outputWindow;
    std::string r(reinterpret_cast<const char*>(&o->cell(0, y)), static_cast<size_t>(o->columns));
    r.erase(r.find_last_not_of(' ') + 1);
    return r;
  }

  Display* dpy_ = nullptr;
  unsigned long key_time_ = 1000;
  std::unique_ptr<ProbeApp> app_;
};

TEST_F(x11_zubw, TypedTextAndCtrlEShowTheResultInTheOutputWindow) {
  ShellGeometry g = shell_geometry(1024, 768);
  ASSERT_TRUE(run_until([&] { return xwin(input()) && xwin(output()); }));
  XSync(dpy_, False);
  EXPECT_EQ(root_position(xwin(input())), (Point{g.input_x, g.input_y}));
  EXPECT_EQ(root_position(xwin(output())), (Point{g.output_x, g.output_y}));
  XWindowAttributes a{};
  ASSERT_TRUE(XGetWindowAttributes(dpy_, xwin(input()), &a));
  EXPECT_EQ(a.map_state, IsViewable);
  ASSERT_TRUE(XGetWindowAttributes(dpy_, xwin(output()), &a));
  EXPECT_EQ(a.map_state, IsViewable);
  EXPECT_EQ(a.width, g.output_w);

  termwin_clear(app_->outputWindow);
  window_set_focus(app_->inputWindow()->Editor->HWindow);
  ::Window in = xwin(input());
  struct Key {
    KeySym sym;
    unsigned state;
  } typed[] = {{XK_parenleft, ShiftMask}, {XK_plus, ShiftMask}, {XK_space, 0}, {XK_1, 0},
               {XK_space, 0},             {XK_2, 0},            {XK_parenright, ShiftMask}};
  for (const Key& k : typed) key(in, k.sym, k.state);
  ASSERT_TRUE(run_until([&] { return edit_text(app_->inputWindow()->Editor->HWindow) == "(+ 1 2)"; }))
      << edit_text(app_->inputWindow()->Editor->HWindow);
  key(in, XK_e, ControlMask);
  ASSERT_TRUE(run_until([&] { return row(1) == "3"; })) << row(0) << "|" << row(1);
  EXPECT_EQ(row(0), "eval buffer..");
  // The server shows "3" alone on its row, where the banner's longer
  // lines were before.
  EXPECT_TRUE(run_until([&] {
    return server_inked(0, 1) && !server_inked(1, 1) && server_inked(12, 0) && !server_inked(13, 0);
  }));
}

// The editor's message from another program, the text on the X
// clipboard: the Input text is replaced by it and evaluated.
TEST_F(x11_zubw, TheEditorsBroadcastIsEvaluated) {
  EditorProcess editor(g_server->display, "(list 'du \"\xC3\xA9" "diteur\")");  // UTF-8 on the wire
  ASSERT_GT(editor.pid, 0);
  ASSERT_TRUE(bus_open("zubw"));
  ASSERT_TRUE(run_until([&] { return xwin(input()) && xwin(output()); }));
  termwin_clear(app_->outputWindow);
  ASSERT_TRUE(editor.send());
  ASSERT_TRUE(run_until([&] { return row(1) != ""; })) << row(0);
  EXPECT_EQ(row(0), "eval buffer..");
  EXPECT_EQ(row(1), "(du \xE9" "diteur)");
  EXPECT_EQ(edit_text(app_->inputWindow()->Editor->HWindow), "(list 'du \"\xE9" "diteur\")");
}

}  // namespace
}  // namespace zubwtest
#endif
