// Check boxes, radio buttons and the group box that hears of their clicks.
#include <cstring>

#include "platform/framework/internal.h"

namespace plat {

namespace {

constexpr ResponseRow kCheckBoxRows[] = {
    OnNotify<&TCheckBox::BNClicked>(BN_CLICKED),
};

constexpr uint32_t kButtonKind = 0x0F;

uint32_t with_kind(uint32_t style, uint32_t kind) { return (style & ~kButtonKind) | kind; }

}  // namespace

const ResponseTable TCheckBox::kResponses{&TWindow::kResponses, kCheckBoxRows};

TCheckBox::TCheckBox(TWindowsObject* parent, int id, const std::string& text, int x, int y, int w,
                     int h, TGroupBox* group, TModule* module)
    : TButton(parent, id, text, x, y, w, h, false, module), Group(group) {
  Attr.Style = with_kind(Attr.Style, BS_AUTOCHECKBOX);
  EnableTransfer();
}

uint16_t TCheckBox::GetCheck() const {
  return static_cast<uint16_t>(msg_send(HWindow, BM_GETCHECK));
}

void TCheckBox::SetCheck(uint16_t state) { msg_send(HWindow, BM_SETCHECK, state); }

// A three-state box goes round its three states; others flip.
void TCheckBox::Toggle() {
  uint32_t kind = Attr.Style & kButtonKind;
  bool three = kind == BS_3STATE || kind == BS_AUTO3STATE;
  uint16_t now = GetCheck();
  uint16_t flipped = now == BF_UNCHECKED ? uint16_t{BF_CHECKED} : uint16_t{BF_UNCHECKED};
  SetCheck(three ? static_cast<uint16_t>((now + 1) % 3) : flipped);
}

void TCheckBox::BNClicked(TMessage& msg) {
  if (Group) Group->SelectionChanged(Attr.Id);
  DefNotificationProc(msg);
}

size_t TCheckBox::Transfer(void* data, int direction) {
  uint16_t state = 0;
  if (direction == TF_GETDATA) {
    state = GetCheck();
    std::memcpy(data, &state, sizeof state);
  } else if (direction == TF_SETDATA) {
    std::memcpy(&state, data, sizeof state);
    SetCheck(state);
  }
  return sizeof state;
}

// Radio buttons made one after another form one group (its first may be
// given WS_GROUP and WS_TABSTOP), so a click moves the mark among them.
TRadioButton::TRadioButton(TWindowsObject* parent, int id, const std::string& text, int x, int y,
                           int w, int h, TGroupBox* group, TModule* module)
    : TCheckBox(parent, id, text, x, y, w, h, group, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | BS_AUTORADIOBUTTON;
}

// A frame with a caption: no tab stop, nothing to transfer.
TGroupBox::TGroupBox(TWindowsObject* parent, int id, const std::string& text, int x, int y, int w,
                     int h, TModule* module)
    : TControl(parent, id, text, x, y, w, h, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | BS_GROUPBOX;
}

void TGroupBox::SelectionChanged(int) {}

}  // namespace plat
