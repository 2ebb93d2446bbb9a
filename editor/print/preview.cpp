// The print preview: a window over the frame's client area (the tool bar
// and the child area hidden behind it) with its buttons and one page drawn
// to scale, bordered and shadowed, in the same rows the printer gets.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "editor/print/print.h"
#include "platform/dialogs.h"
#include "platform/gdi.h"

namespace ed {
namespace {

// Set by Create once the window exists and cleared by Close or PostNcDestroy, whichever comes
// first. Both compare it with this to learn whether the frame still has to be released.
CPreviewView* g_preview = nullptr;

constexpr int kGap = 8;      // between the page and the window's edges
constexpr int kShadow = 4;   // the shadow's offset
constexpr int kButtonWidth = 76, kButtonHeight = 22, kButtonGap = 6;

struct ButtonRow {
  uint16_t id;
  const char* text;
};
const ButtonRow kButtons[] = {{CPreviewView::ID_PREVIEW_PRINT, "&Print..."},
                              {CPreviewView::ID_PREVIEW_NEXT, "&Next Page"},
                              {CPreviewView::ID_PREVIEW_PREV, "Pre&v Page"},
                              {CPreviewView::ID_PREVIEW_CLOSE, "&Close"}};

int scaled(double points, double scale) { return static_cast<int>(std::lround(points * scale)); }

// A negative height asks GDI for the character height without internal leading, and the minimum of
// 1 avoids 0, which would mean a default size. The caller deletes the font.
uint32_t preview_font(double scale) {
  plat::LogFont lf;
  lf.height = -std::max(1, scaled(kPrintFontSize, scale));
  lf.pitch_and_family = static_cast<uint8_t>(plat::FIXED_PITCH) | static_cast<uint8_t>(plat::FF_MODERN);
  std::strncpy(lf.face_name, "Courier", sizeof lf.face_name - 1);
  return plat::gdi_font_create(lf);
}

}  // namespace

CPreviewView* CPreviewView::Current() { return g_preview; }

CPreviewView::CPreviewView(CView* view, CPrintInfo info) : view_(view), info_(std::move(info)) {}

CPreviewView::~CPreviewView() {
  if (button_font_) plat::gdi_object_delete(button_font_);
}

// Takes the job over only when it returns true; on false the caller still has to end it. A started
// preview belongs to its window and is deleted through PostNcDestroy, so nobody else may delete
// it.
bool CPreviewView::Start(CView* view, CPrintInfo info) {
  CWinApp* app = CWinApp::Current();
  if (g_preview || !app || !app->m_pMainWnd || !view) return false;
  auto* preview = new CPreviewView(view, std::move(info));
  if (!preview->Create(app->m_pMainWnd)) {
    delete preview;
    return false;
  }
  return true;
}

// What Close restores is recorded first: the tool bar's visibility, the status text and the focus.
// The global pointer, the route and the frame are touched only after the window exists, so a
// failed creation has nothing to undo there.
bool CPreviewView::Create(CMDIFrameWnd* frame) {
  frame_ = frame;
  Hwnd f = frame->m_hWnd;
  area_ = frame->Area().Window();
  toolbar_ = plat::dialog_item(f, AFX_IDW_TOOLBAR);
  // Without this flag, Close would bring up a tool bar the user had hidden before the preview.
  toolbar_was_visible_ = toolbar_ && (plat::window_get_long(toolbar_, plat::GWL_STYLE) & plat::WS_VISIBLE);
  if (auto* bar = dynamic_cast<CStatusBar*>(CWnd::FromHandle(plat::dialog_item(f, AFX_IDW_STATUS_BAR))))
    pane_before_ = bar->GetPaneText(0);
  focus_ = plat::window_get_focus();
  if (!CreateWnd("", plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPCHILDREN, {0, 0, 10, 10}, f, 0)) return false;
  button_font_ = plat::gdi_font_create([] {
    plat::LogFont lf;
    lf.height = -11;
    std::strncpy(lf.face_name, "MS Sans Serif", sizeof lf.face_name - 1);
    return lf;
  }());
  int x = kButtonGap;
  for (const ButtonRow& b : kButtons) {
    Hwnd h = plat::window_create("BUTTON", b.text, plat::WS_CHILD | plat::WS_VISIBLE | plat::BS_PUSHBUTTON, x,
                                 (kButtonBarHeight - kButtonHeight) / 2, kButtonWidth, kButtonHeight, m_hWnd, b.id);
    plat::msg_send(h, plat::WM_SETFONT, button_font_, 0);
    // The buttons start 76 + 6 = 82 pixels apart, at x = 6, 88, 170 and 252.
    x += kButtonWidth + kButtonGap;
  }
  g_preview = this;
  CWinApp::Current()->SetRouteOverride(this);
  if (toolbar_) plat::window_show(toolbar_, plat::SW_HIDE);
  if (area_) plat::window_show(area_, plat::SW_HIDE);
  frame->SetPreviewWindow(m_hWnd);
  frame->RecalcLayout();
  plat::window_set_focus(m_hWnd);
  ShowPage(1);
  return true;
}

void CPreviewView::Close() {
  // The pointer is cleared before anything else, so a second call returns here and PostNcDestroy,
  // reached through the window's destruction, doesn't release the frame again.
  if (g_preview != this) return;
  g_preview = nullptr;
  if (CWinApp* app = CWinApp::Current()) app->SetRouteOverride(nullptr);
  frame_->SetPreviewWindow(0);
  // The job ends while the view pointer and info_ are still at hand, before the window goes.
  view_->OnEndPrinting(&info_);
  Hwnd focus = focus_;
  std::string pane = pane_before_;
  CMDIFrameWnd* frame = frame_;
  plat::window_destroy(m_hWnd);  // this object goes once the handlers return
  // area_ and the tool bar members are read after the window is gone, which works because
  // PostNcDestroy only schedules the deletion. Deleting at once there would break these lines.
  if (area_) plat::window_show(area_, plat::SW_SHOW);
  if (toolbar_was_visible_) plat::window_show(toolbar_, plat::SW_SHOW);
  frame->RecalcLayout();
  frame->SetMessageText(pane);
  if (plat::window_is(focus)) plat::window_set_focus(focus);
}

// Also covers a window destroyed without Close, as with its parent: the global pointer and the
// route would otherwise keep pointing at a deleted object. The deletion is put off because a
// method of this object, such as Close, may still be running.
void CPreviewView::PostNcDestroy() {
  if (g_preview == this) {
    g_preview = nullptr;
    if (CWinApp* app = CWinApp::Current()) app->SetRouteOverride(nullptr);
    if (frame_ && frame_->m_hWnd) frame_->SetPreviewWindow(0);
  }
  wnd_delete_later(this);
}

Hwnd CPreviewView::Button(uint16_t id) const { return plat::dialog_item(m_hWnd, id); }

void CPreviewView::ShowPage(int page) {
  // Callers may pass Page() + 1 or Page() - 1 without checking. The inner max keeps the upper
  // bound at 1 when there are no pages, since clamp needs its bounds in order.
  info_.m_nCurPage = std::clamp(page, 1, std::max(1, PageCount()));
  plat::window_enable(Button(ID_PREVIEW_NEXT), Page() < PageCount());
  plat::window_enable(Button(ID_PREVIEW_PREV), Page() > 1);
  frame_->SetMessageText("Page " + std::to_string(Page()));
  // The page only: the buttons above it stay as they are.
  plat::Rect c = plat::window_get_client_rect(m_hWnd);
  c.top = kButtonBarHeight;
  plat::window_invalidate(m_hWnd, &c, true);
}

// The largest scale at which the page and its shadow fit under the buttons.
double CPreviewView::Scale() const {
  plat::Rect c = plat::window_get_client_rect(m_hWnd);
  // For a 640 by 480 client area and portrait A4, w is 620 and h is 430. The smaller ratio, 430 /
  // 842 or about 0.51, wins. A result of 0 means there is no room, and Paint then leaves only the
  // background.
  double w = c.width() - 2 * kGap - kShadow, h = c.height() - kButtonBarHeight - 2 * kGap - kShadow;
  if (w <= 0 || h <= 0 || info_.layout.width <= 0 || info_.layout.height <= 0) return 0;
  return std::min(w / info_.layout.width, h / info_.layout.height);
}

plat::Rect CPreviewView::PageRect() const {
  double s = Scale();
  plat::Rect c = plat::window_get_client_rect(m_hWnd);
  int w = scaled(info_.layout.width, s), h = scaled(info_.layout.height, s);
  // Page and shadow are centred as one block. In that 640 by 480 window the page is 304 by 430, so
  // left is (640 - 304 - 4) / 2 = 166 and top is 30 + 8 = 38.
  int left = (c.width() - w - kShadow) / 2;
  int top = kButtonBarHeight + (c.height() - kButtonBarHeight - h - kShadow) / 2;
  return {left, top, left + w, top + h};
}

// Each edge is scaled from its own distance in points instead of adding up a rounded row height.
// At a scale of 0.51 a row is about 6.13 pixels, and steps of 6 would put the 61st row some 7
// pixels too high.
plat::Rect CPreviewView::RowBand(int row) const {
  double s = Scale();
  plat::Rect p = PageRect();
  return {p.left + scaled(kPrintMargin, s), p.top + scaled(kPrintMargin + row * kPrintLineHeight, s),
          p.left + scaled(info_.layout.width - kPrintMargin, s),
          p.top + scaled(kPrintMargin + (row + 1) * kPrintLineHeight, s)};
}

void CPreviewView::Paint() {
  plat::PaintScope ps(m_hWnd);
  uint32_t dc = ps.dc();
  plat::gdi_fill_rect(dc, plat::window_get_client_rect(m_hWnd), plat::gdi_sys_color_brush(plat::COLOR_BTNSHADOW));
  if (Scale() <= 0) return;
  plat::Rect page = PageRect();
  plat::Rect shadow{page.left + kShadow, page.top + kShadow, page.right + kShadow, page.bottom + kShadow};
  plat::gdi_fill_rect(dc, shadow, plat::gdi_stock_object(plat::BLACK_BRUSH));
  plat::gdi_fill_rect(dc, page, plat::gdi_stock_object(plat::WHITE_BRUSH));
  plat::gdi_frame_rect(dc, page, plat::gdi_stock_object(plat::BLACK_BRUSH));
  PaintPage(dc, page);
}

void CPreviewView::PaintPage(uint32_t dc, plat::Rect page) {
  if (info_.pages.empty()) return;
  const PrintPage& p = info_.pages[static_cast<size_t>(Page() - 1)];
  uint32_t font = preview_font(Scale());
  uint32_t old = plat::gdi_select_object(dc, font);
  plat::gdi_set_bk_mode(dc, plat::TRANSPARENT);
  plat::gdi_set_text_color(dc, plat::rgb(0, 0, 0));
  // One pixel is kept free on each side so that text wider than its scaled columns can't run over
  // the frame or the shadow.
  plat::gdi_dc_intersect_clip(dc, {page.left + 1, page.top + 1, page.right - 1, page.bottom - 1});
  for (size_t i = 0; i < p.lines.size(); ++i) {
    plat::Rect band = RowBand(static_cast<int>(i));
    plat::gdi_text_out(dc, band.left, band.top, p.lines[i].data(), static_cast<int>(p.lines[i].size()));
  }
  // The old font goes back first, as GDI objects must not be deleted while selected into a device
  // context.
  plat::gdi_select_object(dc, old);
  plat::gdi_object_delete(font);
}

void CPreviewView::OnCommand(uint16_t id) {
  switch (id) {
    // Print and Close return at once because the window is gone after them. The paging buttons go
    // on to the focus call, which takes the focus back from the clicked button so that the keys
    // keep reaching OnKey.
    case ID_PREVIEW_PRINT: return OnPrint();
    case ID_PREVIEW_CLOSE: return Close();
    case ID_PREVIEW_NEXT: ShowPage(Page() + 1); break;
    case ID_PREVIEW_PREV: ShowPage(Page() - 1); break;
  }
  plat::window_set_focus(m_hWnd);
}

void CPreviewView::OnKey(WParam vk) {
  switch (vk) {
    case plat::VK_NEXT: return ShowPage(Page() + 1);
    case plat::VK_PRIOR: return ShowPage(Page() - 1);
    case plat::VK_HOME: return ShowPage(1);
    case plat::VK_END: return ShowPage(PageCount());
    case plat::VK_ESCAPE: return Close();
  }
}

// The preview gives way to the Print dialog on the same view.
void CPreviewView::OnPrint() {
  // The view is copied out and the preview closed first, so the route override is lifted and the
  // preview's job ended before the view starts a new one.
  CView* view = view_;
  Close();
  view->OnFilePrint();
}

LResult CPreviewView::WindowProc(uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
    case plat::WM_PAINT: Paint(); return 0;
    // Paint fills the whole client area itself, so erasing is reported as done to avoid a flash of
    // background.
    case plat::WM_ERASEBKGND: return 1;
    case plat::WM_SIZE:
      plat::window_invalidate(m_hWnd, nullptr, true);
      for (Hwnd b : plat::window_children(m_hWnd)) plat::window_invalidate(b, nullptr, true);
      return 0;
    case plat::WM_KEYDOWN: OnKey(wp); return 0;
    case plat::WM_LBUTTONDOWN: plat::window_set_focus(m_hWnd); return 0;
    case plat::WM_COMMAND:
      // The low word of lp holds the control's handle and the high word its notification. Commands
      // without a control, or with a notification other than a click, are swallowed.
      if (plat::lparam_lo(lp) != 0 && plat::lparam_hi(lp) == plat::BN_CLICKED) OnCommand(static_cast<uint16_t>(wp));
      return 0;
  }
  return CWnd::WindowProc(msg, wp, lp);
}

}  // namespace ed
