// What the drawn frame does with the mouse and the system commands: the
// caption drags the window, a thick border sizes it, the caption boxes act
// on release, the system box and the menu bar open their menus. The move
// and size loops move the window itself (no outline), and hold the capture
// only for as long as they run, whatever way they end.
#include <algorithm>

#include "platform/controls/style.h"
#include "platform/menus/menus.h"
#include "platform/window/internal.h"

namespace plat {
namespace win {
namespace {

// How far an arrow key moves or sizes a window in a keyboard loop.
constexpr int kKeyStep = 8;

struct PressedBox {
  Hwnd h = 0;
  int hit = 0;
};
PressedBox& pressed() {
  static PressedBox p;
  return p;
}

class CaptureScope {
 public:
  explicit CaptureScope(Hwnd h) { window_set_capture(h); }
  ~CaptureScope() { window_release_capture(); }
  CaptureScope(const CaptureScope&) = delete;
  CaptureScope& operator=(const CaptureScope&) = delete;
};

// A caption box shown pressed while the scope says so.
class PressedScope {
 public:
  PressedScope(Hwnd h, int hit) : h_(h) { set(hit); }
  ~PressedScope() { set(0); }
  PressedScope(const PressedScope&) = delete;
  PressedScope& operator=(const PressedScope&) = delete;
  void set(int hit) {
    pressed() = hit ? PressedBox{h_, hit} : PressedBox{};
    if (WindowRec* w = get(h_)) invalidate_frame(w);
  }

 private:
  Hwnd h_;
};

Point lparam_point(LParam lp) { return {lparam_x(lp), lparam_y(lp)}; }

Rect caption_on_screen(const WindowRec* w) {
  Point o = frame_origin_on_screen(w);
  int b = frame_border(w->style, w->exstyle);
  return {o.x + b, o.y + b, o.x + w->rect.width() - b, o.y + b + frame_caption(w->style)};
}

Point arrow_step(uint16_t vk) {
  switch (vk) {
    case VK_LEFT: return {-kKeyStep, 0};
    case VK_RIGHT: return {kKeyStep, 0};
    case VK_UP: return {0, -kKeyStep};
    case VK_DOWN: return {0, kKeyStep};
    default: return {0, 0};
  }
}

enum class Drag { going, done, cancelled };

// Follows the pointer until the button comes up (or, from the keyboard,
// Enter or a press), Escape cancelling; arrows step the pointer. Every
// other message is dispatched as usual.
template <class Follow>
Drag drag(Hwnd h, Point start, Follow follow) {
  CaptureScope capture(h);
  Point at = start;
  for (;;) {
    if (!get(h)) return Drag::cancelled;
    Msg m;
    if (!msg_get(&m)) {
      msg_post_quit(static_cast<int>(m.wparam));
      return Drag::cancelled;
    }
    switch (m.message) {
      case WM_MOUSEMOVE:
      case WM_NCMOUSEMOVE:
        follow(at = m.pt);
        break;
      case WM_LBUTTONUP:
      case WM_NCLBUTTONUP:
        follow(at = m.pt);
        return Drag::done;
      case WM_LBUTTONDOWN:
      case WM_NCLBUTTONDOWN:
      case WM_RBUTTONDOWN:
      case WM_NCRBUTTONDOWN:
        return Drag::done;
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN: {
        uint16_t vk = static_cast<uint16_t>(m.wparam & 0xFF);
        if (vk == VK_ESCAPE) return Drag::cancelled;
        if (vk == VK_RETURN) return Drag::done;
        Point d = arrow_step(vk);
        if (d.x || d.y) follow(at = Point{at.x + d.x, at.y + d.y});
        break;
      }
      default:
        // The loop's own keys and clicks go nowhere else.
        if (!(m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) &&
            !(m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) &&
            !(m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCMBUTTONDBLCLK))
          msg_dispatch(m);
    }
  }
}

constexpr unsigned kMoveFlags = SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE;

void move_loop(Hwnd h, Point start) {
  Rect f0 = get(h)->rect;
  Drag how = drag(h, start, [&](Point p) {
    window_set_pos(h, 0, f0.left + p.x - start.x, f0.top + p.y - start.y, 0, 0, kMoveFlags);
  });
  if (how == Drag::cancelled && get(h)) window_set_pos(h, 0, f0.left, f0.top, 0, 0, kMoveFlags);
}

// The edges an SC_SIZE drags, by its low four bits (0: from the keyboard,
// which drags the bottom right corner).
struct Edges {
  bool left, top, right, bottom;
};
Edges edges_of(unsigned code) {
  static const Edges table[] = {
      {false, false, true, true},  // keyboard
      {true, false, false, false},  {false, false, true, false}, {false, true, false, false},
      {true, true, false, false},   {false, true, true, false},  {false, false, false, true},
      {true, false, false, true},   {false, false, true, true},
  };
  return table[code <= WMSZ_BOTTOMRIGHT ? code : 0];
}

void size_loop(Hwnd h, unsigned code, Point start) {
  MinMaxInfo mmi;
  send_minmax(get(h), &mmi);
  WindowRec* w = get(h);
  if (!w) return;
  Rect f0 = w->rect;
  int min_w = mmi.min_track_size.x, max_w = std::max(min_w, mmi.max_track_size.x);
  int min_h = mmi.min_track_size.y, max_h = std::max(min_h, mmi.max_track_size.y);
  Edges e = edges_of(code);
  auto place = [&](Point p) {
    int dx = p.x - start.x, dy = p.y - start.y;
    Rect r = f0;
    if (e.left) r.left = f0.right - std::clamp(f0.width() - dx, min_w, max_w);
    if (e.right) r.right = f0.left + std::clamp(f0.width() + dx, min_w, max_w);
    if (e.top) r.top = f0.bottom - std::clamp(f0.height() - dy, min_h, max_h);
    if (e.bottom) r.bottom = f0.top + std::clamp(f0.height() + dy, min_h, max_h);
    window_set_pos(h, 0, r.left, r.top, r.width(), r.height(), SWP_NOZORDER | SWP_NOACTIVATE);
  };
  if (drag(h, start, place) == Drag::cancelled && get(h))
    window_set_pos(h, 0, f0.left, f0.top, f0.width(), f0.height(), SWP_NOZORDER | SWP_NOACTIVATE);
}

// A caption box: pressed while the pointer is on it, acting on a release there.
void box_loop(WindowRec* w, int hit, Point start) {
  Hwnd h = w->self;
  CaptionLayout l = style_caption_layout(caption_on_screen(w), w->style);
  Rect box = hit == HTMINBUTTON ? l.minimize : l.maximize;
  bool inside = true;
  {
    PressedScope shown(h, hit);
    Drag how = drag(h, start, [&](Point p) {
      bool in = box.contains(p);
      if (in != inside) shown.set(in ? hit : 0);
      inside = in;
    });
    if (how == Drag::cancelled) inside = false;
  }
  if (!inside || !(w = get(h))) return;
  uint16_t cmd = hit == HTMINBUTTON ? SC_MINIMIZE : w->zoomed ? SC_RESTORE : SC_MAXIMIZE;
  msg_send(h, WM_SYSCOMMAND, cmd, 0);
}

bool is_border(int hit) { return hit >= HTLEFT && hit <= HTBOTTOMRIGHT; }

}  // namespace

int frame_pressed_box(Hwnd h) { return pressed().h == h ? pressed().hit : 0; }

LResult frame_nc_button_down(WindowRec* w, WParam wp, LParam lp) {
  Hwnd h = w->self;
  int hit = static_cast<int16_t>(wp);
  switch (hit) {
    case HTCAPTION:
      msg_send(h, WM_SYSCOMMAND, WParam{SC_MOVE} | HTCAPTION, lp);
      break;
    case HTSYSMENU:
      menus::track_system(h, true);
      break;
    case HTMENU:
      menus::track_bar(h, lparam_point(lp));
      break;
    case HTMINBUTTON:
    case HTMAXBUTTON:
      box_loop(w, hit, lparam_point(lp));
      break;
    default:
      if (is_border(hit) && (w->style & WS_THICKFRAME))
        msg_send(h, WM_SYSCOMMAND, SC_SIZE + static_cast<WParam>(hit - HTLEFT + 1), lp);
  }
  return 0;
}

LResult frame_nc_double_click(WindowRec* w, WParam wp, LParam lp) {
  int hit = static_cast<int16_t>(wp);
  if (hit == HTMENU) return frame_nc_button_down(w, wp, lp);  // a second click is a click
  if (hit == HTSYSMENU) {
    msg_send(w->self, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (hit == HTCAPTION && (w->style & WS_MAXIMIZEBOX)) {
    msg_send(w->self, WM_SYSCOMMAND, w->zoomed ? SC_RESTORE : SC_MAXIMIZE, 0);
  }
  return 0;
}

LResult frame_syscommand(WindowRec* w, WParam wp, LParam lp) {
  Hwnd h = w->self;
  unsigned code = wp & 0x000F;
  switch (wp & 0xFFF0) {
    case SC_CLOSE:
      return close_allowed(w) ? msg_send(h, WM_CLOSE, 0, 0) : 0;
    case SC_MINIMIZE:
      window_show(h, SW_MINIMIZE);
      return 0;
    case SC_MAXIMIZE:
      window_show(h, SW_SHOWMAXIMIZED);
      return 0;
    case SC_RESTORE:
      window_show(h, SW_RESTORE);
      return 0;
    case SC_MOVE:
      if (!w->zoomed) move_loop(h, code ? lparam_point(lp) : cursor_pos());
      return 0;
    case SC_SIZE:
      if ((w->style & WS_THICKFRAME) && !w->zoomed) size_loop(h, code, code ? lparam_point(lp) : cursor_pos());
      return 0;
    case SC_KEYMENU:
      if (!(w->style & WS_DISABLED)) menus::track_keyboard(top_of(w)->self, static_cast<uint8_t>(lp));
      return 0;
    default:
      return 0;
  }
}

}  // namespace win
}  // namespace plat
