// The "LISTBOX" class: a column of text lines with one selected at most. A
// press selects the line under it at once, a drag moves the selection (and
// scrolls at the edges), a double click is LBN_DBLCLK; the keys move the
// selection and a letter finds the next line starting with it. The
// vertical bar is the window's own scroll bar.
#include <algorithm>
#include <cctype>
#include <map>
#include <memory>

#include "platform/controls/internal.h"
#include "platform/controls/style.h"

namespace plat {
namespace ctl {
namespace {

// Keeps one record per list box window and turns window messages into changes of it. listbox_proc
// hands LB_ messages to contents and input to the on_ functions; both work through select and
// set_top, which clamp their argument, move the bar and redraw through refresh. user_select adds
// the notification to the parent, so changes made by a program's own messages are not reported
// back to it. The parent may destroy the window while it handles a message, and the record goes
// with it at WM_NCDESTROY. The selection and the top line are indices into items, so inserting and
// removing must adjust them.
struct ListBox {
  std::vector<std::string> items;
  int sel = -1;
  int top = 0;
  bool tracking = false;  // a press is being followed
  bool redraw = true;     // WM_SETREDRAW
  bool bar = false;       // created with a vertical bar (shown only when needed)
};

std::map<Hwnd, std::unique_ptr<ListBox>>& lists() {
  static std::map<Hwnd, std::unique_ptr<ListBox>> m;
  return m;
}

// Null before WM_CREATE and after WM_NCDESTROY. listbox_proc filters on that, so set_top, select
// and others use the result untested and must be called only while the record exists.
ListBox* list(Hwnd h) {
  auto it = lists().find(h);
  return it == lists().end() ? nullptr : it->second.get();
}

int count(const ListBox& lb) { return static_cast<int>(lb.items.size()); }
bool valid(const ListBox& lb, int i) { return i >= 0 && i < count(lb); }
bool notifying(Hwnd h) { return (control_style(h) & LBS_NOTIFY) != 0; }

// Indices travel as 16-bit words; -1 is "none" or "the end".
int index_of(WParam wp) { return static_cast<int16_t>(wp & 0xFFFF); }

// Measured with the control's own font. The fallback of 16 keeps the result above zero, which
// callers rely on when they divide by it.
int item_height(Hwnd h) {
  ControlDc dc(h);
  TextMetrics tm;
  if (!dc.dc() || !gdi_text_metrics(dc.dc(), &tm) || tm.height <= 0) return 16;
  return tm.height;
}

// Whole lines only: a client height of 50 with 16-pixel lines gives 3. At least 1, even in a
// window shorter than a line, so that scrolling can still reach each line.
int visible_lines(Hwnd h) { return std::max(1, window_get_client_rect(h).height() / item_height(h)); }

int lower_compare(const std::string& a, const std::string& b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    // The casts matter: tolower is undefined for negative values, which accented letters would
    // give where char is signed.
    int x = std::tolower(static_cast<unsigned char>(a[i])), y = std::tolower(static_cast<unsigned char>(b[i]));
    if (x != y) return x - y;
  }
  // Equal over the shared length, so the shorter text comes first: "ab" sorts before "abc".
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool starts_with(const std::string& s, const std::string& prefix) {
  // An empty prefix matches any line.
  return s.size() >= prefix.size() && lower_compare(s.substr(0, prefix.size()), prefix) == 0;
}

// ---- Drawing.

void paint(Hwnd h, uint32_t dc) {
  ListBox* lb = list(h);
  if (!lb) return;
  FontScope font(dc, h);
  Rect r = window_get_client_rect(h);
  uint32_t brush = control_color(h, dc, CTLCOLOR_LISTBOX);
  if (!(lb = list(h))) return;  // the parent destroyed it while choosing the colours
  // After control_color, so that grey wins over a text colour the parent chose.
  if (!window_is_enabled(h)) gdi_set_text_color(dc, gdi_sys_color(COLOR_GRAYTEXT));
  int ih = item_height(h);
  bool tabs = (control_style(h) & LBS_USETABSTOPS) != 0;
  int y = 0;
  // Testing the line's top against the bottom edge also draws a last line that is only partly
  // visible.
  for (int i = lb->top; i < count(*lb) && y < r.bottom; ++i, y += ih) {
    Rect line{0, y, r.right, y + ih};
    style_list_line(dc, line, lb->items[static_cast<size_t>(i)], i == lb->sel, tabs, brush);
    if (i == lb->sel && window_get_focus() == h) style_focus(dc, line);
  }
  // WM_ERASEBKGND paints nothing, so the area below the last line has to be filled here.
  if (y < r.bottom) gdi_fill_rect(dc, Rect{0, y, r.right, r.bottom}, brush);
}

void refresh(Hwnd h) {
  ListBox* lb = list(h);
  // Only the drawing is skipped; the caller's change to the record stands and shows at the next
  // paint.
  if (!lb || !lb->redraw || (control_style(h) & LBS_NOREDRAW) || !window_is_visible(h)) return;
  ControlDc dc(h);
  if (dc.dc()) paint(h, dc.dc());
}

// The bar follows the lines: a range of the lines that do not fit.
void update_bar(Hwnd h) {
  ListBox* lb = list(h);
  uint32_t style = control_style(h);
  if (!lb || !lb->bar) return;
  // The range is exactly the values top can take: with 10 lines and room for 4 it is 0 to 6.
  int extra = count(*lb) - visible_lines(h);
  // With nothing to scroll, the bar stays as a disabled one under LBS_DISABLENOSCROLL; otherwise
  // the empty range makes scroll_set_range hide it.
  if (extra > 0)
    scroll_set_state_shown(h, SB_VERT, 0, extra, lb->top, false);
  else if (style & LBS_DISABLENOSCROLL)
    scroll_set_state_shown(h, SB_VERT, 0, 0, 0, true);
  else
    scroll_set_range(h, SB_VERT, 0, 0, true);
}

void set_top(Hwnd h, int top) {
  ListBox* lb = list(h);
  // The last page stays full where there are lines enough, so callers may pass values beyond
  // either end.
  int most = std::max(0, count(*lb) - visible_lines(h));
  top = std::clamp(top, 0, most);
  if (top == lb->top) return;
  lb->top = top;
  scroll_set_pos(h, SB_VERT, top, true);
  refresh(h);
}

void show_line(Hwnd h, int i) {
  ListBox* lb = list(h);
  if (!valid(*lb, i)) return;
  int n = visible_lines(h);
  if (i < lb->top) set_top(h, i);
  else if (i >= lb->top + n) set_top(h, i - n + 1);
}

// Selects line i (-1: none); answers whether the selection changed.
bool select(Hwnd h, int i) {
  ListBox* lb = list(h);
  // An index out of range clears the selection.
  if (!valid(*lb, i)) i = -1;
  if (lb->sel == i) return false;
  lb->sel = i;
  show_line(h, i);
  // set_top draws only when the top line changes; this covers a selection that moved within view.
  refresh(h);
  return true;
}

// A change the user made: shown, and told to the parent.
void user_select(Hwnd h, int i) {
  if (select(h, i) && notifying(h)) control_notify(h, LBN_SELCHANGE);
}

// ---- Contents.

LResult insert(Hwnd h, int at, const char* text) {
  ListBox* lb = list(h);
  if (at == -1) at = count(*lb);
  // An index equal to the count is allowed and appends.
  if (at < 0 || at > count(*lb)) return LB_ERR;
  lb->items.insert(lb->items.begin() + at, text ? text : "");
  if (lb->sel >= at) ++lb->sel;
  update_bar(h);
  refresh(h);
  return at;
}

LResult add(Hwnd h, const char* text) {
  ListBox* lb = list(h);
  if (!(control_style(h) & LBS_SORT)) return insert(h, -1, text);
  std::string s = text ? text : "";
  // Expects the lines to be in this order already. A text equal to existing ones goes after them.
  auto it = std::upper_bound(lb->items.begin(), lb->items.end(), s,
                             [](const std::string& a, const std::string& b) { return lower_compare(a, b) < 0; });
  return insert(h, static_cast<int>(it - lb->items.begin()), text);
}

LResult remove(Hwnd h, int i) {
  ListBox* lb = list(h);
  if (!valid(*lb, i)) return LB_ERR;
  lb->items.erase(lb->items.begin() + i);
  if (lb->sel == i) lb->sel = -1;
  else if (lb->sel > i) --lb->sel;
  // Fewer lines lower the highest top: with 4 visible and top at 6, going from 10 lines to 9
  // brings it to 5. This comes before update_bar, which passes top on to the bar.
  lb->top = std::clamp(lb->top, 0, std::max(0, count(*lb) - visible_lines(h)));
  update_bar(h);
  refresh(h);
  return count(*lb);
}

LResult reset(Hwnd h) {
  ListBox* lb = list(h);
  lb->items.clear();
  lb->sel = -1;
  lb->top = 0;
  update_bar(h);
  refresh(h);
  return 0;
}

// The first line after `start` (wrapping; -1 from the top) whose text
// begins with prefix.
int find(const ListBox& lb, int start, const std::string& prefix) {
  int n = count(lb);
  if (n == 0) return static_cast<int>(LB_ERR);
  int from = (start < -1 || start >= n) ? -1 : start;
  // Runs to n inclusive, so the starting line itself is tried last: from 2 among 4 lines the order
  // is 3, 0, 1, 2.
  for (int k = 1; k <= n; ++k) {
    int i = (from + k) % n;
    if (starts_with(lb.items[static_cast<size_t>(i)], prefix)) return i;
  }
  return static_cast<int>(LB_ERR);
}

LResult get_text(const ListBox& lb, int i, LParam lp) {
  if (!valid(lb, i)) return LB_ERR;
  const std::string& s = lb.items[static_cast<size_t>(i)];
  // Without a buffer only the length is answered, which is how LB_GETTEXTLEN uses it. The length
  // leaves out the terminating NUL, so a buffer needs one byte more.
  if (char* buf = reinterpret_cast<char*>(lp)) {
    std::copy(s.begin(), s.end(), buf);
    buf[s.size()] = '\0';
  }
  return static_cast<LResult>(s.size());
}

// ---- Input.

int line_at(Hwnd h, int y) {
  ListBox* lb = list(h);
  // Division rounds toward zero, so -5 / 16 would give the top line instead of the one above it.
  if (y < 0) return lb->top - 1;
  return lb->top + y / item_height(h);
}

LResult on_press(Hwnd h, uint32_t msg, LParam lp) {
  if (window_get_focus() != h) window_set_focus(h);
  // Looked up after the focus change, whose handlers may destroy the window.
  ListBox* lb = list(h);
  if (!lb) return 0;
  int i = line_at(h, lparam_y(lp));
  if (valid(*lb, i)) user_select(h, i);
  // The same holds after LBN_SELCHANGE: the record is fetched again before it is used.
  if (!window_is(h) || !(lb = list(h))) return 0;
  if (msg == WM_LBUTTONDBLCLK) {
    if (notifying(h)) control_notify(h, LBN_DBLCLK);
    return 0;
  }
  // A press replayed after its button went up selects and no more.
  if (key_async_state(VK_LBUTTON) >= 0) return 0;
  lb->tracking = true;
  // With the capture, moves outside the window still arrive, and on_drag can scroll on them.
  window_set_capture(h);
  return 0;
}

LResult on_drag(Hwnd h, LParam lp) {
  ListBox* lb = list(h);
  if (!lb || !lb->tracking) return 0;
  int y = lparam_y(lp);
  int n = visible_lines(h);
  int i = line_at(h, y);
  if (y < 0 && lb->top > 0) set_top(h, lb->top - 1);
  if (i >= lb->top + n && lb->top + n < count(*lb)) set_top(h, lb->top + 1);
  i = std::clamp(i, lb->top, std::min(count(*lb), lb->top + n) - 1);
  if (valid(*lb, i)) user_select(h, i);
  return 0;
}

LResult on_release(Hwnd h) {
  ListBox* lb = list(h);
  if (!lb || !lb->tracking) return 0;
  lb->tracking = false;
  if (window_get_capture() == h) window_release_capture();
  return 0;
}

LResult on_key(Hwnd h, WParam vk, LParam lp) {
  ListBox* lb = list(h);
  // One line less than fits, so a page step keeps a line of the previous page in view.
  int page = std::max(1, visible_lines(h) - 1);
  int n = count(*lb);
  int to;
  switch (vk) {
    case VK_UP:
    case VK_LEFT:
      to = lb->sel < 0 ? 0 : lb->sel - 1;
      break;
    case VK_DOWN:
    case VK_RIGHT:
      to = lb->sel + 1;
      break;
    case VK_PRIOR:
      to = lb->sel - page;
      break;
    case VK_NEXT:
      to = lb->sel + page;
      break;
    case VK_HOME:
      to = 0;
      break;
    case VK_END:
      to = n - 1;
      break;
    default:
      return window_def_proc(h, WM_KEYDOWN, vk, lp);
  }
  // Stops at the ends rather than wrapping.
  if (n > 0) user_select(h, std::clamp(to, 0, n - 1));
  return 0;
}

LResult on_char(Hwnd h, WParam ch) {
  ListBox* lb = list(h);
  if (ch < 0x20) return 0;
  // The search begins after the selection, so repeating a letter steps through the lines that
  // start with it.
  int i = find(*lb, lb->sel, std::string(1, static_cast<char>(ch)));
  if (i >= 0) user_select(h, i);
  return 0;
}

LResult on_scroll(Hwnd h, WParam code, LParam lp) {
  ListBox* lb = list(h);
  int page = std::max(1, visible_lines(h) - 1);
  switch (code & 0xFFFF) {
    case SB_LINEUP:
      set_top(h, lb->top - 1);
      break;
    case SB_LINEDOWN:
      set_top(h, lb->top + 1);
      break;
    case SB_PAGEUP:
      set_top(h, lb->top - page);
      break;
    case SB_PAGEDOWN:
      set_top(h, lb->top + page);
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      // The bar does not move itself while dragged; set_top sets its position along with the
      // lines.
      set_top(h, static_cast<int16_t>(lparam_lo(lp)));
      break;
    case SB_TOP:
      set_top(h, 0);
      break;
    case SB_BOTTOM:
      set_top(h, count(*lb));
      break;
    default:
      break;
  }
  return 0;
}

LResult on_focus(Hwnd h, bool gained) {
  // paint draws the focus mark only while the window has the focus, so both gain and loss need a
  // redraw.
  refresh(h);
  if (notifying(h)) control_notify(h, gained ? LBN_SETFOCUS : LBN_KILLFOCUS);
  return 0;
}

// Unless told otherwise, a list box shows whole lines only.
void fit_height(Hwnd h) {
  if (control_style(h) & LBS_NOINTEGRALHEIGHT) return;
  int ih = item_height(h);
  // A client height of 100 with 16-pixel lines leaves 4 spare, which come off the window's height.
  int spare = window_get_client_rect(h).height() % ih;
  if (spare == 0 || window_get_client_rect(h).height() < ih) return;
  Rect r = window_get_rect(h);
  // The window rectangle is in screen coordinates and the move takes the parent's, so the corner
  // is converted to stay in place.
  Point at = window_screen_to_client(window_get_parent(h), Point{r.left, r.top});
  window_move(h, at.x, at.y, r.width(), r.height() - spare, true);
}

LResult on_create(Hwnd h) {
  auto lb = std::make_unique<ListBox>();
  // Remembered here because hiding the bar clears WS_VSCROLL from the style.
  lb->bar = (control_style(h) & WS_VSCROLL) != 0;
  // Stored before update_bar, which does nothing without a record; fit_height comes first since
  // the height decides how many lines fit.
  lists()[h] = std::move(lb);
  fit_height(h);
  update_bar(h);
  return 0;
}

LResult contents(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  ListBox* lb = list(h);
  const char* text = reinterpret_cast<const char*>(lp);
  switch (msg) {
    case LB_ADDSTRING:
      return add(h, text);
    case LB_INSERTSTRING:
      return insert(h, index_of(wp), text);
    case LB_DELETESTRING:
      return remove(h, index_of(wp));
    case LB_RESETCONTENT:
      return reset(h);
    case LB_SETCURSEL:
      select(h, index_of(wp));
      return lb->sel < 0 ? LB_ERR : lb->sel;
    case LB_GETCURSEL:
      return lb->sel < 0 ? LB_ERR : lb->sel;
    case LB_GETTEXT:
      return get_text(*lb, index_of(wp), lp);
    case LB_GETTEXTLEN:
      return get_text(*lb, index_of(wp), 0);
    case LB_GETCOUNT:
      return count(*lb);
    case LB_SELECTSTRING: {
      // When nothing matches, the selection stays as it was and LB_ERR is answered.
      int i = find(*lb, index_of(wp), text ? text : "");
      if (i >= 0) select(h, i);
      return i;
    }
    case LB_GETTOPINDEX:
      return lb->top;
    case LB_FINDSTRING:
      return find(*lb, index_of(wp), text ? text : "");
    default:
      return LB_ERR;
  }
}

LResult listbox_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  LResult r = 0;
  if (control_common_message(h, msg, wp, lp, &r)) {
    // A new font changes the line height, and so how many lines fit.
    if (msg == WM_SETFONT && list(h)) update_bar(h);
    return r;
  }
  if (msg == WM_CREATE) return on_create(h);
  if (msg == WM_NCDESTROY) {
    lists().erase(h);
    return window_def_proc(h, msg, wp, lp);
  }
  if (!list(h)) return window_def_proc(h, msg, wp, lp);
  if (msg >= LB_ADDSTRING && msg <= LB_FINDSTRING) return contents(h, msg, wp, lp);
  switch (msg) {
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT: {
      PaintScope ps(h);
      if (ps.dc()) paint(h, ps.dc());
      return 0;
    }
    case WM_SIZE:
      update_bar(h);
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return on_press(h, msg, lp);
    case WM_MOUSEMOVE:
      return on_drag(h, lp);
    case WM_LBUTTONUP:
      return on_release(h);
    case WM_KEYDOWN:
      return on_key(h, wp, lp);
    case WM_CHAR:
      return on_char(h, wp);
    case WM_VSCROLL:
      return on_scroll(h, wp, lp);
    case WM_SETFOCUS:
      return on_focus(h, true);
    case WM_KILLFOCUS:
      return on_focus(h, false);
    case WM_SETREDRAW:
      list(h)->redraw = wp != 0;
      // Changes made while drawing was off were never shown, so the whole window is painted again.
      if (wp) window_invalidate(h, nullptr, true);
      return 0;
    default:
      return window_def_proc(h, msg, wp, lp);
  }
}

}  // namespace

void listbox_register() {
  lists().clear();  // the windows of a previous run are gone
  // Without CS_DBLCLKS, Windows sends no WM_LBUTTONDBLCLK, and LBN_DBLCLK depends on it.
  control_class_register("LISTBOX", listbox_proc, kCommonExtra, CS_DBLCLKS);
}

}  // namespace ctl
}  // namespace plat
