// The one tracking loop of every menu: the menu bar with its drop-downs,
// the system menu and popups opened by programs. It holds the capture and
// reads the mouse and keyboard itself; everything else is dispatched as
// usual. Whatever way it ends, an exception included, it leaves no popup
// window and no capture behind and gives back the focus and activation.
#include <algorithm>
#include <cctype>
#include <memory>

#include "platform/controls/style.h"
#include "platform/menus/menus.h"
#include "platform/msgfilter.h"

namespace plat::menus {
namespace {

// Runs a menu from the press or key that opens it until an item is chosen or the menu is
// dismissed. A Tracker on the entry point's stack takes the capture, announces the menu to its
// owner, opens popups as a stack of levels and pulls messages itself, turning mouse and keys into
// selecting, opening, choosing or cancelling. Setting done_ ends the loop. The entry points keep
// to one order: construct, start(), open the root or enter the bar, then run(). The choice is
// posted or returned after run() has cleaned up, so the command finds no menu in its way.
enum class Origin { bar, system, popup };

unsigned state_of(uint32_t menu, int pos) {
  int st = menu_get_state(menu, static_cast<unsigned>(pos), MF_BYPOSITION);
  return st < 0 ? 0u : static_cast<unsigned>(st);
}

bool is_key(uint32_t msg) { return msg >= WM_KEYFIRST && msg <= WM_KEYLAST; }

bool is_mouse(uint32_t msg) {
  return (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) || (msg >= WM_NCMOUSEMOVE && msg <= WM_NCMBUTTONDBLCLK);
}

// Mouse messages as client messages: move, down (double clicks too) or up
// of the left (0) or right (1) button.
struct MouseEvent {
  enum Kind { move, down, up, other } kind = other;
  int button = 0;
};

MouseEvent classify(uint32_t msg) {
  // The non-client mouse messages run in the same order as the client ones, so a fixed shift maps
  // them: WM_NCLBUTTONDOWN, 0xA1, becomes 0xA1 - 0xA0 + 0x200 = 0x201, WM_LBUTTONDOWN.
  uint32_t m = msg >= WM_MOUSEFIRST ? msg : msg - WM_NCMOUSEMOVE + WM_MOUSEMOVE;
  switch (m) {
    case WM_MOUSEMOVE: return {MouseEvent::move, 0};
    case WM_LBUTTONDOWN: case WM_LBUTTONDBLCLK: return {MouseEvent::down, 0};
    case WM_LBUTTONUP: return {MouseEvent::up, 0};
    case WM_RBUTTONDOWN: case WM_RBUTTONDBLCLK: return {MouseEvent::down, 1};
    case WM_RBUTTONUP: return {MouseEvent::up, 1};
    default: return {};
  }
}

// One open popup. The window keeps a pointer to view, so a Level must not move in memory; the
// tracker holds it through a unique_ptr for that reason.
struct Level {
  PopupView view;
  Hwnd window = 0;
};

class Tracker;
// The trackers now alive, newest last. Painting a bar reaches the highlight through this list, as
// it has no tracker at hand.
std::vector<Tracker*>& trackers() {
  static std::vector<Tracker*> v;
  return v;
}

class Tracker {
 public:
  Tracker(Hwnd owner, Origin origin, uint32_t root, bool right_button)
      : owner_(owner), origin_(origin), root_(root), right_button_(right_button),
        saved_focus_(window_get_focus()), saved_active_(window_get_active()) {
    trackers().push_back(this);
    window_set_capture(owner_);
  }
  ~Tracker() {
    // An exception leaving a destructor would end the program. After an ordinary run() the cleanup
    // is already done and this call returns at once.
    try {
      cleanup();
    } catch (...) {
      // Already unwinding from the loop; the first error is the one reported.
    }
  }
  Tracker(const Tracker&) = delete;
  Tracker& operator=(const Tracker&) = delete;

  Hwnd owner() const { return owner_; }
  int bar_selected() const { return origin_ == Origin::bar ? bar_sel_ : -1; }

  // ---- Starting.

  bool start() {
    // The owner may change the menu while handling this. False means that the owner is gone, and
    // the callers then leave without opening anything.
    send(WM_INITMENU, root_, 0);
    return !done_;
  }
  void open_root(Point at, unsigned align, bool select_first) {
    if (open_level(root_, 0, at, align) && select_first) step(+1);
  }
  void press_started(uint32_t time) {
    button_held_ = true;
    box_pressed_ = true;
    press_time_ = time;
  }
  void set_button_held(bool held) { button_held_ = held; }
  void enter_bar(int b, bool open, bool mouse) {
    set_bar(b, mouse);
    // From the keyboard the first item is highlighted at once; with the mouse none is until the
    // pointer reaches it.
    if (open) open_bar(b, !mouse);
  }
  void set_system_box(Rect box) { system_box_ = box; }

  // ---- Running and ending.

  // Answers the chosen id (0 for none), after the loop's windows are gone.
  uint16_t run() {
    if (!done_) window_modal_begin(levels_.empty() ? owner_ : levels_.front()->window);
    while (!done_ && window_is(owner_)) {
      Msg m;
      if (!msg_get(&m)) {
        msg_post_quit(static_cast<int>(m.wparam));  // for the program's own loop
        break;
      }
      if (msg_call_filter(m, MSGF_MENU)) continue;
      if (m.message == WM_CANCELMODE) {  // the program closes the menu
        cancel();
        continue;
      }
      // Mouse and key messages are used up here, whichever window they were meant for. The rest,
      // such as paints and timers, goes on to its window, so the program keeps working under the
      // open menu.
      if (is_mouse(m.message))
        on_mouse(m);
      else if (is_key(m.message))
        on_key(m);
      else
        msg_dispatch(m);
    }
    cleanup();
    // In Win32, flags of 0xFFFF with a null menu tell the owner that the menu has closed.
    if (window_is(owner_)) msg_send(owner_, WM_MENUSELECT, 0, make_lparam(0xFFFF, 0));
    return chosen_;
  }

 private:
  // ---- Messages to the owner: a handler may destroy it, which ends the loop.

  void send(uint32_t msg, WParam wp, LParam lp) {
    if (!window_is(owner_)) {
      done_ = true;
      return;
    }
    msg_send(owner_, msg, wp, lp);
    if (!window_is(owner_)) done_ = true;
  }

  void notify_select(uint32_t menu, int pos, bool mouse) {
    unsigned st = state_of(menu, pos);
    // An item that opens a popup is reported by the handle of that popup, a plain one by its
    // command id.
    WParam id = (st & MF_POPUP) ? menu_get_sub_menu(menu, pos) : static_cast<WParam>(menu_get_item_id(menu, pos));
    unsigned flags = st | (origin_ == Origin::system ? unsigned{MF_SYSMENU} : 0u) |
                     (mouse ? unsigned{MF_MOUSESELECT} : 0u);
    send(WM_MENUSELECT, id, make_lparam(static_cast<uint16_t>(flags), static_cast<uint16_t>(menu)));
  }

  // ---- Levels.

  Level& deepest() { return *levels_.back(); }
  int depth() const { return static_cast<int>(levels_.size()); }

  bool open_level(uint32_t menu, int position, Point at, unsigned align) {
    send(WM_INITMENUPOPUP, menu, make_lparam(static_cast<uint16_t>(position), origin_ == Origin::system ? 1 : 0));
    // Tested after the message, because its handler may fill, empty or destroy the menu, or
    // destroy the owner. An empty menu opens no window.
    if (done_ || !menu_is(menu) || menu_item_count(menu) <= 0) return false;
    levels_.push_back(std::make_unique<Level>());
    Level& l = deepest();
    l.view.menu = menu;
    // Measured before the window is created, which takes its size from the layout.
    l.view.layout = popup_layout(menu);
    // The point is the left edge, the centre or the right edge. A popup 120 wide asked for at 300
    // starts at 240 when centred and at 180 when right-aligned.
    if (align & TPM_CENTERALIGN) at.x -= l.view.layout.width / 2;
    else if (align & TPM_RIGHTALIGN) at.x -= l.view.layout.width;
    l.window = popup_window_create(&l.view, owner_, at);
    if (!l.window) {
      levels_.pop_back();
      return false;
    }
    return true;
  }

  void close_from(int level) {
    // Deepest first, so a submenu goes before the popup it hangs from. Level 0 closes them all; a
    // level at or beyond the depth closes none.
    while (depth() > level) {
      // The window lets go of the view before either goes.
      Hwnd w = deepest().window;
      window_set_user_data(w, nullptr);
      window_destroy(w);
      levels_.pop_back();
    }
  }

  void open_cascade(int level, int pos, bool select_first) {
    Hwnd parent = levels_[static_cast<size_t>(level)]->window;
    uint32_t sub = menu_get_sub_menu(levels_[static_cast<size_t>(level)]->view.menu, pos);
    close_from(level + 1);
    Rect item = menu_item_rect(parent, pos);
    Rect frame = window_get_rect(parent);
    // The submenu overlaps its parent by two pixels. Raising it by the frame's thickness puts its
    // first item level with the item that opened it, unless the screen edge pushes it elsewhere.
    if (open_level(sub, pos, Point{frame.right - 2, item.top - STYLE_MENU_FRAME}, TPM_LEFTALIGN) && select_first)
      step(+1);
  }
  void select(int level, int pos, bool mouse) {
    Level& l = *levels_[static_cast<size_t>(level)];
    // Without this, each small mouse move within an item would close its open submenu and repeat
    // WM_MENUSELECT.
    if (l.view.selected == pos) return;
    // Deeper popups belong to the item that is losing the highlight.
    close_from(level + 1);
    popup_window_select(l.window, pos);
    if (pos >= 0) notify_select(l.view.menu, pos, mouse);
  }

  // The mouse on an item: highlight it, and open its popup at once.
  void hover(int level, int pos) {
    select(level, pos, true);
    // The owner's WM_MENUSELECT handler may have destroyed it, and nothing more may open then.
    if (done_) return;
    uint32_t menu = levels_[static_cast<size_t>(level)]->view.menu;
    unsigned st = state_of(menu, pos);
    // The depth test is true when no popup hangs below this level, so a submenu already open for
    // the item is left alone.
    if ((st & MF_POPUP) && choosable(st) && depth() == level + 1) open_cascade(level, pos, false);
  }

  // Up and down in the deepest popup, past separators, round the ends.
  void step(int dir) {
    Level& l = deepest();
    int n = static_cast<int>(l.view.layout.items.size());
    // With no selection the start lies just outside the list. For n = 5, down gives (-1 + 1 + 5) %
    // 5 = 0 and up gives (5 - 1 + 5) % 5 = 4.
    int p = l.view.selected < 0 ? (dir > 0 ? -1 : n) : l.view.selected;
    // At most n tries, so a popup made of separators alone ends the search without a selection.
    // Greyed items do get the highlight; choose() refuses them later.
    for (int k = 0; k < n; ++k) {
      p = (p + dir + n) % n;
      if (!(state_of(l.view.menu, p) & MF_SEPARATOR)) {
        select(depth() - 1, p, false);
        return;
      }
    }
  }

  // ---- The bar.

  std::vector<Rect> bar_items() const { return bar_layout(root_, bar_on_screen(owner_)); }

  void set_bar(int b, bool mouse) {
    if (b == bar_sel_) return;
    close_from(0);
    // Has to change before the redraw, because bar_paint asks bar_highlight for this value.
    bar_sel_ = b;
    window_draw_menu_bar(owner_);
    notify_select(root_, b, mouse);
  }

  void open_bar(int b, bool select_first) {
    unsigned st = state_of(root_, b);
    if (!(st & MF_POPUP) || !choosable(st)) return;  // a greyed popup stays shut
    std::vector<Rect> items = bar_items();
    if (b < 0 || b >= static_cast<int>(items.size())) return;
    Rect r = items[static_cast<size_t>(b)];
    Rect bar = bar_on_screen(owner_);
    if (open_level(menu_get_sub_menu(root_, b), b, Point{r.left, bar.bottom}, TPM_LEFTALIGN) && select_first)
      step(+1);
  }

  void bar_move(int dir) {
    int n = menu_item_count(root_);
    if (n <= 0) return;
    // Read before set_bar closes the popups: an open drop-down makes the neighbour's open too,
    // otherwise just the highlight moves.
    bool open = !levels_.empty();
    // Adding n keeps the remainder from going negative: from item 0 of 4, left gives (0 - 1 + 4) %
    // 4 = 3.
    int b = ((bar_sel_ < 0 ? 0 : bar_sel_) + dir + n) % n;
    set_bar(b, false);
    if (open && !done_) open_bar(b, true);
  }

  // ---- Choosing.

  void choose(uint32_t menu, int pos) {
    unsigned st = state_of(menu, pos);
    int id = menu_get_item_id(menu, pos);
    // A refused choice leaves done_ alone, so the menu stays open after a click on a greyed item
    // or on one that opens a popup.
    if ((st & (MF_POPUP | MF_SEPARATOR)) || !choosable(st) || id < 0) return;
    chosen_ = static_cast<uint16_t>(id);
    done_ = true;
  }
  void cancel() { done_ = true; }

  // What Enter does to the highlighted item.
  void activate() {
    if (levels_.empty()) {
      if (origin_ != Origin::bar || bar_sel_ < 0) return;
      if (state_of(root_, bar_sel_) & MF_POPUP)
        open_bar(bar_sel_, true);
      else
        choose(root_, bar_sel_);
      return;
    }
    Level& l = deepest();
    int s = l.view.selected;
    if (s < 0) return;
    unsigned st = state_of(l.view.menu, s);
    if (st & MF_POPUP) {
      if (choosable(st)) open_cascade(depth() - 1, s, true);
    } else {
      choose(l.view.menu, s);
    }
  }

  // ---- The mouse.

  struct Hit {
    int level = -2;  // -1: the bar; -2: nothing
    int pos = -1;    // -1: no item (a frame, a separator)
  };

  Hit hit(Point p) const {
    // Deepest first, since a submenu overlaps its parent. A frame or separator answers its level
    // with pos -1, so a press there counts as inside the menu and doesn't end it.
    for (int i = depth() - 1; i >= 0; --i) {
      Hwnd w = levels_[static_cast<size_t>(i)]->window;
      if (!window_get_rect(w).contains(p)) continue;
      const PopupView& v = levels_[static_cast<size_t>(i)]->view;
      for (int k = 0; k < static_cast<int>(v.layout.items.size()); ++k)
        if (menu_item_rect(w, k).contains(p) && !(state_of(v.menu, k) & MF_SEPARATOR)) return {i, k};
      return {i, -1};
    }
    if (origin_ == Origin::bar) {
      std::vector<Rect> items = bar_items();
      for (int b = 0; b < static_cast<int>(items.size()); ++b)
        if (items[static_cast<size_t>(b)].contains(p)) return {-1, b};
    }
    return {};
  }

  void on_mouse(const Msg& m) {
    MouseEvent e = classify(m.message);
    if (e.kind == MouseEvent::other || (e.button == 1 && !right_button_ && e.kind != MouseEvent::move)) return;
    switch (e.kind) {
      case MouseEvent::move: return on_move(m.pt);
      case MouseEvent::down: return on_press(m);
      case MouseEvent::up: return on_release(m.pt);
      default: return;
    }
  }

  void on_move(Point p) {
    Hit h = hit(p);
    if (h.level == -1) {
      if (h.pos == bar_sel_) return;
      // Decided before set_bar closes the popups. Moving along the bar opens menus while one is
      // open or the button is held.
      bool reopen = !levels_.empty() || button_held_;
      set_bar(h.pos, true);
      if (reopen && !done_) open_bar(h.pos, false);
    } else if (h.level >= 0 && h.pos >= 0) {
      visited_item_ = true;
      hover(h.level, h.pos);
    }
  }

  void on_press(const Msg& m) {
    button_held_ = true;
    // A second press on the system box soon after the one that opened the
    // menu is a double click: Close.
    if (!system_box_.empty() && system_box_.contains(m.pt)) {
      // The subtraction is unsigned, so it stays right when the clock wraps: from 0xFFFFFFF0 to
      // 0x10 it gives 32.
      if (box_pressed_ && m.time - press_time_ <= double_click_time()) {
        chosen_ = SC_CLOSE;
        done_ = true;
      } else {
        cancel();
      }
      return;
    }
    Hit h = hit(m.pt);
    if (h.level == -2) return cancel();  // a press outside every menu ends it
    if (h.level == -1) {
      // A press on the bar item whose drop-down is open closes the menu instead of opening it
      // again.
      if (h.pos == bar_sel_ && !levels_.empty()) return cancel();
      set_bar(h.pos, true);
      if (!done_) open_bar(h.pos, false);
      return;
    }
    if (h.pos >= 0) {
      visited_item_ = true;
      hover(h.level, h.pos);
    }
  }

  void on_release(Point p) {
    button_held_ = false;
    Hit h = hit(p);
    if (h.level >= 0) {
      if (h.pos >= 0) choose(levels_[static_cast<size_t>(h.level)]->view.menu, h.pos);
      return;
    }
    if (h.level == -1) {
      // A plain bar item, such as a maximised child's restore box, is chosen by the release. On a
      // popup item the release leaves the drop-down open.
      if (!(state_of(root_, h.pos) & MF_POPUP)) choose(root_, h.pos);
      released_once_ = true;
      return;
    }
    // The release of the press that opened the menu leaves it open, to be
    // clicked; one after a drag through the items closes it.
    if (released_once_ || visited_item_) cancel();
    // From now on a release outside the menu is one of a new press and cancels.
    released_once_ = true;
  }

  // ---- The keyboard.

  void on_key(Msg& m) {
    uint16_t vk = static_cast<uint16_t>(m.wparam & 0xFF);
    switch (m.message) {
      case WM_KEYDOWN:
      case WM_SYSKEYDOWN:
        return on_key_down(m, vk);
      case WM_KEYUP:
      case WM_SYSKEYUP:
        // Alt pressed and released alone leaves the menu (its release is
        // taken here, so the frame does not open the menu again).
        if (vk == VK_MENU && alt_alone_) cancel();
        return;
      case WM_CHAR:
      case WM_SYSCHAR:
        return on_char(static_cast<uint8_t>(m.wparam));
      default:
        return;
    }
  }

  void on_key_down(const Msg& m, uint16_t vk) {
    // Another key pressed during Alt makes Alt a modifier, and its release must not close the
    // menu.
    if (vk != VK_MENU) alt_alone_ = false;
    switch (vk) {
      case VK_MENU:
        // A held Alt repeats with KEY_PREVIOUS_DOWN set. Counting the repeats would set the flag
        // again after Alt and a letter.
        if (!(m.lparam & KEY_PREVIOUS_DOWN)) alt_alone_ = true;
        return;
      case VK_F10:
        return cancel();
      case VK_ESCAPE:
        return escape();
      case VK_LEFT:
        // Left closes a submenu first; in the bar's own drop-down it moves to the neighbouring bar
        // item.
        if (depth() > 1) return close_deepest();
        if (origin_ == Origin::bar) bar_move(-1);
        return;
      case VK_RIGHT:
        return right();
      case VK_UP:
      case VK_DOWN:
        if (!levels_.empty()) return step(vk == VK_DOWN ? +1 : -1);
        if (origin_ == Origin::bar && bar_sel_ >= 0) open_bar(bar_sel_, true);
        return;
      case VK_RETURN:
        return activate();
      default:
        msg_translate(m);  // letters come back as characters
        return;
    }
  }

  // Takes off one layer for each press. On a bar, closing the drop-down leaves the item
  // highlighted and a further Escape ends the loop; the other menus end with their last popup.
  void escape() {
    if (levels_.empty()) return cancel();
    close_deepest();
    if (levels_.empty() && origin_ != Origin::bar) cancel();
  }

  // A popup closed from the keyboard: the highlight is back on the item
  // that opened it.
  void close_deepest() {
    close_from(depth() - 1);
    if (!levels_.empty()) {
      const PopupView& v = deepest().view;
      if (v.selected >= 0) notify_select(v.menu, v.selected, false);
    } else if (origin_ == Origin::bar && bar_sel_ >= 0) {
      notify_select(root_, bar_sel_, false);
    }
  }

  void right() {
    if (!levels_.empty()) {
      Level& l = deepest();
      int s = l.view.selected;
      unsigned st = s >= 0 ? state_of(l.view.menu, s) : 0;
      if ((st & MF_POPUP) && choosable(st)) return open_cascade(depth() - 1, s, true);
    }
    // Reached when the highlighted item opens nothing, is greyed, or when no item is highlighted.
    if (origin_ == Origin::bar) bar_move(+1);
  }

  void on_char(uint8_t ch) {
    uint8_t want = static_cast<uint8_t>(std::tolower(ch));
    // Letters belong to the deepest popup, or to the bar while none is open. Otherwise menu is 0,
    // nothing matches and the beep follows.
    uint32_t menu = levels_.empty() ? (origin_ == Origin::bar ? root_ : 0) : deepest().view.menu;
    int n = menu ? menu_item_count(menu) : 0;
    for (int i = 0; i < n; ++i) {
      if (mnemonic_of(split_text(menu_get_string(menu, static_cast<unsigned>(i), MF_BYPOSITION)).label) != want)
        continue;
      if (levels_.empty()) {
        set_bar(i, false);
      } else {
        select(depth() - 1, i, false);
      }
      // A letter acts at once: a popup item opens with its first item highlighted, a plain one is
      // chosen. The test covers an owner destroyed by the selection message.
      if (!done_) activate();
      return;
    }
    message_beep(0);
  }

  // ---- Cleaning up.

  void cleanup() {
    if (cleaned_) return;
    // Set before the work, so that after an exception halfway the destructor doesn't start the
    // same steps again.
    cleaned_ = true;
    close_from(0);
    auto& t = trackers();
    // Taken off the list before the redraw, so that bar_highlight no longer finds this tracker and
    // the bar is painted without its highlight.
    t.erase(std::remove(t.begin(), t.end(), this), t.end());
    if (bar_sel_ >= 0 && window_is(owner_)) window_draw_menu_bar(owner_);
    bar_sel_ = -1;
    // If another window has taken the capture meanwhile, it keeps it.
    if (window_get_capture() == owner_) window_release_capture();
    // Activation comes before the focus, because activating a window can itself move the focus.
    if (window_is(saved_active_) && window_get_active() != saved_active_) window_set_active(saved_active_);
    if (window_is(saved_focus_) && window_get_focus() != saved_focus_) window_set_focus(saved_focus_);
  }

  Hwnd owner_;
  Origin origin_;
  uint32_t root_;
  bool right_button_;
  Hwnd saved_focus_, saved_active_;
  // The open popups, outermost first; with a bar, level 0 is the drop-down of bar_sel_.
  std::vector<std::unique_ptr<Level>> levels_;
  int bar_sel_ = -1;
  bool done_ = false, cleaned_ = false;
  // These tell a click from a drag: button_held_ lets a move along the bar open menus, and either
  // of the other two makes a release outside the menu cancel.
  bool button_held_ = false, released_once_ = false, visited_item_ = false;
  bool alt_alone_ = false;
  Rect system_box_;
  bool box_pressed_ = false;  // the system menu opened by a press on its box, at press_time_
  uint32_t press_time_ = 0;
  // Stays 0, no choice, unless choose() or a double click on the system box sets it.
  uint16_t chosen_ = 0;
};

// Which system menu items make sense for the window as it is now.
void update_system_menu(Hwnd h, uint32_t sys) {
  uint32_t style = static_cast<uint32_t>(window_get_long(h, GWL_STYLE));
  bool zoomed = window_is_zoomed(h), iconic = window_is_iconic(h);
  const struct {
    uint16_t id;
    bool enabled;
  } rows[] = {
      {SC_RESTORE, zoomed || iconic},
      {SC_MOVE, !zoomed},
      {SC_SIZE, (style & WS_THICKFRAME) && !zoomed && !iconic},
      {SC_MINIMIZE, (style & WS_MINIMIZEBOX) && !iconic},
      {SC_MAXIMIZE, (style & WS_MAXIMIZEBOX) && !zoomed},
  };
  // A normal window with a sizing border and both boxes gets Restore greyed and the other four
  // enabled. Close is not in the table and keeps its state.
  for (const auto& r : rows) menu_enable_item(sys, r.id, MF_BYCOMMAND | (r.enabled ? MF_ENABLED : MF_GRAYED));
}

void post_choice(Hwnd owner, uint16_t id, bool system) {
  // Posted, not sent, so the command runs from the program's own loop after tracking has returned.
  // The owner may have been destroyed meanwhile.
  if (!id || !window_is(owner)) return;
  if (system)
    msg_post(owner, WM_SYSCOMMAND, id, 0);
  else
    msg_post(owner, WM_COMMAND, id, make_lparam(0, NOTIFY_MENU));
}

Rect system_box_on_screen(Hwnd h) {
  Rect f = window_get_rect(h);
  Point client = window_client_to_screen(h, Point{0, 0});
  // The left border's width serves for the top as well. The box is a square as high as the
  // caption, inside the frame's corner.
  int b = client.x - f.left;
  int cap = system_metric(SM_CYCAPTION);
  return Rect{f.left + b, f.top + b, f.left + b + cap, f.top + b + cap};
}

}  // namespace

int bar_highlight(Hwnd h) {
  // Newest first, so if loops are nested on one window, the inner one decides the highlight.
  for (auto it = trackers().rbegin(); it != trackers().rend(); ++it)
    if ((*it)->owner() == h) return (*it)->bar_selected();
  return -1;
}

void track_bar(Hwnd h, Point screen) {
  uint32_t bar = window_get_menu(h);
  if (!bar) return;
  std::vector<Rect> items = bar_layout(bar, bar_on_screen(h));
  auto at = std::find_if(items.begin(), items.end(), [&](const Rect& r) { return r.contains(screen); });
  // Left before a Tracker exists, so a press beside the items neither takes the capture nor sends
  // the owner anything.
  if (at == items.end()) return;
  Tracker t(h, Origin::bar, bar, false);
  if (!t.start()) return;
  t.set_button_held(true);
  t.enter_bar(static_cast<int>(at - items.begin()), true, true);
  post_choice(h, t.run(), false);
}

void track_system(Hwnd h, bool by_mouse) {
  if (!(window_get_long(h, GWL_STYLE) & WS_SYSMENU)) return;
  uint32_t sys = window_get_system_menu(h, false);
  // Done before start(), so the owner can still change these states when it handles WM_INITMENU.
  update_system_menu(h, sys);
  Tracker t(h, Origin::system, sys, false);
  Rect box = system_box_on_screen(h);
  if (by_mouse) {
    t.set_system_box(box);
    t.press_started(msg_time());
  }
  if (!t.start()) return;
  t.open_root(Point{box.left, box.bottom}, TPM_LEFTALIGN, !by_mouse);
  post_choice(h, t.run(), true);
}

void track_keyboard(Hwnd h, uint8_t ch) {
  if (ch == ' ') return track_system(h, false);
  uint32_t bar = window_get_menu(h);
  if (!bar) {
    // Without a bar, Alt alone falls back on the system menu, while a letter has nothing to match
    // and beeps.
    if (ch == 0) return track_system(h, false);
    message_beep(0);
    return;
  }
  int target = 0;
  if (ch == '-' && menu_get_bitmap(bar, 0, MF_BYPOSITION) == MENU_BITMAP_SYSTEM) {
    // Alt+'-': a maximised document window's system menu, first on the bar.
    Tracker t(h, Origin::bar, bar, false);
    if (!t.start()) return;
    t.enter_bar(0, true, false);
    // Posted as WM_COMMAND although the items are system commands: the frame's default procedure
    // passes ids from SC_SIZE up to the maximised child as WM_SYSCOMMAND.
    post_choice(h, t.run(), false);
    return;
  }
  if (ch != 0) {
    uint8_t want = static_cast<uint8_t>(std::tolower(ch));
    int n = menu_item_count(bar);
    target = -1;
    for (int i = 0; i < n && target < 0; ++i)
      if (mnemonic_of(split_text(menu_get_string(bar, static_cast<unsigned>(i), MF_BYPOSITION)).label) == want)
        target = i;
    if (target < 0) {
      message_beep(0);
      return;
    }
  }
  Tracker t(h, Origin::bar, bar, false);
  if (!t.start()) return;
  // Alt alone just highlights the first item; a letter also opens the drop-down of the item it
  // matched.
  t.enter_bar(target, ch != 0, false);
  post_choice(h, t.run(), false);
}

}  // namespace plat::menus

namespace plat {

int menu_track_popup(uint32_t menu, unsigned flags, int x, int y, Hwnd owner, bool post) {
  if (!menu_is(menu) || !window_is(owner)) return 0;
  bool right = (flags & TPM_RIGHTBUTTON) != 0;
  menus::Tracker t(owner, menus::Origin::popup, menu, right);
  t.set_button_held(key_state(VK_LBUTTON) < 0 || (right && key_state(VK_RBUTTON) < 0));
  if (!t.start()) return 0;
  t.open_root(Point{x, y}, flags & (TPM_CENTERALIGN | TPM_RIGHTALIGN), false);
  uint16_t id = t.run();
  // The id is returned whether or not it is posted, and 0 means that nothing was chosen.
  if (post && id && window_is(owner)) msg_post(owner, WM_COMMAND, id, 0);
  return id;
}

}  // namespace plat
