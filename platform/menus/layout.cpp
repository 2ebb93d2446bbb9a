// Measuring menus: how an item's text splits into label and key text,
// where the bar items lie and how large a popup is. Everything is measured
// in the system font, which menus are drawn in.
#include <algorithm>
#include <cctype>

#include "platform/controls/style.h"
#include "platform/gdi.h"
#include "platform/menus/menus.h"

namespace plat::menus {
namespace {

// A context for measuring only.
class MeasureDc {
 public:
  MeasureDc() : dc_(gdi_dc_create_memory(0)) {}
  ~MeasureDc() { gdi_dc_delete(dc_); }
  MeasureDc(const MeasureDc&) = delete;
  MeasureDc& operator=(const MeasureDc&) = delete;

  int width(const std::string& s, bool prefixes = true) const {
    if (s.empty()) return 0;
    Rect r{0, 0, 0, 0};
    // DT_CALCRECT makes the call fit r to the text instead of drawing. With prefixes on, the '&'
    // of a mnemonic adds no width; key texts are measured without them, so there an '&' counts as
    // a character.
    gdi_draw_text(dc_, s.data(), static_cast<int>(s.size()), &r,
                  DT_SINGLELINE | DT_CALCRECT | (prefixes ? 0u : unsigned{DT_NOPREFIX}));
    return r.width();
  }
  int line_height() const {
    TextMetrics tm;
    gdi_text_metrics(dc_, &tm);
    return tm.height;
  }

 private:
  uint32_t dc_;
};

unsigned item_state(uint32_t menu, int i) {
  int st = menu_get_state(menu, static_cast<unsigned>(i), MF_BYPOSITION);
  // A failed lookup is negative, and -1 taken as unsigned would have all flags set; it becomes no
  // flags instead.
  return st < 0 ? 0u : static_cast<unsigned>(st);
}

std::string item_text(uint32_t menu, int i) {
  return menu_get_string(menu, static_cast<unsigned>(i), MF_BYPOSITION);
}

}  // namespace

ItemText split_text(const std::string& text) {
  ItemText t;
  // Whichever of the two comes first cuts the text: "&Open\tCtrl+O" gives the label "&Open" and
  // the key "Ctrl+O". With neither, cut is npos and substr takes the whole text as the label.
  size_t cut = text.find_first_of("\t\b");
  t.label = text.substr(0, cut);
  if (cut != std::string::npos) {
    t.key = text.substr(cut + 1);
    t.key_right = text[cut] == '\b';
  }
  return t;
}

uint8_t mnemonic_of(const std::string& label) {
  // Stopping one short of the end keeps label[i + 1] in range, so a trailing '&' marks nothing.
  // "Save && E&xit" passes over the pair and gives 'x'.
  for (size_t i = 0; i + 1 < label.size(); ++i) {
    if (label[i] != '&') continue;
    if (label[i + 1] != '&') return static_cast<uint8_t>(std::tolower(static_cast<unsigned char>(label[i + 1])));
    ++i;  // "&&" is a plain '&'
  }
  return 0;
}

bool choosable(unsigned state) { return !(state & (MF_GRAYED | MF_DISABLED)); }

std::vector<Rect> bar_layout(uint32_t menu, Rect bar) {
  MeasureDc m;
  std::vector<Rect> out;
  int x = bar.left;
  int right_from = -1;  // the first item held against the right end
  for (int i = 0; i < std::max(menu_item_count(menu), 0); ++i) {
    unsigned st = item_state(menu, i);
    int w = (st & MF_BITMAP) ? STYLE_MENU_BITMAP_WIDTH
                             : m.width(split_text(item_text(menu, i)).label) + 2 * STYLE_MENU_BAR_PAD;
    if ((st & MF_HELP) && right_from < 0) right_from = i;
    out.push_back(Rect{x, bar.top, x + w, bar.bottom - 1});  // above the line under the bar
    x += w;
  }
  // The room left over moves the first MF_HELP item and those after it: on a bar ending at 300
  // with items ending at 220, they shift by 80. When the items already fill the bar, they stay in
  // sequence.
  int shift = bar.right - x;
  if (right_from >= 0 && shift > 0)
    for (size_t i = static_cast<size_t>(right_from); i < out.size(); ++i) out[i] = rect_offset(out[i], shift, 0);
  return out;
}

Rect bar_on_screen(Hwnd h) {
  if (!window_get_menu(h)) return {};
  Rect frame = window_get_rect(h);
  Point client = window_client_to_screen(h, Point{0, 0});
  // The left border is taken to be as wide as the right one. The bar lies directly above the
  // client area.
  int border = client.x - frame.left;
  return Rect{client.x, client.y - system_metric(SM_CYMENU), frame.right - border, client.y};
}

PopupLayout popup_layout(uint32_t menu) {
  MeasureDc m;
  int item_h = m.line_height() + 2 * STYLE_MENU_ITEM_PAD;
  int n = std::max(menu_item_count(menu), 0);
  int label_w = 0, key_w = 0;
  for (int i = 0; i < n; ++i) {
    ItemText t = split_text(item_text(menu, i));
    label_w = std::max(label_w, m.width(t.label));
    key_w = std::max(key_w, m.width(t.key, false));
  }
  PopupLayout l;
  l.key_x = STYLE_MENU_CHECK_COLUMN + label_w + STYLE_MENU_KEY_GAP;
  int inner = l.key_x + key_w + STYLE_MENU_ARROW_COLUMN;
  // Without key texts the gap before their column would be blank space, so it comes off the width
  // again.
  if (key_w == 0) inner -= STYLE_MENU_KEY_GAP;
  int y = STYLE_MENU_FRAME;
  for (int i = 0; i < n; ++i) {
    int h = (item_state(menu, i) & MF_SEPARATOR) ? STYLE_MENU_SEPARATOR : item_h;
    l.items.push_back(Rect{STYLE_MENU_FRAME, y, STYLE_MENU_FRAME + inner, y + h});
    y += h;
  }
  l.width = inner + 2 * STYLE_MENU_FRAME;
  l.height = y + STYLE_MENU_FRAME;
  return l;
}

}  // namespace plat::menus
