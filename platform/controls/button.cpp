// The "BUTTON" class: push buttons, check boxes, radio buttons, group boxes
// and owner-drawn buttons. A press takes the capture and a release inside
// is one click (the class wants no double clicks, so every click counts);
// Space does the same from the keyboard. Automatic kinds set their own mark
// before the parent hears BN_CLICKED.
#include <algorithm>

#include "platform/controls/internal.h"
#include "platform/controls/style.h"

namespace plat {
namespace ctl {
namespace {

// This word of the window's extra bytes holds the check value in its low bits, BST_PUSHED,
// BST_FOCUS and the two private bits below. It follows the bytes common to the controls, and
// button_register reserves its room.
constexpr int kStateOffset = kCommonExtra;  // check state and BST_* bits
// Stays set while the pointer is dragged off the button, whereas BST_PUSHED follows the pointer in
// and out.
constexpr uint16_t kMouseDown = 0x4000;     // a press of the mouse is being followed
constexpr uint16_t kSpaceDown = 0x8000;     // Space went down on the button

enum class Kind { push, check, radio, group, owner };

uint32_t type_of(Hwnd h) { return control_style(h) & 0x0F; }

Kind kind_of(uint32_t type) {
  switch (type) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
      return Kind::check;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return Kind::radio;
    case BS_GROUPBOX:
      return Kind::group;
    case BS_OWNERDRAW:
      return Kind::owner;
    default:
      return Kind::push;
  }
}

Kind kind(Hwnd h) { return kind_of(type_of(h)); }

uint16_t state(Hwnd h) { return window_get_word(h, kStateOffset); }
void set_state(Hwnd h, uint16_t s) { window_set_word(h, kStateOffset, s); }
bool has(Hwnd h, uint16_t bit) { return (state(h) & bit) != 0; }

// The structure lives on this stack frame, so the parent may use the pointer just while it handles
// the message. item_id and item_data stay 0 for a button.
void send_draw_item(Hwnd h, uint32_t dc, uint16_t action) {
  uint16_t s = state(h);
  DrawItemStruct dis;
  dis.ctl_type = ODT_BUTTON;
  dis.ctl_id = window_get_id(h);
  dis.item_action = action;
  dis.item_state = static_cast<uint16_t>(((s & BST_PUSHED) ? ODS_SELECTED : 0) | ((s & BST_FOCUS) ? ODS_FOCUS : 0) |
                                         (control_disabled(h) ? ODS_DISABLED : 0));
  dis.hwnd_item = h;
  dis.dc = dc;
  dis.item = window_get_client_rect(h);
  Hwnd parent = window_get_parent(h);
  if (parent) msg_send(parent, WM_DRAWITEM, dis.ctl_id, reinterpret_cast<LParam>(&dis));
}

Rect grow(Rect r, int d) { return {r.left - d, r.top - d, r.right + d, r.bottom + d}; }

void paint_push(Hwnd h, uint32_t dc, const std::string& text, Rect r) {
  uint32_t brush = control_color(h, dc, CTLCOLOR_BTN);
  gdi_fill_rect(dc, r, brush);
  bool is_default = type_of(h) == BS_DEFPUSHBUTTON;
  Rect face = style_push_button(dc, r, has(h, BST_PUSHED), is_default);
  gdi_set_text_color(dc, gdi_sys_color(COLOR_BTNTEXT));
  Rect t = style_text(dc, face, text, DT_CENTER | DT_VCENTER | DT_SINGLELINE, control_disabled(h));
  // The focus frame surrounds the text by one pixel but is held within the face, so a long text
  // does not push it over the border.
  if (has(h, BST_FOCUS) && !text.empty()) style_focus(dc, rect_intersect(grow(t, 1), face));
}

void paint_mark(Hwnd h, uint32_t dc, const std::string& text, Rect r) {
  uint32_t brush = control_color(h, dc, CTLCOLOR_BTN);
  gdi_fill_rect(dc, r, brush);
  int size = style_check_size();
  bool left_text = (control_style(h) & BS_LEFTTEXT) != 0;
  // In a client area 100 wide and 20 high, a mark of 13 gets top (20 - 13) / 2 = 3 and the box 0,3
  // to 13,16; its text then starts at 17, four pixels after the box.
  int top = r.top + (r.height() - size) / 2;
  int bx = left_text ? r.right - size : r.left;
  Rect box{bx, top, bx + size, top + size};
  bool disabled = control_disabled(h);
  uint16_t s = state(h);
  if (kind(h) == Kind::radio)
    style_radio_button(dc, box, (s & BST_CHECKMASK) != 0, (s & BST_PUSHED) != 0, disabled);
  else
    style_check_box(dc, box, s & BST_CHECKMASK, (s & BST_PUSHED) != 0, disabled);
  Rect tr = left_text ? Rect{r.left, r.top, box.left - 4, r.bottom} : Rect{box.right + 4, r.top, r.right, r.bottom};
  Rect t = style_text(dc, tr, text, DT_VCENTER | DT_SINGLELINE, disabled);
  if ((s & BST_FOCUS) && !text.empty()) style_focus(dc, rect_intersect(grow(t, 1), r));
}

// The action matters just to an owner-drawn button, whose parent receives it; the other kinds are
// drawn whole from the current state whatever it says.
void paint(Hwnd h, uint32_t dc, uint16_t action) {
  FontScope font(dc, h);
  Rect r = window_get_client_rect(h);
  std::string text = window_get_text(h);
  switch (kind(h)) {
    case Kind::owner:
      return send_draw_item(h, dc, action);
    case Kind::group:
      return style_group_box(dc, r, text, control_color(h, dc, CTLCOLOR_BTN), control_disabled(h));
    case Kind::push:
      return paint_push(h, dc, text, r);
    default:
      return paint_mark(h, dc, text, r);
  }
}

// Draws at once instead of waiting for WM_PAINT. A hidden button is skipped without loss, because
// its new state is already stored and the next paint reads it.
void redraw(Hwnd h, uint16_t action) {
  if (!window_is_visible(h)) return;
  ControlDc dc(h);
  if (dc.dc()) paint(h, dc.dc(), action);
}

// Sets or clears state bits and draws the change.
void change(Hwnd h, uint16_t bits, bool on, uint16_t action) {
  uint16_t s = state(h);
  uint16_t n = on ? (s | bits) : (s & ~bits);
  // Without this, each mouse move of a drag would draw the button again and send an owner-drawn
  // button's parent another WM_DRAWITEM.
  if (n == s) return;
  set_state(h, n);
  redraw(h, action);
}

void set_check(Hwnd h, unsigned check) {
  Kind k = kind(h);
  if (k != Kind::check && k != Kind::radio) return;
  uint32_t t = type_of(h);
  // A two-state button asked for 2 takes 1, so the third state appears just in the kinds that have
  // it.
  unsigned most = (t == BS_3STATE || t == BS_AUTO3STATE) ? 2 : 1;
  uint16_t s = state(h);
  uint16_t n = static_cast<uint16_t>((s & ~BST_CHECKMASK) | std::min(check, most));
  if (n == s) return;
  set_state(h, n);
  redraw(h, ODA_DRAWENTIRE);
}

// Siblings in creation order (window_children lists the newest first):
// the group runs from the last WS_GROUP at or before h to the next one.
void uncheck_group(Hwnd h) {
  std::vector<Hwnd> order = window_children(window_get_parent(h));
  std::reverse(order.begin(), order.end());
  auto self = std::find(order.begin(), order.end(), h);
  if (self == order.end()) return;
  // With A, B, C, D created in that order and WS_GROUP on A and D, a click on C walks back to A
  // and forward to D, which is left out: the group is A, B, C.
  auto first = self;
  while (first != order.begin() && !(control_style(*first) & WS_GROUP)) --first;
  auto last = self + 1;
  while (last != order.end() && !(control_style(*last) & WS_GROUP)) ++last;
  // The group is a copy of the handles. Buttons of other kinds or classes inside it are passed
  // over, but plain radio buttons are unchecked as well as automatic ones.
  std::vector<Hwnd> group(first, last);
  for (Hwnd c : group)
    if (c != h && window_class_name(c) == window_class_name(h) && kind(c) == Kind::radio)
      msg_send(c, BM_SETCHECK, 0, 0);
}

void click(Hwnd h) {
  switch (type_of(h)) {
    case BS_AUTOCHECKBOX:
      set_check(h, (state(h) & BST_CHECKMASK) ? 0 : 1);
      break;
    case BS_AUTO3STATE:
      // Goes 0, 1, 2 and back to 0.
      set_check(h, ((state(h) & BST_CHECKMASK) + 1) % 3);
      break;
    case BS_AUTORADIOBUTTON:
      // The button is marked before its group is cleared, and both happen before the parent is
      // told, so a BN_CLICKED handler reads the final marks.
      set_check(h, 1);
      uncheck_group(h);
      break;
    default:
      break;
  }
  // Drawing and the messages to siblings can run other code that destroys the button, hence the
  // test. Kinds that are not automatic arrive here unchanged and leave the mark to the parent.
  if (window_is(h)) control_notify(h, BN_CLICKED);
}

LResult on_button_down(Hwnd h) {
  if (window_get_focus() != h) window_set_focus(h);
  // Moving the focus runs message handlers, which may have destroyed the button; the capture must
  // not go to a dead window.
  if (!window_is(h)) return 0;
  window_set_capture(h);
  set_state(h, state(h) | kMouseDown);
  change(h, BST_PUSHED, true, ODA_SELECT);
  return 0;
}

LResult on_mouse_move(Hwnd h, LParam lp) {
  if (!has(h, kMouseDown)) return 0;
  Point p{lparam_x(lp), lparam_y(lp)};
  // Dragging off the button lifts it and dragging back presses it again, while kMouseDown
  // remembers that the press began here.
  change(h, BST_PUSHED, window_get_client_rect(h).contains(p), ODA_SELECT);
  return 0;
}

LResult on_button_up(Hwnd h, LParam lp) {
  // A release without a press of its own is ignored, for example after a loss of focus cleared
  // kMouseDown.
  if (!has(h, kMouseDown)) return 0;
  // The press is ended before the capture is released, so a mouse message handled meanwhile is not
  // taken for part of it.
  set_state(h, state(h) & ~kMouseDown);
  if (window_get_capture() == h) window_release_capture();
  Point p{lparam_x(lp), lparam_y(lp)};
  bool inside = window_get_client_rect(h).contains(p);
  change(h, BST_PUSHED, false, ODA_SELECT);
  if (inside && window_is(h)) click(h);
  return 0;
}

LResult on_key(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  if (wp != VK_SPACE) return window_def_proc(h, msg, wp, lp);
  if (msg == WM_KEYDOWN) {
    // The key's automatic repeats are swallowed; the click comes at the release.
    if (lp & KEY_PREVIOUS_DOWN) return 0;
    set_state(h, state(h) | kSpaceDown);
    change(h, BST_PUSHED, true, ODA_SELECT);
    return 0;
  }
  // Space pressed elsewhere and released here does not click.
  if (!has(h, kSpaceDown)) return 0;
  set_state(h, state(h) & ~kSpaceDown);
  change(h, BST_PUSHED, false, ODA_SELECT);
  if (window_is(h)) click(h);
  return 0;
}

LResult on_focus(Hwnd h, bool gained) {
  if (!gained) {
    // Losing the focus drops a press half made.
    if (has(h, kMouseDown) && window_get_capture() == h) window_release_capture();
    // With both bits cleared, the release that still follows finds no press and makes no click.
    set_state(h, state(h) & ~(kMouseDown | kSpaceDown));
    change(h, BST_PUSHED, false, ODA_SELECT);
  }
  if (window_is(h)) change(h, BST_FOCUS, gained, ODA_FOCUS);
  return 0;
}

LResult dialog_code(Hwnd h) {
  switch (kind(h)) {
    case Kind::push:
      return DLGC_BUTTON | (type_of(h) == BS_DEFPUSHBUTTON ? DLGC_DEFPUSHBUTTON : DLGC_UNDEFPUSHBUTTON);
    case Kind::radio:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case Kind::group:
      return DLGC_STATIC;
    default:
      return DLGC_BUTTON;
  }
}

LResult on_set_style(Hwnd h, WParam wp, LParam lp) {
  uint32_t s = control_style(h);
  // Replaces the low byte of the style, type included, and keeps the higher bits such as WS_GROUP.
  // The low word of lp says whether to repaint.
  window_set_long(h, GWL_STYLE, static_cast<LParam>((s & ~0xFFu) | (wp & 0xFF)));
  if (lparam_lo(lp)) window_invalidate(h, nullptr, true);
  return 0;
}

LResult on_paint(Hwnd h) {
  PaintScope ps(h);
  if (ps.dc()) paint(h, ps.dc(), ODA_DRAWENTIRE);
  return 0;
}

LResult button_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  LResult r = 0;
  if (control_common_message(h, msg, wp, lp, &r)) return r;
  bool group = kind(h) == Kind::group;
  switch (msg) {
    case WM_NCHITTEST:
      // A group box lets the mouse through to what lies behind it, so controls inside its frame
      // can be clicked.
      return group ? LResult{HTTRANSPARENT} : window_def_proc(h, msg, wp, lp);
    case WM_ERASEBKGND:
      return 1;  // painting covers it all (and a group box keeps its inside)
    case WM_PAINT:
      return on_paint(h);
    case WM_GETDLGCODE:
      return dialog_code(h);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return group ? 0 : on_button_down(h);
    case WM_MOUSEMOVE:
      return on_mouse_move(h, lp);
    case WM_LBUTTONUP:
      return on_button_up(h, lp);
    case WM_KEYDOWN:
    case WM_KEYUP:
      return group ? window_def_proc(h, msg, wp, lp) : on_key(h, msg, wp, lp);
    case WM_SETFOCUS:
      return on_focus(h, true);
    case WM_KILLFOCUS:
      return on_focus(h, false);
    case WM_SETTEXT:
      r = window_def_proc(h, msg, wp, lp);
      window_invalidate(h, nullptr, true);
      return r;
    case BM_GETCHECK:
      return (kind(h) == Kind::check || kind(h) == Kind::radio) ? (state(h) & BST_CHECKMASK) : 0;
    case BM_SETCHECK:
      set_check(h, static_cast<unsigned>(wp & 0xFFFF));
      return 0;
    case BM_GETSTATE:
      // The private press bits are masked out of the answer.
      return state(h) & (BST_CHECKMASK | BST_PUSHED | BST_FOCUS);
    case BM_SETSTATE:
      // Changes the pressed look alone: no mark is set and the parent hears no click.
      change(h, BST_PUSHED, (wp & 0xFFFF) != 0, ODA_SELECT);
      return 0;
    case BM_SETSTYLE:
      return on_set_style(h, wp, lp);
    default:
      return window_def_proc(h, msg, wp, lp);
  }
}

}  // namespace

void button_register() { control_class_register("BUTTON", button_proc, kStateOffset + 2); }

}  // namespace ctl
}  // namespace plat
