// The window tree: creation with its sequence of sent messages, and
// destruction, children first, with everything the window held dropped.
#include <algorithm>
#include <utility>

#include "platform/window/internal.h"

namespace plat {
namespace win {

// Builds, links and tears down windows, which are records looked up by handle; a child sits in its
// parent's list, a top-level window in the state's. window_create links the record first and then
// sends the creation messages, while window_destroy goes through owned windows, withdrawal and
// parent notices before destroy_tree ends in release. Window procedures run between these steps
// and may destroy the very window in hand, so the code keeps the handle and calls get again before
// it goes on with the record.
bool within(const WindowRec* ancestor, Hwnd h) {
  for (WindowRec* w = get(h); w; w = get(w->parent))
    if (w == ancestor) return true;
  return false;
}

// Where the window manager puts windows that leave it the choice.
static Rect default_frame(int x, int y, int cx, int cy) {
  Rect scr = backend().screen();
  // Eight positions are used in turn: x and y run from 20 to 202 in steps of 26, then start at 20
  // again. A defaulted x also overrides y, and a defaulted cx overrides cy.
  if (x == CW_USEDEFAULT) {
    int step = 26 * (state().cascade++ % 8);
    x = 20 + step;
    y = 20 + step;
  }
  if (cx == CW_USEDEFAULT) {
    cx = scr.width() * 3 / 4;
    cy = scr.height() * 3 / 4;
  }
  return {x, y, x + cx, y + cy};
}

// A child gets no menu because that argument carries its id. A menu named by the caller beats the
// class's, and one that menu_is rejects gives 0 without falling back to the class menu.
static uint32_t initial_menu(const ClassRec* c, uint32_t style, uint32_t menu, uint32_t module) {
  if (style & WS_CHILD) return 0;
  if (menu || c->wc.menu_name.empty()) return menu_is(menu) ? menu : 0;
  return menu_load(c->wc.module ? c->wc.module : module, c->wc.menu_name);
}

static WindowRec* make_record(ClassRec* c, uint32_t style, uint32_t exstyle, Hwnd parent,
                              uint32_t menu_or_id, uint32_t module, Rect frame) {
  auto rec = std::make_unique<WindowRec>();
  rec->cls = c;
  // Visibility is held back so the window stays hidden through its creation messages;
  // window_create shows it afterwards, going by the caller's own style.
  rec->style = style & ~WS_VISIBLE;
  rec->exstyle = exstyle;
  if (style & WS_CHILD) {
    rec->parent = parent;
    rec->id = static_cast<uint16_t>(menu_or_id);
  } else {
    rec->owner = parent;
    rec->menu = initial_menu(c, style, menu_or_id, module);
  }
  rec->module = module;
  rec->proc = c->wc.proc;
  rec->extra.assign(static_cast<size_t>(c->wc.window_extra), 0);
  rec->rect = frame;
  Hwnd h = state().windows.add(std::move(rec));
  if (!h) return nullptr;
  WindowRec* w = get(h);
  w->self = h;
  // wclass_unregister refuses while this count is above zero, which keeps the record's class
  // pointer valid. release takes it down again.
  ++c->windows;
  auto& sib = siblings_of(w);
  sib.insert(sib.begin(), h);
  return w;
}

// Answers false when the window went during the message, or when the
// limits it answered would make its framebuffer too large.
static bool clamp_to_limits(Hwnd h) {
  MinMaxInfo mmi;
  send_minmax(get(h), &mmi);
  WindowRec* w = get(h);
  if (!w) return false;
  int lo_x = coord_clamp(mmi.min_track_size.x), lo_y = coord_clamp(mmi.min_track_size.y);
  // The upper bound is raised to the lower one where they cross, as std::clamp needs them in
  // order: a minimum of 200 with a maximum of 100 gives exactly 200.
  int cx = std::clamp(w->rect.width(), lo_x, std::max(lo_x, coord_clamp(mmi.max_track_size.x)));
  int cy = std::clamp(w->rect.height(), lo_y, std::max(lo_y, coord_clamp(mmi.max_track_size.y)));
  if (!surface_size_allowed(cx, cy)) return false;
  w->rect.right = w->rect.left + cx;
  w->rect.bottom = w->rect.top + cy;
  if (w->fb && (w->fb->width != cx || w->fb->height != cy)) {
    w->fb->resize(cx, cy);
    configure_surface(w);
  }
  return true;
}

static void notify_parents(WindowRec* w, uint16_t event) {
  // Copied now, because a parent's procedure may destroy w while the climb goes on. Every ancestor
  // is told about this first window, not about the link just below it.
  Hwnd h = w->self;
  uint16_t id = w->id;
  // The climb ends at a window that is not a child or that carries WS_EX_NOPARENTNOTIFY, so such a
  // window also hides its descendants' events from those above.
  for (WindowRec* c = w; c && (c->style & WS_CHILD) && !(c->exstyle & WS_EX_NOPARENTNOTIFY);) {
    WindowRec* p = get(c->parent);
    if (!p || p->dead) return;
    Hwnd next = p->self;
    deliver(p, WM_PARENTNOTIFY, event, make_lparam(static_cast<uint16_t>(h), id), true);
    c = get(next);
  }
}

static int show_command_for(uint32_t style) {
  if (style & WS_MINIMIZE) return SW_SHOWMINIMIZED;
  if (style & WS_MAXIMIZE) return SW_SHOWMAXIMIZED;
  return (style & WS_CHILD) ? SW_SHOWNA : SW_SHOW;
}

// Runs the creation messages; answers false when the window refused.
static bool run_creation(Hwnd h, CreateStruct* cs) {
  WindowRec* w = get(h);
  if (!(w->style & WS_CHILD) && !clamp_to_limits(h)) return false;
  if (!(w = get(h))) return false;
  // The limits may have changed the frame, so the client area and the sizes reported in cs are
  // worked out only now.
  w->client = client_from_frame(w->style, w->exstyle, has_menu_bar(w), w->rect);
  cs->x = w->rect.left;
  cs->y = w->rect.top;
  cs->cx = w->rect.width();
  cs->cy = w->rect.height();
  if (!deliver(w, WM_NCCREATE, 0, reinterpret_cast<LParam>(cs), true) || !(w = get(h))) return false;
  Rect calc = w->rect;
  deliver(w, WM_NCCALCSIZE, 0, reinterpret_cast<LParam>(&calc), true);
  // WM_NCCREATE refuses with zero, but WM_CREATE refuses with -1; any other answer lets creation
  // go on.
  if (!(w = get(h)) || deliver(w, WM_CREATE, 0, reinterpret_cast<LParam>(cs), true) == -1)
    return false;
  if (!(w = get(h))) return false;
  deliver(w, WM_SIZE, SIZE_RESTORED, make_lparam(w->client.width(), w->client.height()), true);
  if (!(w = get(h))) return false;
  deliver(w, WM_MOVE, 0, make_point_lparam(w->client.left, w->client.top), true);
  if (!(w = get(h))) return false;
  notify_parents(w, WM_CREATE);
  return get(h) != nullptr;
}

// Everything the window held goes; the record itself is freed when the
// outermost delivery ends.
static void release(WindowRec* w) {
  State& s = state();
  Hwnd h = w->self;
  // Unlinking comes first, while the record and its parent can still be looked up.
  auto& sib = siblings_of(w);
  sib.erase(std::remove(sib.begin(), sib.end(), h), sib.end());
  queue_drop_window(h);
  timers_forget_window(h);
  paint_forget_window(w);
  paint_release_all_dcs(w);
  caret_forget_window(h);
  focus_forget_window(w);
  input_forget_window(h);
  if (w->menu) menu_destroy(w->menu);
  if (w->sys_menu) menu_destroy(w->sys_menu);
  if (w->fb) backend().surface_destroy(h);
  --w->cls->windows;
  // After this get no longer finds the handle. With depth above zero, deliveries still on the
  // stack may point at the record, so the graveyard keeps it; otherwise it is freed on return.
  std::unique_ptr<WindowRec> rec = s.windows.take(h);
  if (s.depth > 0) s.graveyard.push_back(std::move(rec));
}

// What is left of a destruction that an error in a procedure cut short goes
// without further messages, so the error cannot strike again on the way.
static void release_tree(Hwnd h) {
  WindowRec* w = get(h);
  if (!w) return;
  w->dead = true;
  // A copy, since each child's release edits the list being walked.
  std::vector<Hwnd> kids = w->children;
  for (Hwnd c : kids) release_tree(c);  // the dead too: the one that threw is
  release(get(h));
}

static void destroy_tree_messages(Hwnd h) {
  WindowRec* w = get(h);
  // Set before the first message: window_destroy then turns down nested calls for this window, and
  // window_create makes nothing under it. That is why the record is looked up below without a
  // check.
  w->dead = true;
  deliver(w, WM_DESTROY, 0, 0, true);
  // Taken after WM_DESTROY, whose handler may have destroyed some children itself. The children
  // are gone before this window gets WM_NCDESTROY.
  std::vector<Hwnd> kids = get(h)->children;
  for (Hwnd c : kids)
    if (WindowRec* cw = get(c); cw && !cw->dead) destroy_tree_messages(c);
  w = get(h);
  deliver(w, WM_NCDESTROY, 0, 0, true);
  release(get(h));
}

static void destroy_tree(Hwnd h) {
  try {
    destroy_tree_messages(h);
  } catch (...) {
    // Clears what is left before the error travels on, so no half-destroyed window stays in the
    // tree.
    release_tree(h);
    throw;
  }
}

static void destroy_owned(Hwnd owner) {
  // A copy, because window_destroy changes the list of top-level windows.
  std::vector<Hwnd> tops = state().tops;
  for (Hwnd t : tops)
    if (WindowRec* w = get(t); w && w->owner == owner && !w->dead) window_destroy(t);
}

// The window leaves the screen, activation and the focus before it is told.
static void withdraw(WindowRec* w) {
  State& s = state();
  Hwnd h = w->self;
  if (w->style & WS_VISIBLE) {
    // Cleared before the calls below, so they already see the window as hidden. Only a child
    // uncovers part of a parent; a top-level window has a surface of its own.
    w->style &= ~WS_VISIBLE;
    if (w->parent) paint_uncover(w, w->rect, {});
    configure_surface(w);
  }
  if (s.active == h) activate_next(w);
  if (!(w = get(h))) return;
  if (s.focus && within(w, s.focus)) window_set_focus(0);
  if (!(w = get(h))) return;
  if (s.capture && within(w, s.capture)) s.capture = 0;
}

}  // namespace win

using namespace win;

Hwnd window_create(const std::string& class_name, const std::string& title, uint32_t style, int x,
                   int y, int width, int height, Hwnd parent, uint32_t menu_or_id, uint32_t module,
                   void* params, uint32_t exstyle) {
  // The flag is used up by this call: one creation fails and the next goes ahead.
  if (std::exchange(state().fail_next_create, false)) return 0;
  ClassRec* c = class_find(class_name);
  if (!c) return 0;
  if ((style & WS_CHILD) ? !get(parent) : (parent != 0 && !get(parent))) return 0;
  // Nothing is made under a window being destroyed: it would outlive it.
  if (parent && get(parent)->dead) return 0;
  x = coord_clamp(x), y = coord_clamp(y), width = coord_clamp(width), height = coord_clamp(height);
  if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  // An owner is always a top-level window, so a child passed here is replaced by the window at the
  // top of its tree.
  if (!(style & WS_CHILD) && parent) parent = top_of(get(parent))->self;
  if (!module) module = c->wc.module ? c->wc.module : res_module_current();
  Rect frame = (style & WS_CHILD) ? Rect{x, y, x + std::max(width, 0), y + std::max(height, 0)}
                                  : default_frame(x, y, width, height);
  if (!(style & WS_CHILD) && !surface_size_allowed(frame.width(), frame.height())) return 0;
  WindowRec* w = make_record(c, style, exstyle, parent, menu_or_id, module, frame);
  if (!w) return 0;
  Hwnd h = w->self;
  if (!(style & WS_CHILD)) {
    // The framebuffer must exist before the creation messages, since clamp_to_limits resizes it
    // when the window's answer changes the frame.
    w->fb = std::make_unique<Surface>(frame.width(), frame.height());
    backend().surface_create(h, w->fb.get(), frame);
  }
  CreateStruct cs;
  cs.params = params;
  cs.module = module;
  cs.menu = menu_or_id;
  cs.parent = parent;
  cs.style = style;
  // Points into the caller's string, and cs itself is on the stack, so neither outlasts the
  // creation messages.
  cs.name = title.c_str();
  cs.class_name = c->wc.class_name.c_str();
  cs.exstyle = exstyle;
  // Nobody gets the handle of a window whose creation failed, so it goes,
  // error or not. (Not by a destructor: its own messages may throw again.)
  try {
    if (!run_creation(h, &cs)) {
      window_destroy(h);
      return 0;
    }
    if (style & WS_VISIBLE) window_show(h, show_command_for(style));
  } catch (...) {
    window_destroy(h);
    throw;
  }
  // Showing the window runs procedures too, and one of them may have destroyed it.
  return get(h) ? h : 0;
}

bool window_destroy(Hwnd h) {
  WindowRec* w = get(h);
  if (!w || w->dead) return false;
  destroy_owned(h);
  // Until destroy_tree marks the window dead, a nested window_destroy can run to its end. The
  // outer call then answers false, as it did not do the destroying.
  if (!(w = get(h)) || w->dead) return false;
  withdraw(w);
  if (!(w = get(h)) || w->dead) return false;
  notify_parents(w, WM_DESTROY);
  if (!(w = get(h)) || w->dead) return false;
  destroy_tree(h);
  return true;
}

bool window_is(Hwnd h) { return get(h) != nullptr; }

Hwnd window_get_parent(Hwnd h) {
  WindowRec* w = get(h);
  return w ? (w->parent ? w->parent : w->owner) : 0;
}

Hwnd window_set_parent(Hwnd child, Hwnd parent) {
  WindowRec* w = get(child);
  WindowRec* p = get(parent);
  // Only a window that already has a parent can be moved. The within test also covers parent being
  // the window itself, and prevents a loop in the tree.
  if (!w || !p || p->dead || !w->parent || within(w, parent)) return 0;
  Hwnd old = w->parent;
  // Must come before the relinking, while the old parent is still the one uncovered; the repaint
  // in the new place follows it.
  if (shown(w)) paint_uncover(w, w->rect, {});
  auto& sib = siblings_of(w);
  sib.erase(std::remove(sib.begin(), sib.end(), child), sib.end());
  w->parent = parent;
  p->children.insert(p->children.begin(), child);
  if (shown(w)) invalidate_tree(w);
  return old;
}

Hwnd window_get_related(Hwnd h, int relation) {
  WindowRec* w = get(h);
  if (!w) return 0;
  if (relation == GW_OWNER) return w->owner;
  if (relation == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
  auto& sib = siblings_of(w);
  auto it = std::find(sib.begin(), sib.end(), h);
  switch (relation) {
    case GW_HWNDFIRST:
      return sib.front();
    case GW_HWNDLAST:
      return sib.back();
    case GW_HWNDNEXT:
      return (it != sib.end() && it + 1 != sib.end()) ? *(it + 1) : 0;
    case GW_HWNDPREV:
      return (it != sib.end() && it != sib.begin()) ? *(it - 1) : 0;
    default:
      return 0;
  }
}

bool window_is_child(Hwnd parent, Hwnd h) {
  WindowRec* p = get(parent);
  WindowRec* w = get(h);
  // within counts a window as inside itself, so equality is ruled out separately.
  return p && w && w != p && within(p, h);
}

Hwnd window_top_level(Hwnd h) {
  WindowRec* w = top_of(get(h));
  return w ? w->self : 0;
}

std::vector<Hwnd> window_children(Hwnd parent) {
  if (parent == 0) return state().tops;
  WindowRec* w = get(parent);
  return w ? w->children : std::vector<Hwnd>{};
}

// An empty name or title matches anything. A class name that is not registered matches no window,
// and among several matches the first in list order wins.
Hwnd window_find(const std::string& class_name, const std::string& title) {
  for (Hwnd t : state().tops) {
    WindowRec* w = get(t);
    if (!w || w->dead) continue;
    if (!class_name.empty() && w->cls != class_find(class_name)) continue;
    if (!title.empty() && w->text != title) continue;
    return t;
  }
  return 0;
}

Hwnd window_child_by_id(Hwnd parent, uint16_t id) {
  WindowRec* p = get(parent);
  if (!p) return 0;
  // Looks at direct children only; with duplicate ids the one nearest the front of the list, by
  // default the newest, is found.
  for (Hwnd c : p->children)
    if (WindowRec* w = get(c); w && w->id == id) return c;
  return 0;
}

uint16_t window_get_id(Hwnd h) {
  WindowRec* w = get(h);
  return w ? w->id : 0;
}

}  // namespace plat
