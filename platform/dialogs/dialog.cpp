// The dialog class: dialogs made from templates, their font and dialog
// units, the face colour, the default push button id, the focus kept
// across activation, and their end.
#include <cstring>
#include <iterator>
#include <map>

#include "platform/dialogs/internal.h"

namespace plat {

// Builds a dialog in steps and then answers its messages. create_from chooses the font,
// make_window creates the hidden window and registers its DialogState, add_items adds the
// controls, initialise sends WM_INITDIALOG and show_dialog shows the result. Afterwards
// dialog_def_proc offers each message to the dialog's DlgProc and passes what is left to
// default_handling. States live in a map keyed by window handle, and a serial kept in both the
// state and the window tells a reused handle from the old one. Sent messages can destroy the
// dialog, so the building steps check that it still exists before going on.
const char* const DIALOG_CLASS = "#Dialog";

namespace dlg {
namespace {

// The template's point size on the era's 96-dots-per-inch screen.
constexpr int kScreenDpi = 96;
constexpr int kPointsPerInch = 72;
// Dialog units: a quarter of the mean letter width, an eighth of the height.
constexpr int kUnitsPerAverageWidth = 4;
constexpr int kUnitsPerHeight = 8;

// Map nodes do not move, so a DialogState pointer stays valid while other dialogs come and go,
// until its own entry is erased.
std::map<Hwnd, DialogState>& registry() {
  static std::map<Hwnd, DialogState> r;
  return r;
}

// Counts from 1, so a window whose extra long is still 0 matches no entry.
uint32_t next_serial() {
  static uint32_t serial = 0;
  return ++serial;
}

// The class goes with every reset of the window system, so it is made
// again whenever it is missing.
void ensure_class() {
  if (wclass_info(DIALOG_CLASS, nullptr)) return;
  WndClass wc;
  wc.class_name = DIALOG_CLASS;
  wc.proc = dialog_def_proc;
  wc.window_extra = 4;  // the state's serial
  wc.cursor = cursor_load(0, IDC_ARROW);
  wclass_register(wc);
}

// Entries whose window is gone (a reset sends nothing) are dropped.
void prune() {
  auto& r = registry();
  for (auto it = r.begin(); it != r.end();)
    it = state_of(it->first) ? std::next(it) : r.erase(it);
}

// Rounds to nearest, halves away from zero: 5 units at 7 pixels per 4 give (35 + 2) / 4 = 9, and
// -5 gives -9. Adding the half regardless of sign would turn -5 into -8.
int scale(int v, int num, int den) {
  long p = static_cast<long>(v) * num;
  return static_cast<int>((p >= 0 ? p + den / 2 : p - den / 2) / den);
}

uint32_t make_font(const std::string& face, int points) {
  LogFont lf;
  // A negative height asks for the character height without internal leading. 8 points give (768 +
  // 36) / 72 = 11 pixels; a size of zero or less counts as 8.
  lf.height = -scale(points > 0 ? points : 8, kScreenDpi, kPointsPerInch);
  lf.weight = FW_BOLD;  // dialog text of that era is bold
  lf.pitch_and_family = static_cast<uint8_t>(int{VARIABLE_PITCH} | int{FF_SWISS});
  std::strncpy(lf.face_name, face.c_str(), sizeof lf.face_name - 1);
  return gdi_font_create(lf);
}

void forget(Hwnd h) {
  auto it = registry().find(h);
  if (it == registry().end()) return;
  // A stock font is shared with others and must not be deleted here.
  if (it->second.own_font) gdi_object_delete(it->second.font);
  registry().erase(it);
}

LResult on_activate(Hwnd h, DialogState* st, WParam wp) {
  if ((wp & 0xFFFF) == WA_INACTIVE) {
    Hwnd f = window_get_focus();
    // When the focus is elsewhere, the control remembered earlier is kept.
    if (f && window_is_child(h, f)) st->focus_item = f;
    return 0;
  }
  Hwnd f = st->focus_item;
  // The remembered control may have been destroyed or not set yet; without a tab stop either, the
  // dialog itself takes the focus.
  if (!window_is_child(h, f)) f = first_tab_stop(h);
  if (f)
    focus_item(h, f);
  else
    window_set_focus(h);
  return 0;
}

LResult on_erase(Hwnd h, uint32_t dc) {
  gdi_fill_rect(dc, window_get_client_rect(h), face_brush(h, dc));
  return 1;
}

// Closing a dialog from its frame is its Cancel.
LResult on_close(Hwnd h) {
  Hwnd cancel = window_child_by_id(h, IDCANCEL);
  // Posted, so the close message is finished before the command is handled. It goes out even when
  // the dialog has no Cancel button, with 0 as the control.
  msg_post(h, WM_COMMAND, IDCANCEL, make_lparam(static_cast<uint16_t>(cancel), BN_CLICKED));
  return 0;
}

LResult on_set_def_id(Hwnd h, DialogState* st, WParam wp) {
  st->def_id = static_cast<uint16_t>(wp);
  // Has to follow the assignment, because the look is worked out from the default id.
  update_default_look(h);
  return 1;
}

// What the class does once the dialog's own procedure left a message alone.
LResult default_handling(Hwnd h, DialogState* st, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
    case WM_ACTIVATE:
      return on_activate(h, st, wp);
    case WM_SETFOCUS:
      // A dialog that receives the focus itself hands it on to the remembered control.
      if (window_is_child(h, st->focus_item)) focus_item(h, st->focus_item);
      return 0;
    case WM_ERASEBKGND:
      return on_erase(h, static_cast<uint32_t>(wp));
    case WM_GETFONT:
      return st->font;
    case WM_CLOSE:
      return on_close(h);
    case DM_GETDEFID:
      // An id of 0 stands for no default button, so it cannot be reported as one.
      return st->def_id ? make_lparam(st->def_id, DC_HASDEFID) : 0;
    case DM_SETDEFID:
      return on_set_def_id(h, st, wp);
    case WM_CTLCOLOR:
      // The program's colours if it set some, else the controls' own.
      return default_colors_answer(static_cast<uint32_t>(wp), lparam_hi(lp));
    default:
      return window_def_proc(h, msg, wp, lp);
  }
}

// The template's items as windows of the dialog, in template order.
bool add_items(Hwnd dlg, const DialogTemplate& t, DialogBaseUnits u) {
  for (const DialogItemTemplate& it : t.items) {
    // Corners are converted rather than sizes, so items that touch in dialog units touch in
    // pixels. At 6 pixels per 4 units, an item from 1 to 2 covers pixels 2 to 3; scaling its width
    // alone would give 2 and run into its neighbour.
    Rect r = dialog_units_to_pixels(Rect{it.x, it.y, it.x + it.cx, it.y + it.cy}, u);
    if (!add_item(dlg, it.class_name, it.text, it.id, it.style, r)) return false;
  }
  return true;
}

// Where the client area goes: the template's point in the owner's client
// area, or on the screen.
Rect place_client(const DialogTemplate& t, Hwnd owner, DialogBaseUnits u) {
  Rect r = dialog_units_to_pixels(Rect{t.x, t.y, t.x + t.cx, t.y + t.cy}, u);
  // A child's position is already relative to its parent, so it gets no offset.
  if (!owner || (t.style & DS_ABSALIGN) || (t.style & WS_CHILD)) return r;
  Point o = window_client_to_screen(owner, Point{0, 0});
  return rect_offset(r, o.x, o.y);
}

}  // namespace

void show_dialog(Hwnd dlg) {
  window_show(dlg, SW_SHOW);
  // Looked up after window_show, whose messages may have destroyed the dialog. The focus moves
  // only if the dialog is active and does not hold it yet, which respects a choice made during
  // WM_INITDIALOG.
  DialogState* st = state_of(dlg);
  Hwnd f = window_get_focus();
  if (st && window_get_active() == dlg && f != dlg && !window_is_child(dlg, f) &&
      window_is_child(dlg, st->focus_item))
    focus_item(dlg, st->focus_item);
}

namespace {

Hwnd create_from(DialogTemplate t, uint32_t module, Hwnd owner, DlgProc proc, LParam param) {
  uint32_t font = 0;
  if ((t.style & DS_SETFONT) && !t.font_face.empty()) font = make_font(t.font_face, t.font_size);
  // Settled before the fallback to the stock font, so that one is not marked as owned.
  bool own = font != 0;
  if (!font) font = gdi_stock_object(SYSTEM_FONT);
  DialogBaseUnits u = dialog_base_units(font);
  // Takes over the font: on failure make_window deletes an owned one itself, and later it goes
  // with the dialog's state.
  Hwnd made = make_window(t.caption, t.style, place_client(t, owner, u), owner, module, proc, font, own);
  if (!made) return 0;
  Unmade guard(made);
  if (!add_items(made, t, u)) return 0;
  initialise(made, param);
  // The procedure may have destroyed the dialog while handling WM_INITDIALOG.
  if (!window_is(made)) return 0;
  if (t.style & WS_VISIBLE) show_dialog(made);
  return window_is(made) ? guard.release() : 0;
}

}  // namespace

DialogState* state_of(Hwnd dlg) {
  auto it = registry().find(dlg);
  if (it == registry().end() || !window_is(dlg)) return nullptr;
  if (window_class_name(dlg) != DIALOG_CLASS) return nullptr;
  // A handle given to a newer dialog passes the class test too; the serial rejects it.
  if (static_cast<uint32_t>(window_get_long(dlg, 0)) != it->second.serial) return nullptr;
  return &it->second;
}

Rect frame_around(Rect client, uint32_t style) {
  uint32_t ex = (style & DS_MODALFRAME) ? uint32_t{WS_EX_DLGMODALFRAME} : 0u;
  return window_adjust_rect(client, style, false, ex);
}

Rect keep_on_screen(Rect f) {
  // The left and top edges are tested last and win when the frame is too big. On a screen 640
  // wide, 600..700 moves to 540..640, but -10..700 moves to 0..710, which keeps the top left
  // corner in view.
  Rect s = window_backend().screen();
  int dx = 0, dy = 0;
  if (f.right > s.right) dx = s.right - f.right;
  if (f.left + dx < s.left) dx = s.left - f.left;
  if (f.bottom > s.bottom) dy = s.bottom - f.bottom;
  if (f.top + dy < s.top) dy = s.top - f.top;
  return rect_offset(f, dx, dy);
}

Hwnd make_window(const std::string& caption, uint32_t style, Rect client, Hwnd owner,
                 uint32_t module, DlgProc proc, uint32_t font, bool own_font) {
  ensure_class();
  prune();
  // As the window manager does for a window that is neither popup nor child.
  if (!(style & (WS_POPUP | WS_CHILD))) style |= WS_CAPTION | WS_CLIPSIBLINGS;
  uint32_t ex = (style & DS_MODALFRAME) ? uint32_t{WS_EX_DLGMODALFRAME} : 0u;
  // Needs the final style, since an added caption makes the frame taller.
  Rect f = frame_around(client, style);
  if (!(style & WS_CHILD)) f = keep_on_screen(f);
  // Messages sent during creation find no state yet and go to window_def_proc; the dialog's
  // procedure sees none of them.
  Hwnd h = window_create(DIALOG_CLASS, caption, style & ~WS_VISIBLE, f.left, f.top, f.width(),
                         f.height(), owner, 0, module, nullptr, ex);
  if (!h) {
    if (own_font) gdi_object_delete(font);
    return 0;
  }
  DialogState st;
  st.serial = next_serial();
  st.proc = proc;
  st.font = font;
  st.own_font = own_font;
  registry()[h] = st;
  // Both the entry and the serial must be in place before WM_SETFONT is sent, or state_of would
  // not recognise the dialog.
  window_set_long(h, 0, static_cast<LParam>(st.serial));
  Unmade guard(h);
  msg_send(h, WM_SETFONT, font, 0);
  return window_is(h) ? guard.release() : 0;
}

Hwnd add_item(Hwnd dlg, const std::string& class_name, const std::string& text, uint16_t id,
              uint32_t style, Rect r) {
  DialogState* st = state_of(dlg);
  if (!st || !wclass_info(class_name, nullptr)) return 0;
  // Copied first, because creating the control may run code that destroys the dialog and leaves
  // `st` dangling.
  uint32_t font = st->font;
  Hwnd c = window_create(class_name, text, (style | WS_CHILD) & ~WS_POPUP, r.left, r.top,
                         r.width(), r.height(), dlg, id, window_get_module(dlg));
  if (!c) return 0;
  msg_send(c, WM_SETFONT, font, 0);
  return window_is(c) ? c : 0;
}

void initialise(Hwnd dlg, LParam param) {
  DialogState* st = state_of(dlg);
  if (!st) return;
  for (Hwnd c : items_in_order(dlg))
    if (dlg_code(c, nullptr) & DLGC_DEFPUSHBUTTON) {
      // Set before WM_INITDIALOG, so the procedure can already query or replace the default id.
      st->def_id = window_get_id(c);
      break;
    }
  Hwnd first = first_tab_stop(dlg);
  LResult r = msg_send(dlg, WM_INITDIALOG, static_cast<uint16_t>(first), param);
  if (!r || !(st = state_of(dlg))) return;
  // The procedure may have removed, disabled or hidden controls, so a first tab stop that is gone
  // is searched for again.
  if (!window_is_child(dlg, first)) first = first_tab_stop(dlg);
  st->focus_item = first;
  // An inactive dialog just remembers the control; on_activate or show_dialog gives it the focus
  // later.
  if (window_get_active() == dlg && first) focus_item(dlg, first);
}

uint32_t face_brush(Hwnd dlg, uint32_t dc) {
  DialogState* st = state_of(dlg);
  // Set before asking, so whoever answers WM_CTLCOLOR can override these colours.
  gdi_set_text_color(dc, gdi_sys_color(COLOR_WINDOWTEXT));
  gdi_set_bk_color(dc, gdi_sys_color(COLOR_WINDOW));
  bool box = st && st->message_box;
  // A dialog asks itself (its procedure chooses); a message box, which has
  // no procedure of the program's, asks its owner.
  Hwnd ask = box ? window_get_related(dlg, GW_OWNER) : dlg;
  uint16_t type = box ? CTLCOLOR_MSGBOX : CTLCOLOR_DLG;
  LResult answer = ask ? msg_send(ask, WM_CTLCOLOR, dc, make_lparam(static_cast<uint16_t>(dlg), type)) : 0;
  if (!answer) answer = default_colors_answer(dc, type);
  uint32_t brush = gdi_background_brush(static_cast<uint32_t>(answer));
  return brush ? brush : gdi_sys_color_brush(COLOR_WINDOW);
}

}  // namespace dlg

using namespace dlg;

DialogBaseUnits dialog_base_units(uint32_t font) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
  constexpr int n = sizeof kLetters - 1;
  uint32_t dc = gdi_dc_create_memory(0);
  uint32_t old = gdi_select_object(dc, font ? font : gdi_stock_object(SYSTEM_FONT));
  Extent e = gdi_text_extent(dc, kLetters, n);
  TextMetrics tm;
  gdi_text_metrics(dc, &tm);
  if (old) gdi_select_object(dc, old);
  gdi_dc_delete(dc);
  // Adding half of the 52 letters rounds the mean: a text 340 pixels wide gives (340 + 26) / 52 =
  // 7.
  return DialogBaseUnits{(e.cx + n / 2) / n, tm.height};
}

Rect dialog_units_to_pixels(Rect r, DialogBaseUnits u) {
  auto x = [&](int v) { return scale(v, u.x, kUnitsPerAverageWidth); };
  auto y = [&](int v) { return scale(v, u.y, kUnitsPerHeight); };
  return Rect{x(r.left), y(r.top), x(r.right), y(r.bottom)};
}

Rect dialog_map_rect(Hwnd dlg, Rect dlu) {
  DialogState* st = state_of(dlg);
  return dialog_units_to_pixels(dlu, dialog_base_units(st ? st->font : 0));
}

Hwnd dialog_create(uint32_t module, const ResKey& key, Hwnd owner, DlgProc proc, LParam param) {
  // An owner of 0 is allowed, but a handle that no longer names a window makes the creation fail.
  if (owner && !window_is(owner)) return 0;
  if (!module) module = res_module_current();
  const DialogTemplate* t = res_find_dialog(module, key);
  // A copy: the dialog's procedure may change the module's resources.
  return t ? create_from(*t, module, owner, proc, param) : 0;
}

bool dialog_end(Hwnd dlg, int result) {
  DialogState* st = state_of(dlg);
  if (!st) return false;
  st->result = result;
  st->ended = true;
  // The result is also written to the loop's own Outcome, which is still there when the window and
  // its state are gone. Without a loop the dialog is hidden, not destroyed.
  if (st->loop) {
    st->loop->result = result;
    st->loop->ended = true;
  } else {
    window_show(dlg, SW_HIDE);
  }
  return true;
}

LResult dialog_def_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  DialogState* st = state_of(h);
  if (st && st->proc) {
    LResult r = st->proc(h, msg, wp, lp);
    if (r) {
      // The state has to go with the window even when the procedure claims this message as
      // handled.
      if (msg == WM_NCDESTROY) forget(h);
      return r;
    }
    // The procedure may have destroyed the dialog, so the old pointer cannot be used any further.
    st = state_of(h);
  }
  if (msg == WM_NCDESTROY) {
    forget(h);
    st = nullptr;
  }
  if (!st) return window_def_proc(h, msg, wp, lp);
  return default_handling(h, st, msg, wp, lp);
}

}  // namespace plat
