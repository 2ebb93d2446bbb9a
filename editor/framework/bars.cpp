// The status bar (panes of text, the indicators at the right) and the tool
// bar (a row of picture buttons that send their command on release).
#include <algorithm>

#include "editor/framework/framework.h"
#include "platform/controls/style.h"
#include "platform/gdi.h"

namespace ed {
namespace {

using plat::Rect;

uint32_t bar_font() { return plat::gdi_stock_object(plat::ANSI_VAR_FONT); }

// Uses the font that Paint draws with, so a width measured here fits the text as drawn. The old
// font goes back before the DC is released.
int text_width(const std::string& s) {
  plat::WindowDc dc(0);
  uint32_t old = plat::gdi_select_object(dc.dc(), bar_font());
  int w = plat::gdi_text_extent(dc.dc(), s.data(), static_cast<int>(s.size())).cx;
  plat::gdi_select_object(dc.dc(), old);
  return w;
}

// The face greyed: dark pixels become the shadow colour with a highlight
// below and right of them, the rest the button face.
plat::Surface face_disabled(const plat::Surface& src) {
  uint32_t face = plat::pixel_from_color(plat::gdi_sys_color(plat::COLOR_BTNFACE));
  uint32_t shadow = plat::pixel_from_color(plat::gdi_sys_color(plat::COLOR_BTNSHADOW));
  plat::Surface out(src.width, src.height, face);
  auto dark = [&](int x, int y) {
    uint32_t p = src.at(x, y);
    int lum = ((p >> 16) & 255) + ((p >> 8) & 255) + (p & 255);
    // The three channels are summed and compared with 384, an average of 128. 0x7F7F7F sums to 381
    // and is dark; 0x808080 sums to exactly 384 and is not.
    return lum < 3 * 128;
  };
  for (int y = 0; y < src.height; ++y)
    for (int x = 0; x < src.width; ++x) {
      // The shadow test comes first, so a dark pixel is never overpainted by the highlight of its
      // neighbour. With only (3,3) dark, (3,3) becomes shadow and (4,4) white. The tests on x and
      // y keep the look up and left inside the source.
      if (dark(x, y)) out.row(y)[x] = shadow;
      else if (x > 0 && y > 0 && dark(x - 1, y - 1)) out.row(y)[x] = 0xFFFFFF;
    }
  return out;
}

}  // namespace

// Reads the bar's own style bit, so a hidden parent makes no difference here. A bar without a
// window counts as not visible.
bool CControlBar::Visible() const {
  return m_hWnd && (plat::window_get_long(m_hWnd, plat::GWL_STYLE) & plat::WS_VISIBLE);
}

// ---- Status bar.

bool CStatusBar::Create(Hwnd parent, uint32_t style, uint16_t id) {
  return CreateWnd("", style, {0, 0, 10, Height()}, parent, id);
}

// Measures on a DC of window 0 because Create needs the height before the bar has a window.
int CStatusBar::Height() const {
  plat::WindowDc dc(0);
  uint32_t old = plat::gdi_select_object(dc.dc(), bar_font());
  plat::TextMetrics tm;
  plat::gdi_text_metrics(dc.dc(), &tm);
  plat::gdi_select_object(dc.dc(), old);
  return tm.height + 10;
}

bool CStatusBar::SetIndicators(const uint16_t* ids, int count) {
  panes_.clear();
  for (int i = 0; i < count; ++i) {
    // An id of 0 gives a pane no width of its own, which suits pane 0, as PaneRect stretches it.
    // The others are sized to their resource string plus 8 and keep that width whatever
    // SetPaneText puts in them later.
    int w = ids[i] == 0 ? 0 : text_width(string_load(ids[i])) + 8;
    // An unknown id ends the call with only the panes before it in the list and no repaint.
    if (ids[i] != 0 && !string_exists(ids[i])) return false;
    panes_.push_back({ids[i], "", w});
  }
  if (m_hWnd) plat::window_invalidate(m_hWnd, nullptr, true);
  return true;
}

void CStatusBar::SetPaneText(int index, const std::string& text) {
  // Unchanged text returns early, so setting the same text repeatedly costs no repaint.
  if (index < 0 || index >= PaneCount() || panes_[index].text == text) return;
  panes_[index].text = text;
  Rect r = PaneRect(index);
  if (m_hWnd) plat::window_invalidate(m_hWnd, &r, true);
}

std::string CStatusBar::GetPaneText(int index) const {
  return index >= 0 && index < PaneCount() ? panes_[index].text : "";
}

// Pane 0 takes what the indicators leave, right to left from the edge.
Rect CStatusBar::PaneRect(int index) const {
  Rect c = plat::window_get_client_rect(m_hWnd);
  int right = c.right - 4;
  // Each pane to the right takes its width and a gap of 4. In a client 400 wide with widths 0, 40
  // and 30, pane 2 spans 366 to 396, pane 1 spans 322 to 362 and pane 0 spans 4 to 318.
  for (int i = PaneCount() - 1; i > index; --i) right -= panes_[i].width + 4;
  int left = index == 0 ? 4 : right - panes_[index].width;
  return {left, c.top + 4, right, c.bottom - 3};
}

void CStatusBar::Paint() {
  plat::PaintScope ps(m_hWnd);
  uint32_t dc = ps.dc();
  Rect c = plat::window_get_client_rect(m_hWnd);
  plat::gdi_fill_rect(dc, c, plat::gdi_sys_color_brush(plat::COLOR_BTNFACE));
  plat::style_bevel(dc, c, true, 1);
  uint32_t old = plat::gdi_select_object(dc, bar_font());
  plat::gdi_set_bk_mode(dc, plat::TRANSPARENT);
  plat::gdi_set_text_color(dc, plat::gdi_sys_color(plat::COLOR_BTNTEXT));
  for (int i = 0; i < PaneCount(); ++i) {
    Rect r = PaneRect(i);
    plat::style_bevel(dc, r, false, 1);
    Rect t{r.left + 3, r.top + 1, r.right - 3, r.bottom - 1};
    const std::string& s = panes_[i].text;
    plat::gdi_draw_text(dc, s.data(), static_cast<int>(s.size()), &t,
                        plat::DT_SINGLELINE | plat::DT_VCENTER | (i ? static_cast<unsigned>(plat::DT_CENTER) : 0u));
  }
  plat::gdi_select_object(dc, old);
}

LResult CStatusBar::WindowProc(uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
    case plat::WM_PAINT: Paint(); return 0;
    // Paint fills the whole client, so erasing is reported as done; a separate erase would only
    // flicker.
    case plat::WM_ERASEBKGND: return 1;
    // The panes hang from the right edge, so a new width moves them and the whole bar must be
    // redrawn.
    case plat::WM_SIZE: plat::window_invalidate(m_hWnd, nullptr, true); return 0;
  }
  return CWnd::WindowProc(msg, wp, lp);
}

// ---- Tool bar.

CToolBar::~CToolBar() {
  // The bar owns the bitmap it got from LoadBitmap.
  if (bitmap_) plat::gdi_object_delete(bitmap_);
}

bool CToolBar::Create(Hwnd parent, uint32_t style, uint16_t id) {
  return CreateWnd("", style, {0, 0, 10, Height()}, parent, id);
}

bool CToolBar::LoadBitmap(int resource) {
  bitmap_ = plat::res_load_bitmap(plat::res_module_current(), resource);
  return bitmap_ != 0;
}

bool CToolBar::SetButtons(const uint16_t* ids, int count) {
  buttons_.clear();
  int face = 0;
  // Only real buttons use up a picture: ids 10, 0, 11 get faces 0, -1 and 1. An id of 0 is a
  // separator.
  for (int i = 0; i < count; ++i) buttons_.push_back({ids[i], ids[i] ? face++ : -1});
  // The width can be checked only if LoadBitmap ran first; without a bitmap any list passes.
  if (bitmap_ && plat::gdi_bitmap_size(bitmap_).cx < face * kFaceWidth) return false;
  return true;
}

Rect CToolBar::ButtonRect(int index) const {
  int x = 8;
  // Adjacent buttons overlap by one pixel so that they share a border, while a separator advances
  // by its full width. After a button and a separator, the next button starts at 8 + kButtonWidth
  // - 1 + kSeparator.
  for (int i = 0; i < index; ++i) x += buttons_[i].id ? kButtonWidth - 1 : kSeparator;
  return {x, 3, x + (buttons_[index].id ? kButtonWidth : kSeparator), 3 + kButtonHeight};
}

int CToolBar::HitTest(plat::Point p) const {
  // Separators never hit. In the column shared by two buttons the left one wins, as it is tested
  // first.
  for (int i = 0; i < ButtonCount(); ++i)
    if (buttons_[i].id && ButtonRect(i).contains(p)) return i;
  return -1;
}

// The index must be valid, as it is not tested here. Only a real change repaints.
void CToolBar::SetEnabled(int index, bool on) {
  if (buttons_[index].enabled == on) return;
  buttons_[index].enabled = on;
  Rect r = ButtonRect(index);
  plat::window_invalidate(m_hWnd, &r, true);
}

void CToolBar::Paint() {
  plat::PaintScope ps(m_hWnd);
  uint32_t dc = ps.dc();
  Rect c = plat::window_get_client_rect(m_hWnd);
  plat::gdi_fill_rect(dc, c, plat::gdi_sys_color_brush(plat::COLOR_BTNFACE));
  plat::style_bevel(dc, c, true, 1);
  plat::Surface* faces = bitmap_ ? plat::gdi_bitmap_surface(bitmap_) : nullptr;
  uint32_t mem = plat::gdi_dc_create_memory(dc);
  for (int i = 0; i < ButtonCount(); ++i) {
    const Button& b = buttons_[i];
    if (!b.id) continue;
    // The button looks pressed only while the mouse is over it, which shows whether a release
    // would fire.
    bool down = i == pressed_ && inside_;
    Rect r = ButtonRect(i);
    plat::Rect inner = plat::style_push_button(dc, r, down, false);
    if (!faces) continue;
    int x = r.left + (kButtonWidth - kFaceWidth) / 2 + (down ? 1 : 0);
    int y = r.top + (kButtonHeight - kFaceHeight) / 2 + (down ? 1 : 0);
    (void)inner;
    // Each picture gets its own surface, so face_disabled cannot cast a highlight from the
    // neighbouring picture in the strip.
    plat::Surface face(kFaceWidth, kFaceHeight);
    for (int fy = 0; fy < kFaceHeight && fy < faces->height; ++fy)
      for (int fx = 0; fx < kFaceWidth; ++fx) face.row(fy)[fx] = faces->at(b.face * kFaceWidth + fx, fy);
    uint32_t bmp = plat::gdi_bitmap_from_surface(b.enabled ? face : face_disabled(face));
    uint32_t old = plat::gdi_select_object(mem, bmp);
    plat::gdi_bit_blt(dc, x, y, kFaceWidth, kFaceHeight, mem, 0, 0, plat::SRCCOPY);
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    plat::gdi_select_object(mem, old);
    plat::gdi_object_delete(bmp);
  }
  plat::gdi_dc_delete(mem);
}

LResult CToolBar::WindowProc(uint32_t msg, WParam wp, LParam lp) {
  plat::Point p{plat::lparam_x(lp), plat::lparam_y(lp)};
  // Under a parent of another type this is null: the prompts are skipped but the command is still
  // posted.
  auto* frame = dynamic_cast<CMDIFrameWnd*>(CWnd::FromHandle(plat::window_get_parent(m_hWnd)));
  switch (msg) {
    case plat::WM_PAINT: Paint(); return 0;
    case plat::WM_ERASEBKGND: return 1;
    case plat::WM_LBUTTONDOWN: {
      int i = HitTest(p);
      if (i < 0 || !buttons_[i].enabled) return 0;
      pressed_ = i, inside_ = true;
      // Capture keeps the mouse messages coming after the pointer leaves the bar, so a release
      // anywhere ends the press.
      plat::window_set_capture(m_hWnd);
      if (frame) frame->SetMessageText(CMDIFrameWnd::Prompt(buttons_[i].id));
      plat::window_invalidate(m_hWnd, nullptr, false);
      return 0;
    }
    case plat::WM_MOUSEMOVE:
      // Repaints only when the pointer crosses the edge of the pressed button, not on each move.
      if (pressed_ >= 0 && inside_ != (HitTest(p) == pressed_)) {
        inside_ = !inside_;
        plat::window_invalidate(m_hWnd, nullptr, false);
      }
      return 0;
    case plat::WM_LBUTTONUP: {
      if (pressed_ < 0) return 0;
      int i = pressed_;
      bool fire = HitTest(p) == i;
      pressed_ = -1;
      plat::window_release_capture();
      plat::window_invalidate(m_hWnd, nullptr, false);
      if (frame) frame->SetIdleMessage();
      // Posted rather than sent, so the bar is done with the click before the command runs. A
      // release off the button sends nothing.
      if (fire) plat::msg_post(plat::window_get_parent(m_hWnd), plat::WM_COMMAND, buttons_[i].id, 0);
      return 0;
    }
  }
  return CWnd::WindowProc(msg, wp, lp);
}

}  // namespace ed
