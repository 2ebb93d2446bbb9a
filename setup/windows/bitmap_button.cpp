// Picture buttons: each state shows one frame of the strip; the bar hears
// a click only through DefNotificationProc, so a disabled button keeps the
// focus but its clicks reach nobody.
#include "setup/windows/bitmap_button.h"

#include <optional>

#include "platform/gdi.h"
#include "setup/windows/hint_window.h"

using namespace plat;

namespace {

// Draws owner-drawn buttons by copying one frame of a strip bitmap, and switches the check state
// when a click notification arrives. State changes paint at once through DrawFrame with dc 0,
// while paint requests come in through the ODA methods with a dc of their own. The virtual
// StateFrame picks the resting frame, so the checkable kinds need no paint code. The strip is
// loaded in SetupWindow and freed in WMDestroy; without it DrawFrame does nothing.
constexpr ResponseRow kBitmapButtonRows[] = {
    OnMessage<&BitmapButton::WMRButtonDown>(WM_RBUTTONDOWN),
};

}  // namespace

const ResponseTable BitmapButton::kResponses{&TButton::kResponses, kBitmapButtonRows};

BitmapButton::BitmapButton(TWindowsObject* parent, int id, int width, int height, const std::string& hint,
                           int slot)
    : TButton(parent, id, hint, 0, 0, width, height, false),
      commandId(static_cast<uint16_t>(id)),
      slotIndex(static_cast<uint16_t>(slot)),
      buttonHeight(static_cast<uint16_t>(height)),
      buttonWidth(static_cast<uint16_t>(width)) {
  Attr.Style = kBitmapButtonStyle;
}

// The hint may outlive us by a dispatch: it must not reach back.
BitmapButton::~BitmapButton() {
  if (hint_) hint_->button_ = nullptr;
  // WMDestroy zeroes the handle after freeing it, so the strip is not deleted twice.
  if (faceBitmap) gdi_object_delete(faceBitmap);
}

void BitmapButton::SetupWindow() {
  TButton::SetupWindow();
  if (!faceBitmap) faceBitmap = res_load_bitmap(fw_module(), commandId);
}

uint32_t BitmapButton::fw_module() const {
  TModule* m = GetModule();
  return m ? m->hInstance : 0;
}

void BitmapButton::DrawFrame(uint32_t dc, int frame) {
  Hwnd h = HWindow;
  if (!h || !faceBitmap) return;
  if (!IsEnabled()) frame = FRAME_DISABLED;
  std::optional<WindowDc> own;
  // Held in an optional so that a context we opened ourselves lasts until the function returns.
  if (!dc) own.emplace(h);
  uint32_t target = dc ? dc : own->dc();
  if (!target) return;
  uint32_t mem = gdi_dc_create_memory(target);
  uint32_t old = gdi_select_object(mem, faceBitmap);
  // The frame number picks the source column: frame 3 of a button 40 wide is copied from x = 120.
  gdi_bit_blt(target, 0, 0, buttonWidth, buttonHeight, mem, frame * buttonWidth, 0, SRCCOPY);
  // The strip must leave the memory context, since GDI does not delete a bitmap that is still
  // selected.
  gdi_select_object(mem, old);
  gdi_dc_delete(mem);
}

bool BitmapButton::HasFocus() const {
  Hwnd h = HWindow;
  return h && window_get_focus() == h;
}

void BitmapButton::Enable() {
  // Set before drawing, because DrawFrame swaps in the disabled frame while this is 0.
  enableState = 1;
  DrawFrame(0, StateFrame(HasFocus()));
}

void BitmapButton::Disable() {
  enableState = 0;
  DrawFrame(0, FRAME_DISABLED);
}

void BitmapButton::DefNotificationProc(TMessage& msg) {
  if (!IsEnabled()) return;
  TButton::DefNotificationProc(msg);
}

void BitmapButton::ODADrawEntire(DrawItemStruct& item) {
  DrawFrame(item.dc, StateFrame((item.item_state & ODS_FOCUS) != 0));
}

void BitmapButton::ODAFocus(DrawItemStruct& item) { ODADrawEntire(item); }

void BitmapButton::ODASelect(DrawItemStruct& item) {
  if (item.item_state & ODS_SELECTED)
    DrawFrame(item.dc, FRAME_PRESSED);
  else
    ODADrawEntire(item);
}

void BitmapButton::WMDestroy(TMessage& msg) {
  if (faceBitmap) gdi_object_delete(faceBitmap);
  faceBitmap = 0;
  TButton::WMDestroy(msg);
}

void BitmapButton::WMRButtonDown(TMessage& msg) {
  DefWndProc(msg);
  if (hint_ || !HWindow) return;
  auto* hint = new HintWindow(this);
  hint_ = hint;
  if (!hint->Create()) delete hint;  // its destructor lets go of hint_
}

void ToggleBitmapButton::Toggle() {
  if (IsChecked())
    Uncheck();
  else
    Check();
}

void ToggleBitmapButton::Check() {
  checkState = 1;
  DrawFrame(0, FRAME_CHECKED);
}

void ToggleBitmapButton::Uncheck() {
  checkState = 0;
  DrawFrame(0, StateFrame(HasFocus()));
}

int ToggleBitmapButton::StateFrame(bool focus) const {
  if (IsChecked()) return focus ? FRAME_CHECKED_FOCUS : FRAME_CHECKED;
  return focus ? FRAME_FOCUS : FRAME_NORMAL;
}

void ToggleBitmapButton::DefNotificationProc(TMessage& msg) {
  // Tested here as well as in the base, which would be too late: Toggle would already have
  // switched a disabled button. Toggling before passing the click on lets the receiver read the
  // new state.
  if (!IsEnabled()) return;
  Toggle();
  TButton::DefNotificationProc(msg);
}

void RadioBitmapButton::DefNotificationProc(TMessage& msg) {
  // A click on a radio already checked ends here and is not sent on. Unchecking the rest of the
  // group is left to ButtonBar::DefChildProc.
  if (!IsEnabled() || IsChecked()) return;
  Check();
  TButton::DefNotificationProc(msg);
}
