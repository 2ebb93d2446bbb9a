// What a window does with a message its procedure leaves alone.
#include <algorithm>
#include <cstring>

#include "platform/controls/internal.h"
#include "platform/controls/style.h"
#include "platform/gdi.h"
#include "platform/window/internal.h"

namespace plat {
namespace win {

// Answers messages for a window by way of window_def_proc, which looks up the record, offers the
// message to the scroll bars and then switches to a helper. Text lives in w->text, filled at
// WM_NCCREATE and WM_SETTEXT and copied out by WM_GETTEXT. Mouse questions go up first: cursor and
// activation are put to the parent before the window decides. The system keys handled here become
// WM_SYSCOMMAND on the top-level window, whose default handling is frame_syscommand. Messages not
// listed answer 0.
static LResult on_nccreate(WindowRec* w, LParam lp) {
  const auto* cs = reinterpret_cast<const CreateStruct*>(lp);
  if (cs && cs->name) w->text = cs->name;
  return 1;
}

static LResult on_erase(WindowRec* w, WParam dc) {
  uint32_t brush = w->cls->wc.background;
  if (!brush) return 0;
  gdi_fill_rect(dc, Rect{0, 0, w->client.width(), w->client.height()}, brush);
  return 1;
}

static LResult on_paint(Hwnd h) {
  PaintStruct ps;
  paint_begin(h, &ps);
  paint_end(h, &ps);
  return 0;
}

static LResult on_settext(WindowRec* w, LParam lp) {
  const char* text = reinterpret_cast<const char*>(lp);
  w->text = text ? text : "";
  if (w->fb) backend().surface_set_title(w->self, w->text);
  if (frame_caption(w->style)) invalidate_frame(w);
  return 1;
}

static LResult on_gettext(WindowRec* w, WParam size, LParam lp) {
  char* buf = reinterpret_cast<char*>(lp);
  if (!buf || size == 0) return 0;
  // One byte is kept for the NUL: "Hello" with size 4 copies 3 bytes, "Hel", and returns 3. Size 0
  // was turned away above because size - 1 would wrap.
  size_t n = std::min<size_t>(w->text.size(), size - 1);
  std::memcpy(buf, w->text.data(), n);
  buf[n] = '\0';
  return static_cast<LResult>(n);
}

// Works from the outside in, for points that on_hittest found in the frame but not in the client
// area; each test relies on the ones before it having returned. With a thick frame of width 4 on a
// window from 0 to 100, x = 2 and y = 1 is HTTOPLEFT, while x = 2 and y = 50 is HTLEFT.
static int hit_frame(const WindowRec* w, Point p) {
  Rect f = w->rect;  // in the same coordinates as p
  int b = frame_border(w->style, w->exstyle);
  if (w->style & WS_THICKFRAME) {
    bool left = p.x < f.left + b, right = p.x >= f.right - b;
    bool top = p.y < f.top + b, bottom = p.y >= f.bottom - b;
    if (top) return left ? HTTOPLEFT : right ? HTTOPRIGHT : HTTOP;
    if (bottom) return left ? HTBOTTOMLEFT : right ? HTBOTTOMRIGHT : HTBOTTOM;
    if (left) return HTLEFT;
    if (right) return HTRIGHT;
  } else if (p.x < f.left + b || p.x >= f.right - b || p.y < f.top + b || p.y >= f.bottom - b) {
    return HTBORDER;
  }
  int cap = frame_caption(w->style);
  if (cap && p.y < f.top + b + cap) {
    // The boxes where the caption draws them.
    CaptionLayout l = style_caption_layout(Rect{f.left + b, f.top + b, f.right - b, f.top + b + cap}, w->style);
    if (l.system.contains(p)) return HTSYSMENU;
    if (l.maximize.contains(p)) return HTMAXBUTTON;
    if (l.minimize.contains(p)) return HTMINBUTTON;
    return HTCAPTION;
  }
  if (has_menu_bar(w) && p.y < w->client.top) return HTMENU;
  // With both bars present, the corner where they meet counts as HTVSCROLL, as this test comes
  // first.
  if ((w->style & WS_VSCROLL) && p.x >= w->client.right) return HTVSCROLL;
  if ((w->style & WS_HSCROLL) && p.y >= w->client.bottom) return HTHSCROLL;
  return HTBORDER;
}

static LResult on_hittest(WindowRec* w, LParam lp) {
  Point screen{lparam_x(lp), lparam_y(lp)};
  Rect frame = window_get_rect(w->self);
  if (!frame.contains(screen)) return HTNOWHERE;
  // Compare in the coordinates the window's rectangles are kept in.
  Point o = frame_origin_on_screen(w);
  // With the frame's corner at 300,200 on the screen and rect starting at 10,20, the screen point
  // 305,210 becomes 15,30.
  Point p{screen.x - o.x + w->rect.left, screen.y - o.y + w->rect.top};
  if (w->client.contains(p)) return HTCLIENT;
  return hit_frame(w, p);
}

static int cursor_for_hit(int hit) {
  switch (hit) {
    case HTLEFT:
    case HTRIGHT:
      return IDC_SIZEWE;
    case HTTOP:
    case HTBOTTOM:
      return IDC_SIZENS;
    case HTTOPLEFT:
    case HTBOTTOMRIGHT:
      return IDC_SIZENWSE;
    case HTTOPRIGHT:
    case HTBOTTOMLEFT:
      return IDC_SIZENESW;
    default:
      return IDC_ARROW;
  }
}

static LResult on_setcursor(WindowRec* w, WParam wp, LParam lp) {
  if (w->parent && msg_send(w->parent, WM_SETCURSOR, wp, lp)) return 1;
  // HTERROR is negative, so the low word is sign-extended; 0xFFFE has to come out as -2 to match
  // below.
  int hit = static_cast<int16_t>(lparam_lo(lp));
  if (hit == HTCLIENT) {
    if (!w->cls->wc.cursor) return 0;
    cursor_set(w->cls->wc.cursor);
    return 1;
  }
  if (hit == HTERROR || hit == HTNOWHERE) return 0;
  cursor_set(cursor_load(0, cursor_for_hit(hit)));
  return 1;
}

// A parent's non-zero answer is final. If the parent also leaves the message alone, the question
// climbs on to the top-level window, which answers MA_ACTIVATE.
static LResult on_mouseactivate(WindowRec* w, WParam wp, LParam lp) {
  if (w->parent) {
    LResult r = msg_send(w->parent, WM_MOUSEACTIVATE, wp, lp);
    if (r) return r;
  }
  return MA_ACTIVATE;
}

static LResult on_syskeydown(WindowRec* w, WParam wp, LParam lp) {
  // Auto-repeats are dropped, so a held key gives one command. Close is posted rather than sent,
  // which lets this key message finish before the window may be destroyed.
  if (lp & KEY_PREVIOUS_DOWN) return 0;
  WindowRec* top = top_of(w);
  // Alt+F4 is the system menu's Close; F10 enters the menu bar.
  if (wp == VK_F4 && (lp & KEY_CONTEXT_ALT)) msg_post(top->self, WM_SYSCOMMAND, SC_CLOSE, 0);
  if (wp == VK_F10) msg_send(top->self, WM_SYSCOMMAND, SC_KEYMENU, 0);
  return 0;
}

// Alt pressed and released alone enters the menu bar.
static LResult on_syskeyup(WindowRec* w, WParam wp) {
  State& s = state();
  if (wp != VK_MENU || !s.menu_key_tap) return 0;
  s.menu_key_tap = false;
  msg_send(top_of(w)->self, WM_SYSCOMMAND, SC_KEYMENU, 0);
  return 0;
}

// Alt+letter opens the bar's popup of that mnemonic, Alt+Space the system menu.
static LResult on_syschar(WindowRec* w, WParam wp, LParam lp) {
  if (lp & KEY_CONTEXT_ALT) msg_send(top_of(w)->self, WM_SYSCOMMAND, SC_KEYMENU, static_cast<LParam>(wp & 0xFF));
  return 0;
}

}  // namespace win

using namespace win;

LResult window_def_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  WindowRec* w = get(h);
  if (!w) return 0;
  if (ctl::scroll_window_message(h, msg, wp, lp)) return 0;  // a press on the window's own bars
  switch (msg) {
    case WM_NCCREATE:
      return on_nccreate(w, lp);
    case WM_NCPAINT:
      nonclient_paint(w);
      return 0;
    case WM_NCACTIVATE:
      w->active_caption = wp != 0;
      invalidate_frame(w);
      return 1;
    case WM_NCHITTEST:
      return on_hittest(w, lp);
    case WM_ERASEBKGND:
      return on_erase(w, wp);
    case WM_PAINT:
      return on_paint(h);
    case WM_SETTEXT:
      return on_settext(w, lp);
    case WM_GETTEXT:
      return on_gettext(w, wp, lp);
    case WM_GETTEXTLENGTH:
      return static_cast<LResult>(w->text.size());
    case WM_ACTIVATE:
      // activate_window has recorded the active window before it sends this, so taking the focus
      // here does not start a second activation. A minimised window gets no focus.
      if ((wp & 0xFFFF) != WA_INACTIVE && !w->iconic) window_set_focus(h);
      return 0;
    case WM_SETCURSOR:
      return on_setcursor(w, wp, lp);
    case WM_MOUSEACTIVATE:
      return on_mouseactivate(w, wp, lp);
    case WM_CLOSE:
      window_destroy(h);
      return 0;
    case WM_SYSCOMMAND:
      return frame_syscommand(w, wp, lp);
    case WM_NCLBUTTONDOWN:
      return frame_nc_button_down(w, wp, lp);
    case WM_NCLBUTTONDBLCLK:
      return frame_nc_double_click(w, wp, lp);
    case WM_SYSKEYDOWN:
      return on_syskeydown(w, wp, lp);
    case WM_SYSKEYUP:
      return on_syskeyup(w, wp);
    case WM_SYSCHAR:
      return on_syschar(w, wp, lp);
    case WM_QUERYENDSESSION:
    case WM_QUERYOPEN:
      // These ask for consent; 0 would refuse to end the session or to open the icon.
      return 1;
    default:
      return 0;
  }
}

}  // namespace plat
