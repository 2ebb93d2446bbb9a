// The editor's frame on an X server of the test's own: the tool bar, the
// child area and the status bar reach the screen at their places.
#include <gtest/gtest.h>

#include "editor/zubedit.h"
#include "platform/gdi.h"
#include "platform/edit.h"
#include "platform/headless.h"
#include "platform/x11/x11.h"
#include "tests/editor/x11_editor_fixture.h"
#include "tests/gui/xvfb.h"

#include <functional>
#include <memory>
#include <thread>

#ifdef ZUB_HAVE_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include "platform/x11/x11_backend.h"

namespace {

class x11_editor : public X11EditorTest {
 protected:
  // The server's pixel, as 0xRRGGBB.
  uint32_t pixel(::Window w, int x, int y) {
    XImage* img = XGetImage(dpy_, w, x, y, 1, 1, AllPlanes, ZPixmap);
    if (!img) return 0xFF000000;
    unsigned long p = XGetPixel(img, 0, 0);
    auto channel = [&](unsigned long mask) {
      int shift = 0;
      while (mask && !(mask & 1)) mask >>= 1, ++shift;
      return static_cast<uint32_t>(((p >> shift) & mask) * 255 / (mask ? mask : 1));
    };
    uint32_t rgb = channel(img->red_mask) << 16 | channel(img->green_mask) << 8 | channel(img->blue_mask);
    XDestroyImage(img);
    return rgb;
  }
};

TEST_F(x11_editor, BarsAndMenuBarAtTheirPlaces) {
  app_ = std::make_unique<ed::CZubEditApp>();
  ed::zubedit_add_resources();
  ASSERT_TRUE(app_->InitInstance());
  plat::Hwnd frame = app_->m_pMainWnd->m_hWnd;
  ::Window w = plat::x11_window_of(plat::window_backend(), frame);
  ASSERT_NE(w, 0u);
  auto* main = app_->MainFrame();
  plat::Rect fr = plat::window_get_rect(frame);
  auto at = [&](plat::Hwnd h, int x, int y) {
    plat::Point p = plat::window_client_to_screen(h, {x, y});
    return std::make_pair(p.x - fr.left, p.y - fr.top);
  };
  // The status bar's face, the edit's white, the tool bar's face.
  auto [sx, sy] = at(main->statusBar.m_hWnd, 2, 2);
  auto [ex, ey] = at(app_->MainFrame()->GetActiveView()->m_hWnd, 40, 40);
  auto [tx, ty] = at(main->toolBar.m_hWnd, 2, 2);
  EXPECT_TRUE(pump_until([&] { return pixel(w, ex, ey) == 0xFFFFFFu && pixel(w, sx, sy) == 0xC0C0C0u; }));
  EXPECT_EQ(pixel(w, tx + 300, ty + 2), 0xC0C0C0u);
  // The menu bar, white past its last title, just above the tool bar.
  plat::Point menu = plat::window_client_to_screen(frame, {0, 0});
  EXPECT_EQ(pixel(w, menu.x - fr.left + 600, menu.y - fr.top - 4), 0xFFFFFFu);
  EXPECT_EQ(ty, menu.y - fr.top + 2);
}

TEST_F(x11_editor, ThreeCascadedDocumentWindowsAndTheActiveCaptionsColour) {
  app_ = std::make_unique<ed::CZubEditApp>();
  ed::zubedit_add_resources();
  ASSERT_TRUE(app_->InitInstance());
  app_->OnFileNew();
  app_->OnFileNew();
  app_->RouteCommand(ed::ID_WINDOW_CASCADE);
  plat::Hwnd frame = app_->m_pMainWnd->m_hWnd;
  ::Window w = plat::x11_window_of(plat::window_backend(), frame);
  ASSERT_NE(w, 0u);
  plat::Rect fr = plat::window_get_rect(frame);
  std::vector<ed::CMDIChildWnd*> back_first = app_->m_pMainWnd->Area().Children();
  ASSERT_EQ(back_first.size(), 3u);
  // A point of each caption that the windows in front leave uncovered,
  // right of the system box.
  auto caption = [&](ed::CMDIChildWnd* c) {
    plat::Rect r = plat::window_get_rect(c->m_hWnd);
    return std::make_pair(r.left - fr.left + 30, r.top - fr.top + 6);
  };
  uint32_t active = plat::pixel_from_color(plat::gdi_sys_color(plat::COLOR_ACTIVECAPTION));
  uint32_t inactive = plat::pixel_from_color(plat::gdi_sys_color(plat::COLOR_INACTIVECAPTION));
  ASSERT_NE(active, inactive);
  auto shows = [&](ed::CMDIChildWnd* c, uint32_t colour) {
    auto [x, y] = caption(c);
    return pixel(w, x, y) == colour;
  };
  EXPECT_TRUE(pump_until([&] {
    return shows(back_first[2], active) && shows(back_first[1], inactive) && shows(back_first[0], inactive);
  }));
  // The back one activated: the colours follow.
  app_->m_pMainWnd->ActivateChild(back_first[0]);
  EXPECT_TRUE(pump_until([&] { return shows(back_first[0], active) && shows(back_first[1], inactive); }));
}

// On a French keyboard the key of "( 5" types '(' and is VK '5': with
// Ctrl it is the accelerator of the parenthesis block.
TEST_F(x11_editor, CtrlOnTheFrenchParenFiveKeyInsertsTheBlock) {
  app_ = std::make_unique<ed::CZubEditApp>();
  ed::zubedit_add_resources();
  ASSERT_TRUE(app_->InitInstance());
  plat::Hwnd frame = app_->m_pMainWnd->m_hWnd;
  plat::Hwnd view = app_->MainFrame()->GetActiveView()->m_hWnd;
  ::Window w = plat::x11_window_of(plat::window_backend(), frame);
  ASSERT_NE(w, 0u);
  plat::window_set_focus(view);
  int min_code, max_code;
  XDisplayKeycodes(dpy_, &min_code, &max_code);
  KeySym syms[2] = {XK_parenleft, XK_5};
  XChangeKeyboardMapping(dpy_, max_code, 2, syms, 1);
  XSync(dpy_, False);
  pump_until([] { return false; });  // the backend learns the new map
  unsigned long time = 1000;
  auto press = [&](unsigned state) {
    XEvent ev{};
    ev.xkey.keycode = static_cast<unsigned>(max_code);
    ev.xkey.state = state;
    ev.xkey.same_screen = True;
    ev.xany.window = w;
    ev.xany.display = dpy_;
    for (int type : {KeyPress, KeyRelease}) {
      ev.xkey.type = type;
      ev.xkey.time = ++time;
      XSendEvent(dpy_, w, False, type == KeyPress ? KeyPressMask : KeyReleaseMask, &ev);
    }
    XFlush(dpy_);
  };
  press(0);
  EXPECT_TRUE(pump_until([&] { return plat::edit_text(view) == "("; })) << plat::edit_text(view);
  press(ControlMask);
  EXPECT_TRUE(pump_until([&] { return plat::edit_text(view) == "((\r\n ) "; })) << plat::edit_text(view);
}

}  // namespace
#endif
