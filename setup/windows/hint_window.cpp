// A hint is made without activation, so the button keeps the focus and the
// window under the pointer stays what the user was using.
#include "setup/windows/hint_window.h"

#include "platform/gdi.h"
#include "setup/windows/bitmap_button.h"

using namespace plat;

namespace {

constexpr ResponseRow kHintRows[] = {
    OnMessage<&HintWindow::WMTimer>(WM_TIMER),
    OnMessage<&HintWindow::WMGetMinMaxInfo>(WM_GETMINMAXINFO),
};
constexpr int kHintMargin = 4;
constexpr Point kHintOffset{0, 55};  // in the button's client area

}  // namespace

const ResponseTable HintWindow::kResponses{&TWindow::kResponses, kHintRows};

HintWindow::HintWindow(BitmapButton* button) : TWindow(button, button->Title), button_(button) {
  Attr.Style = kHintStyle & ~WS_VISIBLE;
  Hwnd b = button->HWindow;
  Point at = window_client_to_screen(b, kHintOffset);
  WindowDc dc(b);
  Extent e = gdi_text_extent(dc.dc(), Title.data(), static_cast<int>(Title.size()));
  Attr.X = at.x;
  Attr.Y = at.y;
  Attr.W = e.cx + kHintMargin;
  Attr.H = e.cy + kHintMargin;
}

HintWindow::~HintWindow() {
  if (button_ && button_->hint_ == this) button_->hint_ = nullptr;
}

bool HintWindow::Create() {
  if (!TWindow::Create()) return false;
  window_show(HWindow, SW_SHOWNA);
  return true;
}

void HintWindow::SetupWindow() {
  TWindow::SetupWindow();
  buttonWindow = button_ ? static_cast<Hwnd>(button_->HWindow) : 0;
  timer_set(HWindow, kHintTimer, kHintTimerMs);
}

void HintWindow::Paint(uint32_t dc, const PaintStruct&) {
  uint32_t back = gdi_brush_create_solid(kHintBack);
  gdi_fill_rect(dc, window_get_client_rect(HWindow), back);
  gdi_object_delete(back);
  gdi_set_text_color(dc, kHintText);
  int mode = gdi_set_bk_mode(dc, TRANSPARENT);
  gdi_text_out(dc, 1, 1, Title.data(), static_cast<int>(Title.size()));
  gdi_set_bk_mode(dc, mode);
}

// As small as its text: no frame to track, so no least size.
void HintWindow::WMGetMinMaxInfo(TMessage& msg) {
  DefWndProc(msg);
  reinterpret_cast<MinMaxInfo*>(msg.LParam)->min_track_size = Point{1, 1};
}

void HintWindow::WMTimer(TMessage& msg) {
  if (msg.WParam != kHintTimer) return DefWndProc(msg);
  if (buttonWindow && window_from_point(cursor_pos()) == buttonWindow) return;
  timer_kill(HWindow, kHintTimer);
  if (button_ && button_->hint_ == this) button_->hint_ = nullptr;
  button_ = nullptr;
  ShutDownWindow();
}
