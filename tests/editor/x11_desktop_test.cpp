// The editor and the desktop on an X server of the test's own: a file
// dropped by another client through XDND opens, and F1 starts the help
// viewer with the display passed on.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "editor/zubedit.h"
#include "platform/headless.h"
#include "platform/process.h"
#include "platform/x11/x11.h"
#include "tests/editor/x11_editor_fixture.h"
#include "tests/gui/xvfb.h"

#ifdef ZUB_HAVE_X11
#include <X11/Xlib.h>

#include "platform/x11/x11_backend.h"
#include "tests/gui/x11_selection.h"

namespace {

// Each test gets a running editor whose main frame is known by its X window id, frame_, so that
// events can be sent to it from the test's own connection dpy_.
class x11_desktop : public X11EditorTest {
 protected:
  void SetUp() override {
    setenv("ZUB_NO_DESKTOP_FILES", "1", 1);
    X11EditorTest::SetUp();
    // A skip or fatal failure in the base SetUp returns only from that function; without this
    // check the editor would start with no X backend.
    if (IsSkipped() || HasFatalFailure()) return;
    app_ = std::make_unique<ed::CZubEditApp>();
    ed::zubedit_add_resources();
    // The help file is looked for here: the F1 test expects dir_ + "/zubedit.hlp" as the viewer's
    // last argument.
    app_->m_exeDir = dir_;
    ASSERT_TRUE(app_->InitInstance());
    frame_ = plat::x11_window_of(plat::window_backend(), app_->m_pMainWnd->m_hWnd);
  }
  void TearDown() override {
    // The editor goes first, while its backend is still in place. The loop on process_reap then
    // comes before the base class removes dir_, where the viewer script writes.
    app_.reset();
    unsetenv("ZUB_NO_DESKTOP_FILES");
    unsetenv("ZUB_HELP_VIEWER");
    while (plat::process_reap() > 0) usleep(5000);
    X11EditorTest::TearDown();
  }
  Atom atom(const char* name) { return XInternAtom(dpy_, name, False); }
  ::Window frame_ = 0;
};

TEST_F(x11_desktop, AFileDroppedByAnotherClientOpens) {
  std::string file = dir_ + "/dropped file.zub";
  std::ofstream(file) << "(dropped)";
  // The space is written as %20 and the line ends in CRLF, as a text/uri-list wants; the title
  // checked below has the space back.
  std::string list = "file://" + dir_ + "/dropped%20file.zub\r\n";
  ::Window source = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(dpy_, atom("XdndSelection"), source, CurrentTime);
  auto message = [&](const char* type, long l1, long l2, long l3) {
    x11_xdnd_message(dpy_, source, frame_, type, l1, l2, l3);
  };
  // The drop's data, asked for through the selection.
  auto serve = [&] {
    // One thread plays both clients, so this must not block: XCheckTypedEvent returns at once when
    // no request has come, and the editor gets its turn to run.
    XEvent ev;
    while (XCheckTypedEvent(dpy_, SelectionRequest, &ev))
      x11_answer_selection(dpy_, ev.xselectionrequest, [](Atom) { return true; }, list);
  };
  // The condition is tested once a round, after the messages and idle work, so five rounds give
  // the editor about 80 ms.
  int rounds = 0;
  pump_until([&] { return ++rounds == 5; });  // the frame mapped and XdndAware
  plat::Rect fr = plat::window_get_rect(app_->m_pMainWnd->m_hWnd);
  // The top byte carries the XDND version, 5; the low bit left clear says that the types are in
  // the message itself, not in a property.
  message("XdndEnter", 5L << 24, static_cast<long>(atom("text/uri-list")), 0);
  // Root coordinates packed as x in the high 16 bits and y in the low: a frame at (10, 20) gives
  // 210 << 16 | 220.
  message("XdndPosition", 0, (long(fr.left + 200) << 16) | (fr.top + 200), CurrentTime);
  message("XdndDrop", 0, CurrentTime, 0);
  ASSERT_TRUE(pump_until([&] {
    serve();
    ed::CView* v = app_->MainFrame()->GetActiveView();
    return v && v->GetDocument()->GetTitle() == "dropped file.zub";
  }));
  EXPECT_EQ(app_->DocTemplate()->Documents().size(), 2u) << "source1 and the dropped one";
}

TEST_F(x11_desktop, F1StartsTheViewerWithTheDisplay) {
  std::string viewer = dir_ + "/viewer";
  // The script writes argv.tmp and renames it, so argv exists only once it is complete and the
  // wait below cannot read half of it.
  std::ofstream(viewer) << "#!/bin/sh\n{ printf '%s\\n' \"$DISPLAY\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > \""
                        << dir_ << "/argv.tmp\"\nmv \"" << dir_ << "/argv.tmp\" \"" << dir_ << "/argv\"\n";
  chmod(viewer.c_str(), 0755);
  setenv("ZUB_HELP_VIEWER", viewer.c_str(), 1);
  setenv("DISPLAY", server_.display.c_str(), 1);
  // F1 as the server delivers it to the focused frame.
  ASSERT_TRUE(pump_until([&] { return true; }));
  XEvent ev{};
  ev.xkey.type = KeyPress;
  ev.xkey.display = dpy_;
  ev.xkey.window = frame_;
  ev.xkey.root = DefaultRootWindow(dpy_);
  // The keycode is looked up in the server's own map, since it differs between keyboards.
  ev.xkey.keycode = XKeysymToKeycode(dpy_, XStringToKeysym("F1"));
  ev.xkey.same_screen = True;
  XSendEvent(dpy_, frame_, True, KeyPressMask, &ev);
  ev.xkey.type = KeyRelease;
  XSendEvent(dpy_, frame_, True, KeyReleaseMask, &ev);
  XFlush(dpy_);
  std::string file = dir_ + "/argv";
  ASSERT_TRUE(pump_until([&] { return std::filesystem::exists(file); }));
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  // The first line is the DISPLAY the viewer saw, then one argument to a line.
  EXPECT_EQ(s.str(), server_.display + "\n-c\n3\n--\n" + dir_ + "/zubedit.hlp\n");
}

}  // namespace
#endif
