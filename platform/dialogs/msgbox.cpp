// Message boxes: a dialog made on the spot from a style, with its icon at
// the left of the word-wrapped text, its push buttons centred under them,
// and the whole box sized to its text and kept on the screen.
#include <algorithm>
#include <map>
#include <vector>

#include "platform/dialogs/icons.h"
#include "platform/dialogs/internal.h"

namespace plat {
namespace dlg {
namespace {

constexpr const char* kDefaultCaption = "Error";

// The buttons of each MB_TYPEMASK value, left to right.
struct ButtonSet {
  int count;
  int ids[3];
};
constexpr ButtonSet kButtonSets[] = {
    {1, {IDOK}},                        // MB_OK
    {2, {IDOK, IDCANCEL}},              // MB_OKCANCEL
    {3, {IDABORT, IDRETRY, IDIGNORE}},  // MB_ABORTRETRYIGNORE
    {3, {IDYES, IDNO, IDCANCEL}},       // MB_YESNOCANCEL
    {2, {IDYES, IDNO}},                 // MB_YESNO
    {2, {IDRETRY, IDCANCEL}},           // MB_RETRYCANCEL
};

struct ButtonText {
  int id;
  const char* text;
};
constexpr ButtonText kButtonTexts[] = {
    {IDOK, "OK"},         {IDCANCEL, "Cancel"}, {IDABORT, "&Abort"}, {IDRETRY, "&Retry"},
    {IDIGNORE, "&Ignore"}, {IDYES, "&Yes"},     {IDNO, "&No"},
};

const char* button_text(int id) {
  for (const ButtonText& b : kButtonTexts)
    if (b.id == id) return b.text;
  return "";
}

// Layout in dialog units of the system font.
constexpr int kMarginX = 8, kMarginY = 6;
constexpr int kIconGap = 6;
constexpr int kButtonWidth = 40, kButtonHeight = 14;
constexpr int kButtonGap = 6, kButtonPad = 4;
// Lines wrap at this share of the screen's width.
constexpr int kTextWidthNum = 5, kTextWidthDen = 8;
constexpr unsigned kTextFormat = DT_LEFT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX;

struct Layout {
  Rect client;  // screen coordinates
  Point icon;   // client coordinates from here on
  Rect text;
  std::vector<Rect> buttons;
};

struct Box {
  MessageBoxInfo info;
  const ButtonSet* set = nullptr;
  int escape_id = 0;  // what Escape and the close box answer; 0: nothing
  Layout layout;

  bool has(int id) const { return std::find(set->ids, set->ids + set->count, id) != set->ids + set->count; }
};

std::map<Hwnd, const Box*>& boxes() {
  static std::map<Hwnd, const Box*> b;
  return b;
}

// The box is known by its window while its loop runs.
class Registered {
 public:
  Registered(Hwnd h, const Box* box) : h_(h) { boxes()[h] = box; }
  ~Registered() { boxes().erase(h_); }
  Registered(const Registered&) = delete;
  Registered& operator=(const Registered&) = delete;

 private:
  Hwnd h_;
};

const Box* box_of(Hwnd h) {
  auto it = boxes().find(h);
  return it == boxes().end() ? nullptr : it->second;
}

// Measuring happens in a memory context with the box's font.
class Measure {
 public:
  explicit Measure(uint32_t font) : dc_(gdi_dc_create_memory(0)), old_(gdi_select_object(dc_, font)) {}
  ~Measure() {
    if (old_) gdi_select_object(dc_, old_);
    gdi_dc_delete(dc_);
  }
  Measure(const Measure&) = delete;
  Measure& operator=(const Measure&) = delete;

  Extent text(const std::string& s, int wrap_width, unsigned format) {
    Rect r{0, 0, wrap_width, 0};
    gdi_draw_text(dc_, s.data(), static_cast<int>(s.size()), &r, format | DT_CALCRECT);
    return {r.width(), r.height()};
  }

 private:
  uint32_t dc_, old_;
};

// Lines keep their own width unless they are wider than the share of the
// screen, where they wrap.
Extent measure_text(Measure& m, const std::string& text, int max_width) {
  Extent e = m.text(text, max_width, kTextFormat & ~DT_WORDBREAK);
  if (e.cx <= max_width) return e;
  e = m.text(text, max_width, kTextFormat);
  e.cx = std::min(e.cx, max_width);  // a word longer than a line is cut
  return e;
}

int button_width(Measure& m, int id, DialogBaseUnits u) {
  Rect r = dialog_units_to_pixels(Rect{0, 0, kButtonWidth, 0}, u);
  int pad = dialog_units_to_pixels(Rect{0, 0, kButtonPad, 0}, u).width();
  int text = m.text(button_text(id), 0, DT_SINGLELINE).cx;
  return std::max(r.width(), text + 2 * pad);
}

// The layout's fixed distances in pixels of the font.
struct Spacing {
  int mx, my;    // margins
  int icon_w;    // the icon and the gap after it; 0 without an icon
  int gap, bh;   // between buttons; a button's height
};

Spacing spacing(DialogBaseUnits u, bool icon) {
  Rect margin = dialog_units_to_pixels(Rect{0, 0, kMarginX, kMarginY}, u);
  Rect button = dialog_units_to_pixels(Rect{0, 0, kButtonGap, kButtonHeight}, u);
  int icon_gap = dialog_units_to_pixels(Rect{0, 0, kIconGap, 0}, u).width();
  return {margin.width(), margin.height(), icon ? ICON_SIZE + icon_gap : 0, button.width(), button.height()};
}

// What the box holds, measured: its text, its buttons, its caption.
struct Contents {
  Extent text;
  std::vector<int> widths;  // of each button
  int buttons_w = 0, caption_w = 0;
};

Contents measure(const Box& box, uint32_t font, DialogBaseUnits u, const Spacing& sp) {
  Measure m(font);
  Contents c;
  Rect screen = window_backend().screen();
  c.text = measure_text(m, box.info.text, screen.width() * kTextWidthNum / kTextWidthDen);
  c.buttons_w = -sp.gap;
  for (int i = 0; i < box.set->count; ++i) {
    c.widths.push_back(button_width(m, box.set->ids[i], u));
    c.buttons_w += c.widths.back() + sp.gap;
  }
  c.caption_w = m.text(box.info.caption, 0, DT_SINGLELINE | DT_NOPREFIX).cx + 2 * system_metric(SM_CYCAPTION);
  return c;
}

// The icon and the text side by side, the buttons centred under them, the
// box centred on the screen; what does not fit on it comes off the text.
Layout lay_out(const Box& box, uint32_t font, uint32_t style) {
  DialogBaseUnits u = dialog_base_units(font);
  bool icon = has_message_icon(box.info.style);
  Spacing sp = spacing(u, icon);
  Contents c = measure(box, font, u, sp);
  int content_h = std::max(c.text.cy, icon ? ICON_SIZE : 0);
  int cw = std::max({2 * sp.mx + sp.icon_w + c.text.cx, 2 * sp.mx + c.buttons_w, c.caption_w});
  int ch = 3 * sp.my + content_h + sp.bh;

  Rect screen = window_backend().screen();
  Rect frame = frame_around(Rect{0, 0, cw, ch}, style);
  int extra_w = std::max(0, frame.width() - screen.width());
  int extra_h = std::max(0, frame.height() - screen.height());
  cw -= extra_w;
  ch -= extra_h;
  c.text.cx -= extra_w;
  content_h -= extra_h;
  frame = frame_around(Rect{0, 0, cw, ch}, style);
  int fx = screen.left + (screen.width() - frame.width()) / 2;
  int fy = screen.top + (screen.height() - frame.height()) / 2;

  Layout l;
  l.client = rect_offset(Rect{0, 0, cw, ch}, fx - frame.left, fy - frame.top);
  l.icon = Point{sp.mx, sp.my};
  int left = sp.mx + sp.icon_w, top = sp.my + std::max(0, (content_h - c.text.cy) / 2);
  l.text = Rect{left, top, left + c.text.cx, std::min(top + c.text.cy, sp.my + content_h)};
  int x = (cw - c.buttons_w) / 2, y = 2 * sp.my + content_h;
  for (int w : c.widths) {
    l.buttons.push_back(Rect{x, y, x + w, y + sp.bh});
    x += w + sp.gap;
  }
  return l;
}

LResult on_command(Hwnd h, const Box& box, WParam wp) {
  int id = wp & 0xFFFF;
  if (id == IDCANCEL && !box.has(IDCANCEL)) id = box.escape_id;
  if (id && box.has(id)) dialog_end(h, id);
  return 1;
}

LResult on_paint(Hwnd h, const Box& box) {
  PaintScope ps(h);
  uint32_t dc = ps.dc();
  if (!dc) return 1;
  face_brush(h, dc);  // the text colours the owner chose
  gdi_set_bk_mode(dc, TRANSPARENT);
  draw_message_icon(dc, box.info.style, box.layout.icon);
  uint32_t old = gdi_select_object(dc, gdi_stock_object(SYSTEM_FONT));
  Rect r = box.layout.text;
  gdi_draw_text(dc, box.info.text.data(), static_cast<int>(box.info.text.size()), &r, kTextFormat);
  if (old) gdi_select_object(dc, old);
  return 1;
}

LResult box_proc(Hwnd h, uint32_t msg, WParam wp, LParam) {
  const Box* box = box_of(h);
  if (!box) return 0;
  switch (msg) {
    case WM_INITDIALOG: {
      // The default button has the focus from the start.
      int def = std::min<int>((box->info.style & MB_DEFMASK) >> 8, box->set->count - 1);
      if (DialogState* st = state_of(h)) st->focus_item = window_child_by_id(h, static_cast<uint16_t>(box->set->ids[def]));
      return 0;
    }
    case WM_COMMAND:
      return on_command(h, *box, wp);
    case WM_PAINT:
      return on_paint(h, *box);
    default:
      return 0;
  }
}

constexpr uint32_t kBoxStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;

// The box's window and buttons; 0 when one of them could not be made.
Hwnd make_box(Box& box, Hwnd owner) {
  uint32_t font = gdi_stock_object(SYSTEM_FONT);
  box.layout = lay_out(box, font, kBoxStyle);
  Hwnd h = make_window(box.info.caption, kBoxStyle, box.layout.client, owner, 0, box_proc, font, false);
  if (!h) return 0;
  Unmade guard(h);
  state_of(h)->message_box = true;
  int def = std::min<int>((box.info.style & MB_DEFMASK) >> 8, box.set->count - 1);
  for (int i = 0; i < box.set->count; ++i) {
    uint32_t style = WS_VISIBLE | WS_TABSTOP | (i == 0 ? uint32_t{WS_GROUP} : 0u) |
                     (i == def ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
    int id = box.set->ids[i];
    if (!add_item(h, "BUTTON", button_text(id), static_cast<uint16_t>(id), style, box.layout.buttons[i]))
      return 0;
  }
  // A box Escape cannot answer cannot be closed from its frame either.
  if (!box.escape_id)
    menu_enable_item(window_get_system_menu(h, false), SC_CLOSE, MF_BYCOMMAND | MF_GRAYED);
  return guard.release();
}

}  // namespace
}  // namespace dlg

using namespace dlg;

int message_box(Hwnd owner, const std::string& text, const char* caption, unsigned style) {
  if (owner && !window_is(owner)) return 0;
  Box box;
  box.info = MessageBoxInfo{caption ? caption : kDefaultCaption, text, style};
  unsigned type = style & MB_TYPEMASK;
  box.set = &kButtonSets[type < std::size(kButtonSets) ? type : MB_OK];
  box.escape_id = box.has(IDCANCEL) ? IDCANCEL : box.set->count == 1 ? IDOK : 0;

  Regain regain;
  Hwnd h = make_box(box, owner);
  if (!h) return 0;
  ModalScope scope(h, owner, (style & MB_MODEMASK) != MB_APPLMODAL, regain.focus());
  regain.disarm();
  Registered registered(h, &box);
  initialise(h, 0);
  message_beep(style & MB_ICONMASK);
  return scope.run();
}

std::optional<MessageBoxInfo> message_box_info(Hwnd box) {
  const Box* b = box_of(box);
  if (!b || !window_is(box)) return std::nullopt;
  return b->info;
}

}  // namespace plat
