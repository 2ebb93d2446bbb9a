// The scroll bar control's object: its range and position, and the default
// steps, which move the thumb by the line or page magnitude (the bar never
// moves itself).
#include <algorithm>
#include <cstring>

#include "platform/framework/internal.h"

namespace plat {

namespace {

// Scroll codes that the parent's RouteNotification matches here run on this object and do not
// reach the parent. Each handler works out a target and ends in SetPosition, which holds it to the
// current range. The control stores the range and position and the object keeps no copy, so each
// step reads them back through HWindow.
constexpr ResponseRow kScrollBarRows[] = {
    OnNotify<&TScrollBar::SBLineUp>(SB_LINEUP),
    OnNotify<&TScrollBar::SBLineDown>(SB_LINEDOWN),
    OnNotify<&TScrollBar::SBPageUp>(SB_PAGEUP),
    OnNotify<&TScrollBar::SBPageDown>(SB_PAGEDOWN),
    OnNotify<&TScrollBar::SBThumbPosition>(SB_THUMBPOSITION),
    OnNotify<&TScrollBar::SBThumbTrack>(SB_THUMBTRACK),
    OnNotify<&TScrollBar::SBTop>(SB_TOP),
    OnNotify<&TScrollBar::SBBottom>(SB_BOTTOM),
};

constexpr int kDefaultMin = 0;
constexpr int kDefaultMax = 100;

// The thumb's position travels as a signed word.
int thumb_of(const TMessage& msg) { return static_cast<int16_t>(msg.LP_Lo()); }

}  // namespace

const ResponseTable TScrollBar::kResponses{&TWindow::kResponses, kScrollBarRows};

TScrollBar::TScrollBar(TWindowsObject* parent, int id, int x, int y, int w, int h, bool horizontal,
                       TModule* module)
    : TControl(parent, id, "", x, y, w, h, module) {
  Attr.Style |= horizontal ? SBS_HORZ : SBS_VERT;
  // Only the bar's thickness has a default; a length of 0 stays 0.
  if (horizontal && h == 0) Attr.H = system_metric(SM_CYHSCROLL);
  if (!horizontal && w == 0) Attr.W = system_metric(SM_CXVSCROLL);
  EnableTransfer();
}

void TScrollBar::SetupWindow() {
  // This goes before the base setup so that a range set during that setup is not overwritten by 0
  // to 100.
  SetRange(kDefaultMin, kDefaultMax);
  TControl::SetupWindow();
}

void TScrollBar::SetRange(int min, int max) { scroll_set_range(HWindow, SB_CTL, min, max, true); }

void TScrollBar::GetRange(int& min, int& max) const {
  // Callers pass uninitialised ints, so an empty range stands in if the call below fills in
  // nothing.
  min = max = 0;
  scroll_get_range(HWindow, SB_CTL, &min, &max);
}

int TScrollBar::GetPosition() const { return scroll_get_pos(HWindow, SB_CTL); }

void TScrollBar::SetPosition(int pos) {
  int min, max;
  GetRange(min, max);
  // std::clamp is undefined when max is below min, so a reversed range pins the thumb to min. With
  // 0 to 100, 130 becomes 100.
  pos = max < min ? min : std::clamp(pos, min, max);
  if (pos != GetPosition()) scroll_set_pos(HWindow, SB_CTL, pos, true);
}

int TScrollBar::DeltaPos(int delta) {
  int before = GetPosition();
  SetPosition(before + delta);
  // Answers the distance really moved: at 95 in 0 to 100, a delta of 10 gives 5.
  return GetPosition() - before;
}

void TScrollBar::SBLineUp(TMessage&) { DeltaPos(-LineMagnitude); }
void TScrollBar::SBLineDown(TMessage&) { DeltaPos(LineMagnitude); }
void TScrollBar::SBPageUp(TMessage&) { DeltaPos(-PageMagnitude); }
void TScrollBar::SBPageDown(TMessage&) { DeltaPos(PageMagnitude); }
void TScrollBar::SBThumbPosition(TMessage& msg) { SetPosition(thumb_of(msg)); }
void TScrollBar::SBThumbTrack(TMessage& msg) { SetPosition(thumb_of(msg)); }

void TScrollBar::SBTop(TMessage&) {
  int min, max;
  GetRange(min, max);
  SetPosition(min);
}

void TScrollBar::SBBottom(TMessage&) {
  int min, max;
  GetRange(min, max);
  SetPosition(max);
}

size_t TScrollBar::Transfer(void* data, int direction) {
  TScrollBarData d;
  if (direction == TF_GETDATA) {
    GetRange(d.LowValue, d.HighValue);
    d.Position = GetPosition();
    std::memcpy(data, &d, sizeof d);
  } else if (direction == TF_SETDATA) {
    std::memcpy(&d, data, sizeof d);
    // The range must go first, because SetPosition clamps to the range in force. Loading 0 to 500
    // at 300 into a 0 to 100 bar the other way round would leave the thumb at 100.
    SetRange(d.LowValue, d.HighValue);
    SetPosition(d.Position);
  }
  return sizeof d;
}

}  // namespace plat
