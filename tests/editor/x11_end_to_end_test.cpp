// The editor and the interpreter as the user runs them: real zubedit and
// zubw on one X server and one bus directory. Ctrl+E in the editor's view
// of a document hands its text to zubw, which evaluates it.
#ifdef ZUB_HAVE_X11
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/xvfb.h"
// Xlib's macros last: they clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

namespace fs = std::filesystem;

// A program of ours on the test's display and bus, its output in a log.
struct Program {
  pid_t pid = -1;
  Program(const std::vector<std::string>& argv, const std::string& display, const std::string& dir,
          const std::string& log) {
    pid = fork();
    if (pid != 0) return;
    setenv("DISPLAY", display.c_str(), 1);
    setenv("ZUB_PLATFORM", "x11", 1);
    setenv("ZUB_BUS_DIR", (dir + "/bus").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (dir + "/config").c_str(), 1);
    setenv("HOME", dir.c_str(), 1);
    if (chdir(dir.c_str()) != 0) _exit(126);
    FILE* out = std::freopen(log.c_str(), "w", stdout);
    if (!out || dup2(fileno(stdout), 2) < 0) _exit(126);
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
  }
  ~Program() {
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
  }
};

bool wait_for(const std::function<bool()>& done, int seconds = 15) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return done();
}

// The mapped top-level window a process owns, by its _NET_WM_PID; the
// widest when it has several.
::Window window_of(Display* d, pid_t pid) {
  Atom wm_pid = XInternAtom(d, "_NET_WM_PID", False);
  ::Window root_ret, parent, *kids = nullptr, best = 0;
  unsigned n = 0;
  int best_width = 0;
  if (!XQueryTree(d, DefaultRootWindow(d), &root_ret, &parent, &kids, &n)) return 0;
  for (unsigned i = 0; i < n; ++i) {
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(d, kids[i], wm_pid, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data) ==
            Success &&
        data && count == 1 && static_cast<pid_t>(*reinterpret_cast<unsigned long*>(data)) == pid) {
      XWindowAttributes a{};
      if (XGetWindowAttributes(d, kids[i], &a) && a.map_state == IsViewable && a.width > best_width) {
        best = kids[i];
        best_width = a.width;
      }
    }
    if (data) XFree(data);
  }
  if (kids) XFree(kids);
  return best;
}

TEST(x11_end_to_end, CtrlEInTheEditorRunsTheDocumentInZubw) {
  std::string exe = find_xvfb();
  Xvfb server;
  if (exe.empty() || !server.start(exe, {"-screen", "0", "1024x768x24", "-nolisten", "tcp"})) GTEST_SKIP() << "no Xvfb";
  char tmpl[] = "/tmp/zub-e2e-XXXXXX";
  std::string dir = mkdtemp(tmpl);
  std::string doc = dir + "/essai.zub", out = dir + "/sortie.txt";
  {
    std::ofstream f(doc, std::ios::binary);
    f << "(define p (make-instance File 'name \"" << out << "\"))\r\n(open p \"w\")\r\n(puts p \"du buffer\")\r\n(close p)\r\n";
  }
  Display* d = XOpenDisplay(server.display.c_str());
  ASSERT_TRUE(d);
  {
    Program zubw({ZUBW_PATH}, server.display, dir, dir + "/zubw.log");
    Program editor({ZUBEDIT_PATH, doc}, server.display, dir, dir + "/zubedit.log");
    ::Window w = 0;
    ASSERT_TRUE(wait_for([&] { return window_of(d, zubw.pid) != 0 && (w = window_of(d, editor.pid)) != 0; }))
        << "no windows";
    // Ctrl+E, again every two seconds until the file is there: the view
    // takes the focus only once its frame shows, and a second evaluation
    // writes the same file.
    auto ctrl_e = [&] {
      XEvent ev{};
      ev.xkey.keycode = XKeysymToKeycode(d, XK_e);
      ev.xkey.state = ControlMask;
      ev.xkey.same_screen = True;
      ev.xany.window = w;
      ev.xany.display = d;
      for (int type : {KeyPress, KeyRelease}) {
        ev.xkey.type = type;
        XSendEvent(d, w, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
      }
      XFlush(d);
    };
    auto sent = std::chrono::steady_clock::now() - std::chrono::seconds(10);
    EXPECT_TRUE(wait_for([&] {
      if (std::chrono::steady_clock::now() - sent > std::chrono::seconds(2)) {
        ctrl_e();
        sent = std::chrono::steady_clock::now();
      }
      std::ifstream f(out, std::ios::binary);
      std::string s((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
      return s == "du buffer";
    }, 20)) << "zubw's log:\n"
        << std::ifstream(dir + "/zubw.log").rdbuf() << "\nzubedit's log:\n"
        << std::ifstream(dir + "/zubedit.log").rdbuf();
  }
  XCloseDisplay(d);
  server.stop();
  fs::remove_all(dir);
}

}  // namespace
#endif
