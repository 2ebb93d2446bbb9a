// The "MDICLIENT" window: it makes and destroys the document windows,
// keeps one of them active, maximises, minimises and arranges them, keeps
// the window list and the maximised child's boxes in the frame's menus, and
// scrolls its children when they reach beyond it.
#include <algorithm>
#include <memory>

#include "platform/controls.h"
#include "platform/controls/style.h"
#include "platform/gdi.h"
#include "platform/mdi/internal.h"

namespace plat::mdi {
namespace {

// Keeps one Client record per client window and drives its document windows from the messages that
// reach client_proc. The record's order lists the children as they were made, while stacking is
// read from the window system when needed; active and maximised name at most one child each.
// Children enter through create_child and leave through WM_PARENTNOTIFY and child_gone, however
// they are destroyed. Showing, moving and activating windows can run handlers that come back into
// this code, so state is set before such calls and windows are checked again after them.
std::map<Hwnd, std::unique_ptr<Client>>& clients() {
  static std::map<Hwnd, std::unique_ptr<Client>> table;
  return table;
}

constexpr int kLineStep = 8;
constexpr unsigned kPlace = SWP_NOZORDER | SWP_NOACTIVATE;

// Front first.
std::vector<Hwnd> z_order(const Client& c) {
  std::vector<Hwnd> out;
  // Other children of the client are filtered out, so the result holds document windows only.
  for (Hwnd h : window_children(c.self))
    if (std::find(c.order.begin(), c.order.end(), h) != c.order.end()) out.push_back(h);
  return out;
}

// A child's frame in the client's coordinates.
Rect child_rect(const Client& c, Hwnd child) {
  Rect r = window_get_rect(child);
  // Only the top left corner is converted and the whole rectangle moved by the difference: a child
  // at screen (130, 90) in a client whose origin is (100, 50) lands at (30, 40) with its size
  // unchanged.
  Point o = window_screen_to_client(c.self, Point{r.left, r.top});
  return rect_offset(r, o.x - r.left, o.y - r.top);
}

bool any_icon(const Client& c) {
  return std::any_of(c.order.begin(), c.order.end(), [](Hwnd h) { return window_is_iconic(h); });
}

// The area arrangements use: the client less the icon row while icons exist.
Extent arrange_area(const Client& c) {
  Rect r = window_get_client_rect(c.self);
  int h = r.height() - (any_icon(c) ? system_metric(SM_CYICONSPACING) : 0);
  return Extent{r.width(), h};
}

// ---- Scroll bars: shown while a child reaches beyond the client.

void recalc_scroll(Client& c) {
  if (c.recalc_busy || !window_is(c.self)) return;
  // Changing a range can show or hide a bar, which resizes the client and leads back here through
  // on_size; the flag stops that recursion.
  c.recalc_busy = true;
  Rect client = window_get_client_rect(c.self), all = client;
  // A maximised child reaches beyond the client with its frame by design, so it must not bring up
  // scroll bars.
  if (!c.maximised)
    for (Hwnd h : c.order)
      if (window_is_visible(h) && !window_is_iconic(h)) all = rect_union(all, child_rect(c, h));
  bool h_bar = all.left < client.left || all.right > client.right;
  bool v_bar = all.top < client.top || all.bottom > client.bottom;
  // Positions are relative to where the children are now, which is why the position is set to 0
  // below. In a client 400 wide, a child from 20 to 520 gives the range 0 to 120; once scrolled by
  // 120 it spans -100 to 400 and the range becomes -100 to 0.
  scroll_set_range(c.self, SB_HORZ, h_bar ? all.left : 0, h_bar ? all.right - client.width() : 0, true);
  scroll_set_range(c.self, SB_VERT, v_bar ? all.top : 0, v_bar ? all.bottom - client.height() : 0, true);
  if (h_bar) scroll_set_pos(c.self, SB_HORZ, 0, true);
  if (v_bar) scroll_set_pos(c.self, SB_VERT, 0, true);
  c.recalc_busy = false;
}

void on_scroll(Client& c, int bar, uint16_t code, int thumb) {
  int lo = 0, hi = 0;
  scroll_get_range(c.self, bar, &lo, &hi);
  int pos = scroll_get_pos(c.self, bar), page = bar == SB_HORZ ? window_get_client_rect(c.self).width()
                                                               : window_get_client_rect(c.self).height();
  int want = pos;
  switch (code) {
    case SB_LINEUP: want -= kLineStep; break;
    case SB_LINEDOWN: want += kLineStep; break;
    case SB_PAGEUP: want -= page; break;
    case SB_PAGEDOWN: want += page; break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK: want = thumb; break;
    case SB_TOP: want = lo; break;
    case SB_BOTTOM: want = hi; break;
    default: return;
  }
  // The inner max keeps the upper bound from falling below the lower one, which std::clamp
  // requires.
  want = std::clamp(want, lo, std::max(lo, hi));
  if (want == pos) return;
  scroll_set_pos(c.self, bar, want, true);
  // The children move against the scroll position: going from 0 to 120 shifts them by -120.
  int d = pos - want;
  window_scroll(c.self, bar == SB_HORZ ? d : 0, bar == SB_VERT ? d : 0);
  if (code != SB_THUMBTRACK) recalc_scroll(c);
}

// ---- Painting: the background, then the icons (the context leaves out
// the children that are not icons).

void paint(Client& c) {
  PaintScope ps(c.self);
  gdi_fill_rect(ps.dc(), ps.info().paint, gdi_sys_color_brush(COLOR_APPWORKSPACE));
  for (Hwnd h : c.order) {
    if (!window_is_visible(h) || !window_is_iconic(h)) continue;
    Rect cell = child_rect(c, h);
    if (rect_intersect(cell, ps.info().paint).empty()) continue;
    WndClass wc;
    wclass_info(window_class_name(h), &wc);
    style_icon_cell(ps.dc(), cell, wc.icon, window_get_text(h), h == c.active);
  }
}

// ---- Making and losing children.

void arrange_icon_cells(Client& c) {
  Rect r = window_get_client_rect(c.self);
  int i = 0;
  for (Hwnd h : c.order) {
    if (!window_is_iconic(h)) continue;
    // i counts icons only, so they close up into the first cells in the order the children were
    // made, whatever cells they had before.
    Rect cell = mdi_icon_cell(i++, r.width(), r.height());
    window_set_pos(h, 0, cell.left, cell.top, cell.width(), cell.height(), kPlace);
  }
  window_invalidate(c.self, nullptr, true);
}

// Takes the lowest cell no other icon sits on exactly: with icons in cells 0 and 2 the answer is
// cell 1. The child itself is left out, so its own place never blocks it.
Rect free_icon_cell(const Client& c, Hwnd self) {
  Rect r = window_get_client_rect(c.self);
  for (int i = 0;; ++i) {
    Rect cell = mdi_icon_cell(i, r.width(), r.height());
    bool taken = std::any_of(c.order.begin(), c.order.end(), [&](Hwnd h) {
      return h != self && window_is_iconic(h) && child_rect(c, h) == cell;
    });
    if (!taken) return cell;
  }
}

Hwnd create_child(Client& c, const MdiCreateStruct* mcs) {
  if (!mcs) return 0;
  Rect r = window_get_client_rect(c.self);
  int s = system_metric(SM_CYCAPTION) + system_metric(SM_CYFRAME);
  // Each slot shifts by a caption and a frame, and slots wrap before the corner passes the middle
  // of the shorter side. With s at 24 and a client of 640 by 400, 400 / 2 / 24 gives 8, so there
  // are 9 slots, the last at 192.
  int slots = std::max(1, 1 + std::min(r.width(), r.height()) / 2 / s);
  int x = mcs->x, y = mcs->y, cx = mcs->cx, cy = mcs->cy;
  // x alone decides: a default x replaces y too, as a default cx replaces cy below.
  if (x == CW_USEDEFAULT) {
    x = y = (c.next_slot++ % slots) * s;
  }
  if (cx == CW_USEDEFAULT) {
    cx = r.width() * 3 / 4;
    cy = r.height() * 3 / 4;
  }
  // The visible, maximised and minimised states are held back until the child is in order, because
  // maximise and minimise ignore a window that is not listed there.
  uint32_t style = (mcs->style & ~(WS_VISIBLE | WS_MAXIMIZE | WS_MINIMIZE | WS_POPUP)) | MDI_CHILD_STYLE;
  uint16_t id = static_cast<uint16_t>(c.first_id + c.order.size());
  Hwnd h = window_create(mcs->class_name ? mcs->class_name : "", mcs->title ? mcs->title : "", style, x, y, cx, cy,
                         c.self, id, mcs->module, const_cast<MdiCreateStruct*>(mcs));
  if (!h) return 0;
  system_menu_setup(h);
  c.order.push_back(h);
  // Read before activate, and from the caller's style since the local one has lost the flag. A new
  // child also opens maximised when the current one is.
  bool zoom = c.maximised || (mcs->style & WS_MAXIMIZE);
  window_show(h, SW_SHOWNA);
  // Handlers run by showing or activating may destroy the new child, hence the repeated checks and
  // the 0 answer.
  if (!window_is(h)) return 0;
  activate(c, h);
  if (zoom && window_is(h)) maximise(c, h);
  if (window_is(h) && (mcs->style & WS_MINIMIZE)) minimise(c, h);
  recalc_scroll(c);
  return window_is(h) ? h : 0;
}

void child_gone(Client& c, Hwnd child) {
  auto it = std::find(c.order.begin(), c.order.end(), child);
  if (it == c.order.end()) return;
  bool was_active = c.active == child, was_max = c.maximised == child;
  bool was_icon = window_is_iconic(child);
  if (was_max) {
    take_boxes(c);
    c.maximised = 0;
  }
  // Taken while the child is still in order, since z_order drops unlisted windows and the child's
  // place decides its successor. With B, A, C front to back, closing an active B picks A; closing
  // an active C at the back picks B.
  std::vector<Hwnd> z = z_order(c);
  c.order.erase(it);
  c.normal.erase(child);
  if (was_active) {
    // Cleared first so that activate sends no deactivation messages to the window being destroyed.
    c.active = 0;
    // The next in z-order after the one closing, else the front-most.
    auto at = std::find(z.begin(), z.end(), child);
    Hwnd next = 0;
    if (at != z.end() && at + 1 != z.end()) next = *(at + 1);
    else if (!z.empty() && z.front() != child) next = z.front();
    if (next) {
      activate(c, next);
      if (was_max) maximise(c, next);
    }
  }
  list_build(c);
  compose_caption(c);
  if (was_icon) window_invalidate(c.self, nullptr, true);
  recalc_scroll(c);
}

// ---- Arranging.

void cascade(Client& c) {
  if (c.maximised) restore(c, c.maximised);
  std::vector<Hwnd> z = z_order(c), back_first;
  // Reversed because the layout wants the back-most first; the active window in front then gets
  // the last place.
  for (auto it = z.rbegin(); it != z.rend(); ++it)
    if (!window_is_iconic(*it)) back_first.push_back(*it);
  Extent a = arrange_area(c);
  std::vector<Rect> rects = mdi_cascade_layout(static_cast<int>(back_first.size()), a.cx, a.cy);
  // Runs over the rectangles, not the windows, so a layout that returns none moves nothing.
  for (size_t i = 0; i < rects.size(); ++i)
    window_set_pos(back_first[i], 0, rects[i].left, rects[i].top, rects[i].width(), rects[i].height(), kPlace);
  recalc_scroll(c);
}

void tile(Client& c, WParam how) {
  if (c.maximised) restore(c, c.maximised);
  std::vector<Hwnd> front_first;
  for (Hwnd h : z_order(c))
    if (!window_is_iconic(h)) front_first.push_back(h);
  Extent a = arrange_area(c);
  std::vector<Rect> rects = mdi_tile_layout(static_cast<int>(front_first.size()), a.cx, a.cy, how);
  for (size_t i = 0; i < rects.size(); ++i)
    window_set_pos(front_first[i], 0, rects[i].left, rects[i].top, rects[i].width(), rects[i].height(), kPlace);
  recalc_scroll(c);
}

uint32_t set_menu(Client& c, uint32_t frame_menu, uint32_t window_menu) {
  uint32_t old = window_get_menu(c.frame);
  // The list and the boxes come out while the old menus are still in place, and go back in once
  // the new ones are set.
  list_clear(c);
  take_boxes(c);
  if (frame_menu && frame_menu != old && menu_is(frame_menu)) window_set_menu(c.frame, frame_menu);
  // A window menu of 0 keeps the present one; a handle that is no longer a menu becomes 0 below.
  if (window_menu) c.window_menu = window_menu;
  if (!menu_is(c.window_menu)) c.window_menu = 0;
  put_boxes(c);
  list_build(c);
  window_draw_menu_bar(c.frame);
  return old;
}

void on_size(Client& c) {
  Rect r = window_get_client_rect(c.self);
  if (c.maximised) {
    uint32_t style = static_cast<uint32_t>(window_get_long(c.maximised, GWL_STYLE));
    // Grows the rectangle so that the child's inside, not its frame, fills the client. With a
    // border of 4 and a caption of 20, a client of 640 by 400 gives a window from (-4, -24) to
    // (644, 404).
    Rect f = window_adjust_rect(r, style, false);
    window_set_pos(c.maximised, 0, f.left, f.top, f.width(), f.height(), kPlace);
  }
  if (any_icon(c)) arrange_icon_cells(c);
  recalc_scroll(c);
}

bool on_create(Hwnd h, const CreateStruct* cs) {
  auto c = std::make_unique<Client>();
  c->self = h;
  c->frame = window_get_parent(h);
  if (const auto* ccs = static_cast<const ClientCreateStruct*>(cs ? cs->params : nullptr)) {
    c->window_menu = menu_is(ccs->window_menu) ? ccs->window_menu : 0;
    c->first_id = ccs->first_child_id;
  }
  // Saved before any document title is composed into the frame's caption.
  c->frame_text = window_get_text(c->frame);
  clients()[h] = std::move(c);
  scroll_set_range(h, SB_HORZ, 0, 0, false);
  scroll_set_range(h, SB_VERT, 0, 0, false);
  return true;
}

LResult client_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  // Handled before the lookup because the record is only made here; messages that come earlier get
  // the default procedure.
  if (msg == WM_CREATE) return on_create(h, reinterpret_cast<const CreateStruct*>(lp)) ? 0 : -1;
  Client* c = client_of(h);
  if (!c) return window_def_proc(h, msg, wp, lp);
  switch (msg) {
    case WM_NCDESTROY:
      // Both calls need the record, so they precede the erase, after which c points to nothing.
      take_boxes(*c);
      list_clear(*c);
      clients().erase(h);
      return window_def_proc(h, msg, wp, lp);
    case WM_MDICREATE: return static_cast<LResult>(create_child(*c, reinterpret_cast<const MdiCreateStruct*>(lp)));
    case WM_MDIDESTROY:
      // Only a document window of this very client is destroyed; its record entries go in
      // child_gone, through the notification.
      if (client_of_child(static_cast<Hwnd>(wp)) == c) window_destroy(static_cast<Hwnd>(wp));
      return 0;
    case WM_PARENTNOTIFY:
      if (wp == WM_DESTROY) child_gone(*c, lparam_lo(lp));
      return 0;
    case WM_MDIACTIVATE: activate(*c, static_cast<Hwnd>(wp)); return 0;
    case WM_MDIRESTORE: restore(*c, static_cast<Hwnd>(wp)); return 0;
    case WM_MDINEXT: next(*c, static_cast<Hwnd>(wp), lp != 0); return 0;
    case WM_MDIMAXIMIZE: maximise(*c, static_cast<Hwnd>(wp)); return 0;
    case WM_MDITILE: tile(*c, wp); return 0;
    case WM_MDICASCADE: cascade(*c); return 0;
    case WM_MDIICONARRANGE: arrange_icon_cells(*c); return 0;
    case WM_MDIGETACTIVE:
      // The low word is the active child and the high word 1 if it is maximised; the test for 0
      // keeps two empty fields from counting as equal.
      return make_lparam(static_cast<uint16_t>(c->active), c->active && c->active == c->maximised ? 1 : 0);
    case WM_MDISETMENU: return static_cast<LResult>(set_menu(*c, lparam_lo(lp), lparam_hi(lp)));
    case WM_SIZE: on_size(*c); return 0;
    case WM_ERASEBKGND: return 1;  // painted with the icons
    case WM_PAINT: paint(*c); return 0;
    case WM_HSCROLL:
    case WM_VSCROLL:
      on_scroll(*c, msg == WM_HSCROLL ? SB_HORZ : SB_VERT, static_cast<uint16_t>(wp), lparam_x(lp));
      return 0;
    default: return window_def_proc(h, msg, wp, lp);
  }
}

}  // namespace

void register_class() {
  WndClass wc;
  wc.proc = client_proc;
  wc.class_name = kClientClass;
  wc.cursor = cursor_load(0, IDC_ARROW);
  wclass_register(wc);
}

Client* client_of(Hwnd client) {
  auto it = clients().find(client);
  if (it == clients().end()) return nullptr;
  // A handle can be used again for another window, so the class is checked as well as the window's
  // existence.
  if (!window_is(client) || window_class_name(client) != kClientClass) {
    clients().erase(it);  // a client of an earlier run
    return nullptr;
  }
  return it->second.get();
}

Client* client_of_child(Hwnd child) {
  Client* c = client_of(window_get_parent(child));
  return c && std::find(c->order.begin(), c->order.end(), child) != c->order.end() ? c : nullptr;
}

void activate(Client& c, Hwnd child) {
  if (!child || std::find(c.order.begin(), c.order.end(), child) == c.order.end()) return;
  Hwnd top = window_top_level(c.self);
  if (child == c.active) {
    // The child is already active, so only the focus may need moving, and not when it is already
    // inside the child or another top-level window is active.
    if (window_get_active() == top && !window_is_child(child, window_get_focus())) window_set_focus(child);
    return;
  }
  Hwnd old = c.active;
  bool carry_max = old && old == c.maximised;
  if (carry_max) {
    // The next child activated is maximised too: it fills the client
    // before the old one goes back behind it.
    take_boxes(c);
    c.maximised = 0;
    if (window_is_iconic(child)) restore(c, child);
    c.maximised = child;
    window_show(child, SW_SHOWMAXIMIZED);
    window_show(old, SW_RESTORE);
    put_boxes(c);
  }
  // Set before the messages go out, so a handler that asks for the active child gets the new one.
  // Both windows receive the pair in the long parameter: activated low, deactivated high.
  c.active = child;
  if (window_is(old)) {
    msg_send(old, WM_NCACTIVATE, 0, 0);
    msg_send(old, WM_MDIACTIVATE, 0, make_lparam(static_cast<uint16_t>(child), static_cast<uint16_t>(old)));
  }
  if (c.active != child) return;  // a handler moved it on
  window_set_pos(child, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  msg_send(child, WM_NCACTIVATE, 1, 0);
  msg_send(child, WM_MDIACTIVATE, 1, make_lparam(static_cast<uint16_t>(child), static_cast<uint16_t>(old)));
  if (c.active == child && window_get_active() == top && window_is(child)) window_set_focus(child);
  list_build(c);
  compose_caption(c);
  if (any_icon(c)) window_invalidate(c.self, nullptr, true);
}

// Works on a copy of the z-order, which handlers cannot disturb. From A, B, C going forward
// activates B and sends A to the back, giving B, C, A; going back raises the back-most, A, and
// restores A, B, C. At least two windows are needed, so the neighbours read here exist.
void next(Client& c, Hwnd from, bool previous) {
  if (!from) from = c.active;
  std::vector<Hwnd> z = z_order(c);
  if (z.size() < 2 || !from) return;
  auto at = std::find(z.begin(), z.end(), from);
  if (at == z.end()) return;
  if (previous) {
    activate(c, z.back() == from ? *(at - 1) : z.back());
    return;
  }
  Hwnd target = at + 1 != z.end() ? *(at + 1) : z.front();
  activate(c, target);
  // The one left goes to the back, so that repeating visits every window.
  if (window_is(from)) window_set_pos(from, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void maximise(Client& c, Hwnd child) {
  if (!client_of_child(child)) return;
  if (window_is_iconic(child)) restore(c, child);
  if (c.maximised && c.maximised != child) restore(c, c.maximised);
  if (c.maximised != child) {
    take_boxes(c);
    // Set before activate, which then sees that the old active child is not the maximised one and
    // carries nothing over.
    c.maximised = child;
    window_show(child, SW_SHOWMAXIMIZED);
    put_boxes(c);
  }
  activate(c, child);
  compose_caption(c);
  recalc_scroll(c);
}

void restore(Client& c, Hwnd child) {
  if (!client_of_child(child)) return;
  if (window_is_iconic(child)) {
    window_show(child, SW_RESTORE);
    // Looked up only after the window is shown again, because a handler may have destroyed the
    // child and child_gone then drops its saved place.
    auto it = c.normal.find(child);
    if (it != c.normal.end() && window_is(child)) {
      Rect r = it->second;
      c.normal.erase(it);
      window_set_pos(child, 0, r.left, r.top, r.width(), r.height(), kPlace);
    }
    window_invalidate(c.self, nullptr, true);
  } else if (child == c.maximised) {
    take_boxes(c);
    // Cleared before the window changes size, so that scroll bars worked out meanwhile count it as
    // an ordinary child.
    c.maximised = 0;
    window_show(child, SW_RESTORE);
    compose_caption(c);
  }
  if (window_is(child)) activate(c, child);
  recalc_scroll(c);
}

void minimise(Client& c, Hwnd child) {
  if (!client_of_child(child) || window_is_iconic(child)) return;
  // A maximised child goes back to its normal size first, otherwise the place saved below would be
  // the maximised one.
  if (child == c.maximised) {
    take_boxes(c);
    c.maximised = 0;
    window_show(child, SW_RESTORE);
    compose_caption(c);
  }
  c.normal[child] = child_rect(c, child);
  Rect cell = free_icon_cell(c, child);
  window_show(child, SW_MINIMIZE);
  // If the child is gone, child_gone has already tidied up. The active child is not changed by
  // minimising.
  if (!window_is(child)) return;
  window_set_pos(child, 0, cell.left, cell.top, cell.width(), cell.height(), kPlace);
  window_invalidate(c.self, nullptr, true);
  recalc_scroll(c);
}

void child_text_changed(Client& c) {
  // Titles appear in the window list, in the frame's caption and under the icons, so all three are
  // refreshed.
  list_build(c);
  compose_caption(c);
  if (any_icon(c)) window_invalidate(c.self, nullptr, true);
}

void child_moved(Client& c) { recalc_scroll(c); }

void system_menu_setup(Hwnd child) {
  uint32_t sys = window_get_system_menu(child, false);
  // Only the label of the close command changes, to name its Ctrl+F4 key; the command id stays
  // SC_CLOSE.
  menu_modify(sys, SC_CLOSE, MF_BYCOMMAND | MF_STRING, SC_CLOSE, "&Fermeture\tCtrl+F4");
  menu_append(sys, MF_SEPARATOR, 0, "");
  menu_append(sys, MF_STRING, SC_NEXTWINDOW, "Suivan&t\tCtrl+F6");
}

}  // namespace plat::mdi
