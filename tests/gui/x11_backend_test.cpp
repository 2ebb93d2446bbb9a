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

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/clipboard.h"
#include "platform/drop.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/window.h"
#include "platform/x11/x11.h"
#include "tests/gui/pump_until.h"
#include "tests/gui/xvfb.h"
// Xlib's macros (None, Bool, Status) last: they clash with the test framework.
#include "platform/x11/x11_backend.h"
#include <X11/XKBlib.h>
#include <X11/keysym.h>

#include "tests/gui/x11_selection.h"

using namespace plat;

namespace {

// One server serves the whole suite. Null means that Xvfb was not found or did not start, and
// SetUp then skips each test.
Xvfb* g_server = nullptr;

struct Seen {
  uint32_t message;
  WParam wp;
  LParam lp;
};
// Input that test_proc has received, in order. SetUp empties it, and tests wait on its size, so
// every recorded message counts.
std::vector<Seen> g_seen;
MinMaxInfo g_limits;  // what WM_GETMINMAXINFO answers when set
bool g_limits_set = false;
// The function may capture a test's locals by reference, so a test that sets it must clear it
// before those locals go.
std::function<void(uint32_t)> g_drop;  // takes WM_DROPFILES when set

// The window procedure of the test windows. It paints a known picture, red with a blue square from
// (10, 10) to (19, 19), which the pixel tests look for, and it records presses and characters. Key
// and button releases go to window_def_proc unrecorded, so they never add to the counts in g_seen.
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
    case WM_GETMINMAXINFO:
      if (!g_limits_set) return window_def_proc(h, msg, wp, lp);
      // The caller owns the structure behind lp. Only the two tracking sizes are written; the
      // other fields keep what the caller put there.
      reinterpret_cast<MinMaxInfo*>(lp)->min_track_size = g_limits.min_track_size;
      reinterpret_cast<MinMaxInfo*>(lp)->max_track_size = g_limits.max_track_size;
      return 0;
    case WM_DROPFILES:
      if (g_drop) g_drop(wp);
      return 0;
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

// Works with two connections to one server. The backend under test has its own, while dpy_ plays
// everybody else: the window manager, other programs, and an observer reading pixels and
// properties. What one side does reaches the other only through the server, so tests flush or sync
// dpy_ and then run the queue until the effect shows. Each test gets a new backend and connection;
// the server outlives them.
class x11_smoke : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::string exe = find_xvfb();
    if (exe.empty()) return;
    g_server = new Xvfb;
    // A server that fails to start is still stopped before it is deleted, and the pointer goes
    // back to null so that the tests skip.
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
    // The window system takes ownership of the backend here, so `b` is empty afterwards. The class
    // is registered only once the window system has been set up.
    window_system_init(std::move(b));
    dpy_ = XOpenDisplay(g_server->display.c_str());
    ASSERT_TRUE(dpy_);
    WndClass wc;
    wc.style = CS_DBLCLKS;
    wc.proc = test_proc;
    wc.class_name = "X11Test";
    ASSERT_TRUE(wclass_register(wc));
    g_seen.clear();
    g_limits_set = false;
  }

  void TearDown() override {
    // TearDown also runs after a skipped or failed SetUp, when this connection may never have been
    // opened.
    if (dpy_) XCloseDisplay(dpy_);
    headless_init();  // closes the connection before the server goes
  }

  Hwnd open_window(uint32_t style = WS_POPUP | WS_VISIBLE, Hwnd owner = 0, Rect r = {30, 40, 94, 88},
                   const char* cls = "X11Test") {
    Hwnd h = window_create(cls, "x11", style, r.left, r.top, r.width(), r.height(), owner);
    // A condition that is never true makes the pump run for its full time, which leaves room for
    // the mapping and the first paint. Later tests use the same idiom to let things settle. The
    // default rectangle is 64 by 48, so its last pixel is (63, 47).
    pump_until([] { return false; }, 200);
    return h;
  }

  // A property of 32-bit items (atoms, cardinals), empty when missing.
  std::vector<long> property(::Window w, const char* name) {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<long> out;
    // Xlib hands out items of format 32 as longs, whatever the size of a long, so the format is
    // checked before the cast. The data belongs to Xlib's allocator and is freed even when its
    // format is refused.
    if (XGetWindowProperty(dpy_, w, XInternAtom(dpy_, name, False), 0, 1 << 20, False, AnyPropertyType,
                           &type, &format, &n, &after, &data) == Success && data && format == 32)
      out.assign(reinterpret_cast<long*>(data), reinterpret_cast<long*>(data) + n);
    if (data) XFree(data);
    return out;
  }

  // Gives `sym` (and `shifted` at the second level) to a spare keycode.
  unsigned spare_key(KeySym sym, KeySym shifted = NoSymbol) {
    // Always takes the highest keycode, so a second call replaces the first mapping. Keys pressed
    // under the earlier mapping must have been handled by then.
    int min_code, max_code;
    XDisplayKeycodes(dpy_, &min_code, &max_code);
    KeySym syms[2] = {sym, shifted};
    // Two keysyms for one keycode: the plain level and the shifted one.
    XChangeKeyboardMapping(dpy_, max_code, 2, syms, 1);
    XSync(dpy_, False);
    pump_until([] { return false; }, 200);  // the backend learns the new map
    return static_cast<unsigned>(max_code);
  }

  void press(::Window w, unsigned keycode, unsigned state, int type = KeyPress) {
    XEvent ev{};
    ev.xkey.type = type;
    ev.xkey.keycode = keycode;
    ev.xkey.state = state;
    ev.xkey.same_screen = True;
    // Each event gets a later time than the one before, starting at 1001, so that no two key
    // events look simultaneous.
    ev.xkey.time = ++key_time_;
    send(w, ev, type == KeyPress ? KeyPressMask : KeyReleaseMask);
  }
  unsigned long key_time_ = 1000;

  ::Window xwin(Hwnd h) { return x11_window_of(window_backend(), h); }

  // Runs the queue until `done` or the time is up; never hangs.
  bool pump_until(const std::function<bool()>& done, int ms = 3000) {
    // Translating before dispatching is what turns key messages into the WM_CHAR that test_proc
    // records.
    return pump_queue_until(done, ms, [](const Msg& m) {
      msg_translate(m);
      msg_dispatch(m);
    });
  }

  // The pixel the server holds, as 0x00RRGGBB (0xFF000000 when unreadable).
  uint32_t server_pixel(::Window w, int x, int y) {
    // Reads through the test's own connection, so it sees what the server really holds and not the
    // backend's framebuffer.
    XImage* img = XGetImage(dpy_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xFF000000;
    unsigned long p = XGetPixel(img, 0, 0);
    X11PixelFormat f{img->red_mask, img->green_mask, img->blue_mask};
    XDestroyImage(img);
    // Works backwards: each of the four colours the tests use is converted with the image's masks
    // and compared with the raw pixel. That avoids decoding the visual's layout; a colour outside
    // the four gives 0xFE000000, which matches no expectation.
    for (uint32_t rgb : {0xFF0000u, 0x0000FFu, 0xFFFFFFu, 0u})
      if (x11_pixel(f, rgb) == p) return rgb;
    return 0xFE000000;
  }

  // The event is passed by value, so callers can reuse theirs with another type. The flush is
  // needed because Xlib buffers requests, and the backend would otherwise wait for an event that
  // has not left this process.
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
    // Press and release need their own masks: the server delivers a sent event to the clients that
    // selected that mask on the window.
    send(w, ev, ButtonReleaseMask);
  }

  void key(::Window w, KeySym sym, unsigned state) {
    // `state` only claims that modifiers are held; no events for the modifier keys themselves are
    // sent.
    press(w, XKeysymToKeycode(dpy_, sym), state);
    press(w, XKeysymToKeycode(dpy_, sym), state, KeyRelease);
  }

  Display* dpy_ = nullptr;
};

TEST_F(x11_smoke, WindowShowsItsPaintingAtItsPlace) {
  Hwnd h = open_window();
  ::Window w = xwin(h);
  ASSERT_NE(w, 0u);
  // (15, 15) is inside the blue square. Once it has arrived, the red at both ends of the window
  // shows that the whole surface was pushed, up to the last pixel.
  EXPECT_TRUE(pump_until([&] { return server_pixel(w, 15, 15) == 0x0000FFu; }));
  EXPECT_EQ(server_pixel(w, 2, 2), 0xFF0000u);
  EXPECT_EQ(server_pixel(w, 63, 47), 0xFF0000u);
  int x, y;
  ::Window child;
  // XGetGeometry gives a position relative to the parent window, so the place on the screen is
  // asked for separately and gx and gy are left unused.
  XTranslateCoordinates(dpy_, w, DefaultRootWindow(dpy_), 0, 0, &x, &y, &child);
  unsigned width, height, border, depth;
  ::Window root;
  int gx, gy;
  XGetGeometry(dpy_, w, &root, &gx, &gy, &width, &height, &border, &depth);
  EXPECT_EQ((Rect{x, y, x + static_cast<int>(width), y + static_cast<int>(height)}), window_get_rect(h));
}

// Owned hints are placed by us; a caption-less window of its own (the
// installer's) and a full-screen one are the manager's, with focus.
TEST_F(x11_smoke, TheManagerSeesEveryWindowButOwnedPopups) {
  Hwnd framed = open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Hwnd hint = open_window(WS_POPUP | WS_VISIBLE | WS_BORDER, framed);
  Hwnd plain = open_window(WS_POPUP | WS_VISIBLE | WS_BORDER | WS_SYSMENU);
  Hwnd owned_framed = open_window(WS_POPUP | WS_CAPTION | WS_VISIBLE, framed);
  Hwnd full = open_window(WS_POPUP | WS_VISIBLE, 0, {0, 0, 800, 600});
  // The installer's dialog: a caption-less popup, owned.
  DialogTemplate t;
  t.style = 0x90840040;
  t.cx = 120;
  t.cy = 60;
  // The template is added under number 4100, so that dialog_create can find it in the current
  // module as it would a real resource.
  res_add_dialog(res_module_current(), 4100, t);
  Hwnd dialog = dialog_create(res_module_current(), 4100, framed, [](Hwnd, uint32_t, WParam, LParam) -> LResult { return 0; });
  ASSERT_TRUE(dialog);
  pump_until([] { return false; }, 200);
  Atom fullscreen = XInternAtom(dpy_, "_NET_WM_STATE_FULLSCREEN", False);
  // What the server should report for each window. A transient_for of 0 means that there is no
  // such hint.
  struct Case {
    Hwnd h;
    bool override_redirect;
    ::Window transient_for;
    bool fullscreen;
  } cases[] = {
      {framed, false, 0, false},
      {hint, true, xwin(framed), false},
      {plain, false, 0, false},
      {owned_framed, false, xwin(framed), false},
      {full, false, 0, true},
      {dialog, false, xwin(framed), false},
  };
  for (const Case& c : cases) {
    XWindowAttributes a;
    ASSERT_TRUE(XGetWindowAttributes(dpy_, xwin(c.h), &a));
    EXPECT_EQ(a.override_redirect != 0, c.override_redirect) << c.h;
    EXPECT_EQ(a.map_state, IsViewable) << c.h;
    ::Window t = 0;
    XGetTransientForHint(dpy_, xwin(c.h), &t);
    EXPECT_EQ(t, c.transient_for) << c.h;
    std::vector<long> state = property(xwin(c.h), "_NET_WM_STATE");
    // The state must be exactly the one fullscreen atom; with any other atom beside it the
    // comparison fails.
    EXPECT_EQ(state == std::vector<long>{static_cast<long>(fullscreen)}, c.fullscreen) << c.h;
  }
}

// Checks the decision alone, with no server. The menu class "#32768" is placed whether owned or
// not, and other owned popups without a caption are placed too, but dialogs are managed even when
// owned. An unowned popup is fullscreen when it covers the screen: {-4, -4, 804, 604} does, while
// a height of 599 leaves it merely managed. Ownership wins over size, so an owned popup of screen
// size is still placed.
TEST(x11_kinds, MenusAndOwnedPopupsThatAreNotDialogsArePlacedByUs) {
  Rect screen{0, 0, 800, 600};
  Rect small{10, 10, 100, 100};
  struct Case {
    const char* cls;
    uint32_t style;
    bool owned;
    Rect frame;
    X11WindowKind want;
  } cases[] = {
      {"#32768", WS_POPUP, true, small, X11WindowKind::placed},
      {"#32768", WS_POPUP, false, small, X11WindowKind::placed},
      {"Hint", WS_POPUP | WS_VISIBLE | WS_CLIPSIBLINGS | WS_BORDER, true, small, X11WindowKind::placed},
      {DIALOG_CLASS, 0x90840040, true, small, X11WindowKind::managed},  // the installer's dialog
      {DIALOG_CLASS, 0x90840040, false, small, X11WindowKind::managed},
      {"Title", WS_POPUP | WS_VISIBLE, false, screen, X11WindowKind::fullscreen},
      {"Title", WS_POPUP | WS_VISIBLE, false, {-4, -4, 804, 604}, X11WindowKind::fullscreen},
      {"Title", WS_POPUP | WS_VISIBLE, true, screen, X11WindowKind::placed},
      {"Title", WS_POPUP | WS_VISIBLE, false, {0, 0, 800, 599}, X11WindowKind::managed},
      {"Frame", WS_POPUP | WS_CAPTION, true, small, X11WindowKind::managed},
      {"Frame", WS_OVERLAPPEDWINDOW, false, screen, X11WindowKind::managed},
  };
  for (const Case& c : cases)
    EXPECT_EQ(x11_window_kind(c.cls, c.style, c.owned, c.frame, screen), c.want) << c.cls << " " << std::hex << c.style;
}

TEST_F(x11_smoke, WindowsSayWhoseTheyAreAndShowTheirClassIcon) {
  Surface image(ICON_SIZE, ICON_SIZE, 0x0000FF), mask(ICON_SIZE, ICON_SIZE, 0x000000);
  // White in the mask means transparent, so only row 0 should come out clear; the other rows stay
  // opaque blue.
  for (int x = 0; x < ICON_SIZE; ++x) mask.row(0)[x] = 0xFFFFFF;  // the top row clear
  WndClass wc;
  wc.proc = test_proc;
  wc.class_name = "X11Icon";
  wc.icon = gdi_icon_create(image, mask);
  ASSERT_TRUE(wclass_register(wc));
  Hwnd h = open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, {30, 40, 94, 88}, "X11Icon");
  XClassHint hint;
  ASSERT_TRUE(XGetClassHint(dpy_, xwin(h), &hint));
  EXPECT_STREQ(hint.res_name, program_invocation_short_name);
  EXPECT_STREQ(hint.res_class, "X11Icon");
  // Xlib allocated both strings for the caller, who has to free them.
  XFree(hint.res_name);
  XFree(hint.res_class);
  EXPECT_EQ(property(xwin(h), "_NET_WM_PID"), std::vector<long>{getpid()});
  std::vector<long> icon = property(xwin(h), "_NET_WM_ICON");
  // The property holds the width, the height and then one ARGB item for each pixel, row by row.
  ASSERT_EQ(icon.size(), 2u + ICON_SIZE * ICON_SIZE);
  EXPECT_EQ(icon[0], ICON_SIZE);
  EXPECT_EQ(icon[1], ICON_SIZE);
  EXPECT_EQ(icon[2], 0);                          // clear
  // Row 5, column 3, after the two size items. The mask keeps the low 32 bits, since a long can be
  // wider and an item with its top bit set may arrive sign-extended.
  EXPECT_EQ(icon[2 + ICON_SIZE * 5 + 3] & 0xFFFFFFFF, 0xFF0000FFL);  // opaque blue
  window_destroy(h);
  wclass_unregister("X11Icon");
}

// Minimising asks the manager to iconify (it stays mapped until the
// manager unmaps it); the manager mapping it again restores it.
TEST_F(x11_smoke, MinimisingIconifiesAndTheManagersRestoreComesBack) {
  Hwnd h = open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ::Window w = xwin(h);
  // The request to iconify is a message to the root window, so the test listens there. The sync
  // makes sure that the server knows this before the window is minimised.
  XSelectInput(dpy_, DefaultRootWindow(dpy_), SubstructureNotifyMask);
  XSync(dpy_, False);
  window_show(h, SW_MINIMIZE);
  pump_until([] { return false; }, 200);
  Atom change = XInternAtom(dpy_, "WM_CHANGE_STATE", False);
  bool asked = false;
  // Takes all that has arrived on the test's connection, since other root events can come before
  // or after the request.
  while (XPending(dpy_)) {
    XEvent ev;
    XNextEvent(dpy_, &ev);
    if (ev.type == ClientMessage && ev.xclient.message_type == change && ev.xclient.window == w)
      asked = ev.xclient.data.l[0] == IconicState;
  }
  EXPECT_TRUE(asked);
  XWindowAttributes a;
  ASSERT_TRUE(XGetWindowAttributes(dpy_, w, &a));
  // No manager runs on this server to act on the request, so the window stays mapped while our
  // side already counts it as iconic.
  EXPECT_EQ(a.map_state, IsViewable);
  EXPECT_TRUE(window_is_iconic(h));
  // What a manager does: unmap as an icon, later map again.
  XUnmapWindow(dpy_, w);
  XSync(dpy_, False);
  pump_until([] { return false; }, 200);
  // The unmapping must not be mistaken for a restore; only the later mapping ends the iconic
  // state.
  EXPECT_TRUE(window_is_iconic(h));
  XMapWindow(dpy_, w);
  XFlush(dpy_);
  EXPECT_TRUE(pump_until([&] { return !window_is_iconic(h); }));
}

TEST_F(x11_smoke, TheNormalHintsCarryTheWindowsSizeLimits) {
  g_limits.min_track_size = {150, 100};
  g_limits.max_track_size = {500, 400};
  // Set before the window is created, so that the limits are in place whenever the backend asks
  // for them.
  g_limits_set = true;
  Hwnd h = open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, {30, 40, 230, 190});
  XSizeHints hints{};
  long supplied = 0;
  ASSERT_TRUE(XGetWMNormalHints(dpy_, xwin(h), &hints, &supplied));
  // Other flags may be set as well; only the two size limits are compared.
  EXPECT_EQ(hints.flags & (PMinSize | PMaxSize), PMinSize | PMaxSize);
  EXPECT_EQ(hints.min_width, 150);
  EXPECT_EQ(hints.min_height, 100);
  EXPECT_EQ(hints.max_width, 500);
  EXPECT_EQ(hints.max_height, 400);
  // 230 - 30 = 200. The hints carry window sizes as they are, with nothing taken off for the
  // frame.
  EXPECT_EQ(hints.width, 200);
}

// While we hold the capture nobody else can have the pointer.
TEST_F(x11_smoke, TheCaptureGrabsThePointer) {
  Hwnd h = open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  ::Window root = DefaultRootWindow(dpy_);
  // Tries to grab the pointer as another client. A grab that succeeds is given back at once; held
  // any longer, it would keep the backend from taking the pointer in the next step.
  auto grab = [&] {
    int r = XGrabPointer(dpy_, root, False, ButtonPressMask, GrabModeAsync, GrabModeAsync, None, None, CurrentTime);
    if (r == GrabSuccess) XUngrabPointer(dpy_, CurrentTime);
    XSync(dpy_, False);
    return r;
  };
  EXPECT_EQ(grab(), GrabSuccess);
  window_set_capture(h);
  // Gives the backend time to carry the change to the server before the grab is tried again.
  pump_until([] { return false; }, 100);
  EXPECT_EQ(grab(), AlreadyGrabbed);
  window_release_capture();
  pump_until([] { return false; }, 100);
  EXPECT_EQ(grab(), GrabSuccess);
}

// The lock toggles are the server's indicators, however they changed.
TEST_F(x11_smoke, LockTogglesFollowTheServersIndicators) {
  open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Which modifier bit stands for Num Lock depends on the server's keyboard map, so it is asked
  // for; Caps Lock has the fixed LockMask.
  unsigned num = XkbKeysymToModifiers(dpy_, XK_Num_Lock);
  Atom scroll = XInternAtom(dpy_, "Scroll Lock", False);
  auto set = [&](bool on) {
    // The first mask names the modifiers to change and the second their new values, so 0 unlocks
    // both. Scroll Lock is switched through its named indicator instead.
    XkbLockModifiers(dpy_, XkbUseCoreKbd, LockMask | num, on ? LockMask | num : 0);
    XkbSetNamedIndicator(dpy_, scroll, True, on, False, nullptr);
    XSync(dpy_, False);
  };
  auto toggles = [] {
    // Packs the three toggle bits into one number: Caps Lock 1, Num Lock 2, Scroll Lock 4. All on
    // is therefore 7.
    return (key_async_state(VK_CAPITAL) & 1) | (key_async_state(VK_NUMLOCK) & 1) << 1 |
           (key_async_state(VK_SCROLL) & 1) << 2;
  };
  set(true);
  EXPECT_TRUE(pump_until([&] { return toggles() == 7; })) << toggles();
  set(false);
  EXPECT_TRUE(pump_until([&] { return toggles() == 0; })) << toggles();
}

// A dead key and the next key make one character; the French "( 5" key
// is VK '5', so Ctrl+5 is an accelerator there too.
TEST_F(x11_smoke, DeadKeysComposeAndOtherLevelsGiveTheVirtualKey) {
  Hwnd h = open_window();
  window_set_focus(h);
  unsigned dead = spare_key(XK_dead_acute);
  press(xwin(h), dead, 0);
  press(xwin(h), XKeysymToKeycode(dpy_, XK_e), 0);
  ASSERT_TRUE(pump_until([] { return !g_seen.empty(); }));
  // Exactly one message: the dead key alone gives nothing, and the composed character comes
  // without a WM_KEYDOWN.
  ASSERT_EQ(g_seen.size(), 1u);
  EXPECT_EQ(g_seen[0].message, WM_CHAR);
  EXPECT_EQ(g_seen[0].wp, 0xE9u);
  g_seen.clear();
  // The digit is on the shifted level only. The plain press gives the character '(' alone; with
  // Ctrl the key arrives as WM_KEYDOWN '5'.
  unsigned five = spare_key(XK_parenleft, XK_5);
  press(xwin(h), five, 0);
  press(xwin(h), five, ControlMask);
  ASSERT_TRUE(pump_until([] { return g_seen.size() >= 2; }));
  std::vector<std::pair<uint32_t, WParam>> got;
  // The Ctrl press is left out of the comparison. The event only claims that Ctrl is held, and the
  // backend may add a WM_KEYDOWN for it.
  for (const Seen& s : g_seen)
    if (s.message != WM_KEYDOWN || s.wp != VK_CONTROL) got.push_back({s.message, s.wp});
  std::vector<std::pair<uint32_t, WParam>> want = {{WM_CHAR, '('}, {WM_KEYDOWN, '5'}};
  EXPECT_EQ(got, want);
}

TEST_F(x11_smoke, ClicksArriveAsButtonMessagesAndTwoMakeADoubleClick) {
  // The second click is sent only once the first has come back, which a
  // loaded machine can make slower than the usual interval.
  double_click_set_time(10000);
  Hwnd h = open_window();
  click(xwin(h), 12, 7);
  ASSERT_TRUE(pump_until([] { return !g_seen.empty(); }));
  EXPECT_EQ(g_seen[0].message, WM_LBUTTONDOWN);
  EXPECT_EQ(lparam_x(g_seen[0].lp), 12);
  EXPECT_EQ(lparam_y(g_seen[0].lp), 7);
  click(xwin(h), 12, 7);
  ASSERT_TRUE(pump_until([] { return g_seen.size() >= 2; }));
  // Double clicks are reported because SetUp registers the class with CS_DBLCLKS. The second press
  // replaces WM_LBUTTONDOWN and is not added to it.
  EXPECT_EQ(g_seen[1].message, WM_LBUTTONDBLCLK);
}

TEST_F(x11_smoke, KeysArriveWithVirtualKeysAndTheirCharacters) {
  Hwnd h = open_window();
  window_set_focus(h);
  key(xwin(h), XK_a, 0);
  key(xwin(h), XK_a, ShiftMask);  // no Shift key event: X only says it is held
  key(xwin(h), XK_Left, 0);
  // Six in all: two for the plain letter, three for the shifted one including the Shift that the
  // state implies, and one for the arrow, which has no character.
  ASSERT_TRUE(pump_until([] { return g_seen.size() >= 6; }));
  std::vector<std::pair<uint32_t, WParam>> got;
  for (const Seen& s : g_seen) got.push_back({s.message, s.wp});
  std::vector<std::pair<uint32_t, WParam>> want = {
      {WM_KEYDOWN, 'A'}, {WM_CHAR, 'a'},  {WM_KEYDOWN, VK_SHIFT},
      {WM_KEYDOWN, 'A'}, {WM_CHAR, 'A'},  {WM_KEYDOWN, VK_LEFT}};
  // Shift follows the events' state, so it is up again.
  EXPECT_EQ(key_async_state(VK_SHIFT) & 0x8000, 0);
  EXPECT_EQ(got, want);
}

// A character the layout types without a key of our own (é on a French
// keyboard) comes as the character alone, in the code page.
TEST_F(x11_smoke, CharactersOfOtherLayoutsArriveAsCharacters) {
  Hwnd h = open_window();
  window_set_focus(h);
  press(xwin(h), spare_key(XK_eacute), 0);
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
  // The root turns white while the window is away, so the old picture cannot simply have stayed on
  // the screen: what is read after the mapping must have been sent again.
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
  // Origin and size become edges: 100 + 300 = 400 and 90 + 200 = 290.
  EXPECT_TRUE(pump_until([&] { return window_get_rect(h) == (Rect{100, 90, 400, 290}); }));
  // Our own move is not echoed back as the manager's.
  window_move(h, 50, 60, 200, 150, true);
  // Waits long enough for the server's reports of our own move to come in; none of them may change
  // the rectangle afterwards.
  pump_until([] { return false; }, 300);
  EXPECT_EQ(window_get_rect(h), (Rect{50, 60, 250, 210}));
  XEvent ev{};
  // This is the message a window manager sends when the user closes a window. test_proc leaves the
  // resulting close to window_def_proc, which destroys the window.
  ev.xclient.type = ClientMessage;
  ev.xclient.message_type = XInternAtom(dpy_, "WM_PROTOCOLS", False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(XInternAtom(dpy_, "WM_DELETE_WINDOW", False));
  // With no mask the server delivers the event to the client that created the window, which is the
  // backend.
  send(w, ev, NoEventMask);
  EXPECT_TRUE(pump_until([&] { return !window_is(h); }));
}

TEST_F(x11_smoke, TheManagersFocusActivatesOurWindows) {
  Hwnd first = open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  Hwnd second = open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // X refuses the focus to a window that is not viewable, so this relies on open_window having
  // pumped until both were mapped.
  XSetInputFocus(dpy_, xwin(first), RevertToNone, CurrentTime);
  XFlush(dpy_);
  EXPECT_TRUE(pump_until([&] { return window_get_active() == first; }));
  XSetInputFocus(dpy_, xwin(second), RevertToNone, CurrentTime);
  XFlush(dpy_);
  EXPECT_TRUE(pump_until([&] { return window_get_active() == second; }));
  // The root is not one of our windows, so giving it the focus leaves none of ours active.
  XSetInputFocus(dpy_, DefaultRootWindow(dpy_), RevertToNone, CurrentTime);
  XFlush(dpy_);
  EXPECT_TRUE(pump_until([&] { return window_get_active() == 0; }));
}

// ---- The clipboard, with a second client written here.

// The test's own client asks our clipboard for `target`, running our
// queue while it waits; pieces of a big text are taken one by one.
std::optional<std::string> x11_ask(Display* dpy, const std::function<bool(const std::function<bool()>&)>& pump,
                                   const char* target, Atom* type_out = nullptr) {
  ::Window w = XCreateSimpleWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, 0, 0);
  // Needed for big texts: each new piece is announced as a property change on this window.
  XSelectInput(dpy, w, PropertyChangeMask);
  Atom prop = XInternAtom(dpy, "TEST_PROP", False), incr = XInternAtom(dpy, "INCR", False);
  XConvertSelection(dpy, XInternAtom(dpy, "CLIPBOARD", False), XInternAtom(dpy, target, False), prop, w, CurrentTime);
  XFlush(dpy);
  XEvent ev;
  // Waits for an event of one type. For properties only new values count, because our own deleting
  // reads produce PropertyNotify events as well.
  auto next = [&](int type) {
    return pump([&] { return XCheckTypedWindowEvent(dpy, w, type, &ev) && (type != PropertyNotify || ev.xproperty.state == PropertyNewValue); });
  };
  std::optional<std::string> out;
  // An owner that cannot give the target answers with the property None, and the result then stays
  // empty.
  if (next(SelectionNotify) && ev.xselection.property != None) {
    XEvent stale;  // the owner's writing, announced before its answer
    while (XCheckTypedWindowEvent(dpy, w, PropertyNotify, &stale)) {
    }
    out.emplace();
    bool incr_seen = false;
    // A small text is read once and the loop ends. A big one first shows the type INCR, then
    // arrives piece by piece until a piece of length zero ends it.
    for (;;) {
      Atom type;
      int format;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      // Reading with delete set to True is part of the protocol: the removal tells the owner to
      // write the next piece.
      XGetWindowProperty(dpy, w, prop, 0, 0x1FFFFFFF, True, AnyPropertyType, &type, &format, &n, &after, &data);
      XFlush(dpy);
      if (type_out && type != incr) *type_out = type;
      // Format 32 comes as longs, so TARGETS yields sizeof(long) bytes for each atom, and the
      // caller has to unpack it the same way.
      if (type != incr && data) out->append(reinterpret_cast<char*>(data), format == 32 ? n * sizeof(long) : n);
      if (data) XFree(data);
      if (type == incr) incr_seen = true;
      else if (!incr_seen || n == 0) break;
      if (!next(PropertyNotify)) {
        // A transfer that stops halfway counts as no answer, so a shortened text is never
        // returned.
        out.reset();
        break;
      }
    }
  }
  XDestroyWindow(dpy, w);
  return out;
}

// Another process, so that its answers come while we wait for them; it
// says when it is ready and runs until killed.
pid_t x11_other_client(const std::function<void()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    // Runs in the child, which must open its own display connection: sharing the parent's would
    // mix two processes' requests on one socket. It has to return for the ready byte to be
    // written, so lasting work goes into a thread.
    body();
    char c = 'r';
    // _exit leaves without running the exit handlers inherited from the test program.
    if (write(fds[1], &c, 1) != 1) _exit(1);
    for (;;) pause();
  }
  // With the parent's write end closed, a child that dies early gives an end of file at once
  // instead of the full wait of ten seconds.
  close(fds[1]);
  char c;
  pollfd p{fds[0], POLLIN, 0};
  bool ready = poll(&p, 1, 10000) > 0 && read(fds[0], &c, 1) == 1;
  close(fds[0]);
  return ready ? pid : -1;
}

void x11_end_client(pid_t pid) {
  // x11_other_client answers -1 on failure, and kill(-1, ...) would signal every process this user
  // may signal.
  if (pid <= 0) return;
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
}

// An owner in another process that answers only `target` with `text`
// (nullptr: owns the clipboard and never answers).
pid_t x11_foreign_owner(const std::string& display, const char* target, const std::string& text) {
  return x11_other_client([&] {
    Display* d = XOpenDisplay(display.c_str());
    ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD", False), w, CurrentTime);
    // The ownership must have reached the server before the ready byte goes out, since the parent
    // asks for the clipboard right after it.
    XSync(d, False);
    if (!target) return;  // owns it and never answers
    Atom wanted = XInternAtom(d, target, False);
    // The display pointer, atom and text are captured by value, because the enclosing function
    // returns while the thread goes on until the process is killed.
    std::thread([d, wanted, text] {
      for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type != SelectionRequest) continue;
        x11_answer_selection(d, ev.xselectionrequest, [&](Atom t) { return t == wanted; }, text);
      }
    }).detach();
  });
}

void copy_to_clipboard(const std::string& text) {
  ASSERT_TRUE(clipboard_open(0));
  clipboard_empty();
  clipboard_set_text(text);
  clipboard_close();
}

std::string paste_from_clipboard() {
  // The two bracketed answers keep a clipboard that would not open apart from one without text
  // when a comparison fails.
  if (!clipboard_open(0)) return "<busy>";
  std::optional<std::string> t = clipboard_get_text();
  clipboard_close();
  return t ? *t : "<none>";
}

TEST_F(x11_smoke, OurClipboardGoesToOtherProgramsInTheirEncodings) {
  // The bytes are in the code page: \xE9 is é and \x80 the euro sign. UTF8_STRING gets both as
  // UTF-8, STRING is Latin-1, which has no euro and gets '?', and both have their line ends
  // changed from CRLF to LF.
  copy_to_clipboard("caf\xE9 \x80\r\nline two\r\n");
  auto pump = [this](const std::function<bool()>& done) { return pump_until(done); };
  EXPECT_EQ(x11_ask(dpy_, pump, "UTF8_STRING"), "caf\xC3\xA9 \xE2\x82\xAC\nline two\n");
  EXPECT_EQ(x11_ask(dpy_, pump, "STRING"), "caf\xE9 ?\nline two\n");
  // With TEXT the owner chooses the encoding, so the type that comes back is checked along with
  // the bytes.
  Atom type = 0;
  EXPECT_EQ(x11_ask(dpy_, pump, "TEXT", &type), "caf\xC3\xA9 \xE2\x82\xAC\nline two\n");
  EXPECT_EQ(type, XInternAtom(dpy_, "UTF8_STRING", False));
  EXPECT_EQ(x11_ask(dpy_, pump, "_VELMORA_CF_TEXT"), "caf\xE9 \x80\r\nline two\r\n");
  std::optional<std::string> targets = x11_ask(dpy_, pump, "TARGETS");
  ASSERT_TRUE(targets);
  // x11_ask returned the list as raw bytes of longs; it is copied out, so that a string's buffer
  // need not be read as longs.
  std::vector<long> atoms(targets->size() / sizeof(long));
  std::memcpy(atoms.data(), targets->data(), atoms.size() * sizeof(long));
  for (const char* t : {"TARGETS", "_VELMORA_CF_TEXT", "UTF8_STRING", "STRING", "TEXT"})
    EXPECT_NE(std::find(atoms.begin(), atoms.end(), static_cast<long>(XInternAtom(dpy_, t, False))), atoms.end()) << t;
  EXPECT_EQ(x11_ask(dpy_, pump, "image/png"), std::nullopt);
  // A megabyte goes in pieces.
  std::string big;
  for (int i = 0; big.size() < (1u << 20); ++i) big += "line " + std::to_string(i) + "\r\n";
  copy_to_clipboard(big);
  std::optional<std::string> got = x11_ask(dpy_, pump, "UTF8_STRING");
  ASSERT_TRUE(got);
  // The other side gets LF alone, so the expected text is the same one without its carriage
  // returns.
  std::erase(big, '\r');
  EXPECT_EQ(got->size(), big.size());
  EXPECT_TRUE(*got == big);  // a megabyte is no message
  // Another owner takes it: ours is gone.
  ::Window w = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
  XSetSelectionOwner(dpy_, XInternAtom(dpy_, "CLIPBOARD", False), w, CurrentTime);
  XSync(dpy_, False);
  pump_until([] { return false; }, 100);
  EXPECT_TRUE(clipboard_has_text());  // the other owner's now
}

TEST_F(x11_smoke, OtherProgramsClipboardsArriveInTheCodePage) {
  // `want` is in the code page with CRLF line ends; an existing CRLF is not doubled. A Cyrillic
  // letter has no place there and becomes '?', as does \x85, which in Latin-1 is a control
  // character.
  struct Case {
    const char* target;
    std::string text;
    std::string want;
  } cases[] = {
      {"UTF8_STRING", "caf\xC3\xA9\nl\xE2\x82\xAC \xD0\x96\r\nend", "caf\xE9\r\nl\x80 ?\r\nend"},
      {"STRING", "caf\xE9\nx\x85y", "caf\xE9\r\nx?y"},
      {"_VELMORA_CF_TEXT", "a\nb\r\nc", "a\nb\r\nc"},  // exact, as our own programs give it
  };
  for (const Case& c : cases) {
    pid_t owner = x11_foreign_owner(g_server->display, c.target, c.text);
    ASSERT_GT(owner, 0);
    EXPECT_TRUE(clipboard_has_text());
    EXPECT_EQ(paste_from_clipboard(), c.want) << c.target;
    // The server drops a selection when its owner's connection closes, so every round starts
    // without an owner.
    x11_end_client(owner);
  }
  pump_until([] { return false; }, 100);
  EXPECT_FALSE(clipboard_has_text());  // the owner is gone
  EXPECT_EQ(paste_from_clipboard(), "<none>");
}

// An owner that never answers costs the time limit, then no text; the
// events that came meanwhile are all still there.
TEST_F(x11_smoke, AnOwnerThatNeverAnswersGivesNoTextAndLosesNoEvents) {
  Hwnd h = open_window();
  pid_t owner = x11_foreign_owner(g_server->display, nullptr, "");
  ASSERT_GT(owner, 0);
  // Sent before the paste, so the button events are among those that arrive while the paste waits
  // for its answer.
  click(xwin(h), 5, 6);
  XSync(dpy_, False);
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(paste_from_clipboard(), "<none>");
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));  // never a hang
  x11_end_client(owner);
  EXPECT_TRUE(pump_until([] { return !g_seen.empty(); }));
  ASSERT_FALSE(g_seen.empty());
  EXPECT_EQ(g_seen[0].message, WM_LBUTTONDOWN);
}

// Between two of our programs the code-page bytes cross as they are, even
// a megabyte of them in pieces.
TEST_F(x11_smoke, OurOwnProgramsExchangeTheExactBytes) {
  std::string text;
  // The mixture would show any conversion: a lone LF, a CRLF, and bytes above \x7F, among them
  // \x9D, which Windows-1252 leaves undefined.
  for (int i = 0; text.size() < (1u << 20); ++i) text += "a\nb\r\n\x80\x9D\xE9 " + std::to_string(i);
  std::string display = g_server->display;
  pid_t other = x11_other_client([&] {
    auto b = x11_backend_create(display);
    // The backend is given the text with its terminating zero; the sizes compared below show that
    // the reader gets it without one.
    b->clipboard_set(text + '\0');
    // The thread takes the raw pointer and never frees it: the backend has to serve requests until
    // the process is killed. The selection requests are answered while it polls.
    std::thread([b = b.release()] {
      for (;;) {
        BackendEvent e;
        while (b->poll_event(&e)) {
        }
        b->wait_event(20);
      }
    }).detach();
  });
  ASSERT_GT(other, 0);
  std::string got = paste_from_clipboard();
  EXPECT_EQ(got.size(), text.size());
  EXPECT_TRUE(got == text) << got.substr(0, 40);  // a megabyte is no message
  x11_end_client(other);
}

// The test as a program dragging files over our window and letting go.
TEST_F(x11_smoke, FilesDraggedFromAnotherProgramArriveAsPaths) {
  Hwnd h = open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE);
  // Never told to accept files, so it must not announce XdndAware and must refuse the drop sent to
  // it below.
  Hwnd refuser = open_window(WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, {300, 300, 400, 400});
  std::vector<std::string> got;
  g_drop = [&](uint32_t drop) {
    // The receiver reads the paths while the drop handle is valid and then ends it with
    // drop_finish.
    for (int i = 0; i < drop_file_count(drop); ++i) got.push_back(drop_query_file(drop, i));
    drop_finish(drop);
  };
  window_accept_files(h, true);
  pump_until([] { return false; }, 100);
  EXPECT_EQ(property(xwin(h), "XdndAware"), std::vector<long>{5});
  EXPECT_TRUE(property(xwin(refuser), "XdndAware").empty());
  auto atom = [&](const char* n) { return XInternAtom(dpy_, n, False); };
  ::Window source = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), 0, 0, 1, 1, 0, 0, 0);
  // The dragged data is handed over as a selection, so the source must own XdndSelection before
  // the target asks for it.
  XSetSelectionOwner(dpy_, atom("XdndSelection"), source, CurrentTime);
  auto message = [&](::Window to, const char* type, long l1, long l2, long l3) {
    x11_xdnd_message(dpy_, source, to, type, l1, l2, l3);
  };
  // Our answers, and the selection requests the drop brings.
  const std::string list = "# dragged\r\nfile:///tmp/a%20b.zub\r\nfile://localhost/home/u/caf%C3%A9.txt\r\n"
                           "http://example.org/x\r\nfile://elsewhere/etc/passwd\r\n";
  XEvent reply;
  // Plays the source while our queue runs: it serves each request for the data with the list, then
  // looks for the reply named by `type`. A client message of another type is taken and dropped, so
  // replies must be awaited in the order in which they come.
  auto answer = [&](const char* type) {
    return pump_until([&] {
      XEvent ev;
      while (XCheckTypedEvent(dpy_, SelectionRequest, &ev)) {
        XSelectionRequestEvent& r = ev.xselectionrequest;
        XChangeProperty(dpy_, r.requestor, r.property, r.target, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(list.data()), static_cast<int>(list.size()));
        XEvent n{};
        n.xselection.type = SelectionNotify;
        n.xselection.requestor = r.requestor;
        n.xselection.selection = r.selection;
        n.xselection.target = r.target;
        n.xselection.property = r.property;
        n.xselection.time = r.time;
        XSendEvent(dpy_, r.requestor, False, NoEventMask, &n);
        XFlush(dpy_);
      }
      return XCheckTypedWindowEvent(dpy_, source, ClientMessage, &reply) && reply.xclient.message_type == atom(type);
    });
  };
  // The protocol packs x into the upper 16 bits and y into the lower. (40, 50) lies inside {30,
  // 40, 94, 88}, and (310, 310) inside the refuser.
  long here = (40L << 16) | 50;  // root coordinates inside the window
  for (::Window target : {xwin(refuser), xwin(h)}) {
    long at = target == xwin(h) ? here : (310L << 16) | 310;
    // The top byte carries the protocol version, 5. The offered type follows directly, with no
    // separate type list.
    message(target, "XdndEnter", 5L << 24, static_cast<long>(atom("text/uri-list")), 0);
    message(target, "XdndPosition", 0, at, CurrentTime);
    ASSERT_TRUE(answer("XdndStatus"));
    // Bit 0 says whether the target accepts, in XdndStatus as in XdndFinished. The refuser must
    // answer both as well, with the bit clear.
    EXPECT_EQ(reply.xclient.data.l[1] & 1, target == xwin(h) ? 1 : 0);
    message(target, "XdndDrop", 0, CurrentTime, 0);
    ASSERT_TRUE(answer("XdndFinished"));
    EXPECT_EQ(reply.xclient.data.l[1] & 1, target == xwin(h) ? 1 : 0);
  }
  pump_until([&] { return !got.empty(); });
  // Two of the five lines survive: the comment, the web address and the file on another host are
  // left out. %20 becomes a space, and the UTF-8 escapes %C3%A9 become the code page's \xE9.
  std::vector<std::string> want = {"/tmp/a b.zub", "/home/u/caf\xE9.txt"};
  EXPECT_EQ(got, want);
  g_drop = nullptr;
}

TEST(x11_text, UriListsGiveTheLocalFilesPaths) {
  struct Case {
    std::string list;
    std::vector<std::string> want;
  } cases[] = {
      {"file:///tmp/x.zub\r\n", {"/tmp/x.zub"}},
      {"file:///a\nfile:///b", {"/a", "/b"}},
      {"file://here/a%2fb%41\r\nfile://there/c\r\n", {"/a/bA"}},
      {"file:/short\r\n# a comment\r\n\r\nfile://localhost/%E2%82%AC%zz", {"/short", "/\x80%zz"}},
      {"file:///x%00y\r\nhttps://example.org/\r\nfile://\r\nfile:relative", {}},
      {"file:///%D0%96", {"/?"}},  // outside the code page
  };
  for (const Case& c : cases) EXPECT_EQ(x11_uri_list_paths(c.list, "here"), c.want) << c.list;
}

// A program that ends while it owns the clipboard leaves the text with the
// clipboard manager (here a second process that keeps what it is given).
TEST_F(x11_smoke, TheClipboardOutlivesItsProgramWithAClipboardManager) {
  // A second pipe, beside the one for readiness, carries the text the manager saved back to the
  // test.
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  std::string display = g_server->display;
  pid_t manager = x11_other_client([&] {
    close(fds[0]);
    Display* d = XOpenDisplay(display.c_str());
    ::Window w = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0);
    XSetSelectionOwner(d, XInternAtom(d, "CLIPBOARD_MANAGER", False), w, CurrentTime);
    XSync(d, False);
    int out = fds[1];
    std::thread([d, w, out] {
      Atom save = XInternAtom(d, "SAVE_TARGETS", False), kept = XInternAtom(d, "KEPT", False);
      for (;;) {
        XEvent ev;
        XNextEvent(d, &ev);
        if (ev.type != SelectionRequest || ev.xselectionrequest.target != save) continue;
        XSelectionRequestEvent r = ev.xselectionrequest;
        // The text is fetched before SAVE_TARGETS is answered, because the program is still there
        // to hand it over only until it has that answer.
        XConvertSelection(d, XInternAtom(d, "CLIPBOARD", False), XInternAtom(d, "UTF8_STRING", False), kept, w,
                          CurrentTime);
        // Everything up to the answer is thrown away; this client has just the one request to wait
        // for.
        do XNextEvent(d, &ev);
        while (ev.type != SelectionNotify);
        Atom type;
        int format;
        unsigned long n = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(d, w, kept, 0, 1 << 20, True, AnyPropertyType, &type, &format, &n, &after, &data);
        if (data && write(out, data, n) < 0) _exit(1);
        // Closing the pipe is the end mark that stops the test's read loop.
        close(out);
        XSelectionEvent reply{};
        reply.type = SelectionNotify;
        reply.requestor = r.requestor;
        reply.selection = r.selection;
        reply.target = r.target;
        reply.property = r.property;
        reply.time = r.time;
        XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
        XFlush(d);
      }
    }).detach();
  });
  // The test's own copy of the write end has to go too, or the read would never see the end of the
  // file.
  close(fds[1]);
  ASSERT_GT(manager, 0);
  copy_to_clipboard("kept after the end\r\n");
  headless_init();  // the program's end, as far as the display can tell
  std::string kept;
  char buf[256];
  pollfd p{fds[0], POLLIN, 0};
  while (poll(&p, 1, 5000) > 0) {
    ssize_t n = read(fds[0], buf, sizeof buf);
    if (n <= 0) break;
    kept.append(buf, static_cast<size_t>(n));
  }
  close(fds[0]);
  x11_end_client(manager);
  EXPECT_EQ(kept, "kept after the end\n");
}

// A message box's modal loop on a server: the key that answers it comes
// through X while the loop waits.
TEST_F(x11_smoke, AMessageBoxIsAnsweredFromTheServer) {
  // Static because the timer takes a callback without captures: the small lambda below can reach
  // this object, which in turn captures the fixture and the counter.
  static std::function<void()> tick;
  int ticks = 0;
  tick = [&] {
    Hwnd box = window_find(DIALOG_CLASS, "");
    if (!box) return;
    // Only ticks that find the box are counted, so it has been there for two timer periods before
    // Return is sent. Return answers the default button, OK.
    if (++ticks == 3) key(xwin(box), XK_Return, 0);
    // The way out if the key never arrives: the box then ends with IDCANCEL, and the test fails.
    if (ticks > 100) msg_post(box, WM_COMMAND, IDCANCEL, 0);  // never hang
  };
  // There is no window, so the timer's number is chosen by the system and the returned value is
  // needed to kill it.
  uint16_t timer = timer_set(0, 0, 50, [](Hwnd, uint32_t, uint16_t, uint32_t) { tick(); });
  EXPECT_EQ(message_box(0, "X11", "Smoke", MB_OKCANCEL | MB_ICONASTERISK), IDOK);
  timer_kill(0, timer);
  EXPECT_LT(ticks, 100);
}

// A server that goes away ends the program's wait instead of the process.
TEST(x11_server, LosingTheServerEndsTheWait) {
  std::string exe = find_xvfb();
  if (exe.empty()) GTEST_SKIP() << "no Xvfb";
  // A server of its own, since stopping the shared one would break the tests that follow.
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
  // Stopped while the window is open and the connection in use. Xlib's default on a lost
  // connection is to exit the process, so getting past this point is part of the test.
  server.stop();
  Msg m;
  bool stalled = false;
  // Limits the loop in case messages keep coming. The success expected is PlatformStall out of
  // msg_get, once nothing can arrive any more.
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
  // The masks say where each channel lies and how wide it is. In the 16-bit layout 0x804020 keeps
  // the top 5, 6 and 5 bits: 0x10 << 11, 0x10 << 5 and 4 give 0x8000 + 0x200 + 4 = 0x8204. In a
  // 10-bit channel 0xFF is shifted up to 0x3FC, with the low bits left zero.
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
  // Keysyms from 0x1000000 up are a Unicode code point plus that base, here U+0153. An answer of 0
  // means that the code page has no such character.
  EXPECT_EQ(x11_keysym_to_ansi(0x1000153), 0x9C);  // oe ligature, as Unicode
  EXPECT_EQ(x11_keysym_to_ansi(0x1000416), 0);     // Cyrillic: not in the code page
  EXPECT_EQ(x11_keysym_to_ansi(XK_Left), 0);
  EXPECT_EQ(x11_special_vk(XK_ISO_Left_Tab), VK_TAB);
  EXPECT_EQ(x11_special_vk(XK_F10), VK_F10);
  EXPECT_EQ(x11_special_vk(XK_KP_3), VK_NUMPAD0 + 3);
  EXPECT_EQ(x11_char_vk(XK_q), 'Q');
  EXPECT_EQ(x11_char_vk(XK_bracketleft), VK_OEM_4);
  // 0 again means no match: é has a character but no virtual key, which is why such a key arrives
  // as WM_CHAR alone.
  EXPECT_EQ(x11_char_vk(XK_eacute), 0);
}

TEST(x11_text, TheVirtualKeyComesFromAnyLevel) {
  // The levels are one key's keysyms, and the answer is the virtual key for the whole key. A digit
  // or letter on any level wins over punctuation: minus with 6 gives '6'. With punctuation only,
  // the first level decides, so semicolon with period gives VK_OEM_1. Where nothing fits the
  // answer is 0.
  struct Case {
    unsigned long levels[4];
    uint16_t want;
  } cases[] = {
      {{XK_parenleft, XK_5, NoSymbol, NoSymbol}, '5'},   // French "( 5"
      {{XK_minus, XK_6, NoSymbol, NoSymbol}, '6'},       // French "- 6": the digit wins
      {{XK_eacute, XK_2, NoSymbol, NoSymbol}, '2'},
      {{XK_ampersand, XK_1, NoSymbol, NoSymbol}, '1'},
      {{XK_a, XK_A, NoSymbol, NoSymbol}, 'A'},
      {{XK_e, XK_E, XK_EuroSign, NoSymbol}, 'E'},
      {{XK_semicolon, XK_period, NoSymbol, NoSymbol}, VK_OEM_1},
      {{XK_minus, XK_underscore, NoSymbol, NoSymbol}, VK_OEM_MINUS},
      {{XK_ssharp, XK_question, NoSymbol, NoSymbol}, 0},
      {{XK_dead_circumflex, XK_dead_diaeresis, NoSymbol, NoSymbol}, 0},
      {{XK_Cyrillic_ze, XK_Cyrillic_ZE, XK_p, XK_P}, 'P'},  // a second group
  };
  for (const Case& c : cases) EXPECT_EQ(x11_levels_vk(c.levels, 4), c.want) << std::hex << c.levels[0];
}

TEST(x11_select, TheEnvironmentPicksTheBackend) {
  // `forced` wins over the display: "headless" holds although ":0" is there, and "x11" is chosen
  // even without a display. An unknown name such as "gtk" is refused and does not fall back.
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
    // After a refusal `got` means nothing, so it is compared only when a choice was made.
    if (c.ok) {
      EXPECT_EQ(got, c.want) << (c.forced ? c.forced : "-") << " " << (c.display ? c.display : "-");
    }
  }
}

}  // namespace
#endif
