// The bar's slots and layout. Slots freed in the middle leave gaps, so
// every scan looks at all 50 and skips the free ones.
#include "setup/windows/button_bar.h"

#include <algorithm>

using namespace plat;

namespace {

// Creates the bar's buttons, flows them into rows and changes their state by slot range or by
// command id. Fill takes a slot, and Add goes on to make the window and lay out. The mutators by
// id find the slot with IndexOf and run the range method on that slot alone. Radio groups are kept
// exclusive from two sides: CheckRadio when code checks a button, DefChildProc when a click has
// done so. All of it works on the slots array, and count has to change with each slot filled or
// freed.
struct Range {
  int first, last;
};

// Clamps each end on its own side only, so a range wholly outside comes out reversed and its loop
// runs zero times: 0..100 becomes 0..49, but 60..70 becomes 60..49.
Range bar_clamp(int first, int last) {
  return {std::max(first, 0), std::min(last, kBarSlots - 1)};
}

// Moves a live window without repainting, as Layout invalidates the whole bar at the end. Before
// there is a window the position is kept in Attr for its creation.
void bar_place(BitmapButton* b, int x, int y) {
  if (Hwnd h = b->HWindow) {
    window_move(h, x, y, b->buttonWidth, b->buttonHeight, false);
    return;
  }
  b->Attr.X = x;
  b->Attr.Y = y;
}

}  // namespace

ButtonBar::ButtonBar(TWindowsObject* parent, int x, int y, int w, int h) : TWindow(parent, "") {
  Attr.Style = kButtonBarStyle;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
}

// The bounds are tested before the array is read, so callers may pass any number, -1 included.
bool ButtonBar::Used(int slot) const {
  return slot >= 0 && slot < kBarSlots && slots[slot].kind != SLOT_FREE && slots[slot].button;
}

int ButtonBar::Fill(int kind, int id, int width, int height, int group, const std::string& hint) {
  // The lowest free slot is taken, so a gap is filled first: with 0 to 4 in use and 2 removed, the
  // next button gets 2.
  auto free = std::find_if(slots.begin(), slots.end(), [](const ButtonSlot& s) { return s.kind == SLOT_FREE; });
  if (free == slots.end()) return -1;
  int slot = static_cast<int>(free - slots.begin());
  BitmapButton* b = nullptr;
  // Class and stored kind must agree here, because Checkable later casts on the kind alone.
  switch (kind) {
    case SLOT_TOGGLE: b = new ToggleBitmapButton(this, id, width, height, hint, slot); break;
    case SLOT_RADIO: b = new RadioBitmapButton(this, id, width, height, hint, slot); break;
    default: b = new BitmapButton(this, id, width, height, hint, slot); break;
  }
  *free = ButtonSlot{static_cast<int16_t>(id), static_cast<int16_t>(kind),
                     static_cast<int16_t>(kind == SLOT_RADIO ? group : -1), b};
  ++count;
  return slot;
}

// The window at once; a button that cannot be made gives its slot back.
int ButtonBar::Add(int slot) {
  // A full bar's -1 from Fill passes straight through.
  if (slot < 0) return -1;
  if (HWindow && !slots[slot].button->Create()) {
    delete slots[slot].button;
    slots[slot] = ButtonSlot{};
    --count;
    return -1;
  }
  Layout();
  return slot;
}

int ButtonBar::InitButton(int id, int w, int h, const std::string& hint) {
  return Fill(SLOT_PLAIN, id, w, h, -1, hint);
}
int ButtonBar::InitToggle(int id, int w, int h, const std::string& hint) {
  return Fill(SLOT_TOGGLE, id, w, h, -1, hint);
}
int ButtonBar::InitRadio(int id, int w, int h, int group, const std::string& hint) {
  return Fill(SLOT_RADIO, id, w, h, group, hint);
}
int ButtonBar::AddButton(int id, int w, int h, const std::string& hint) { return Add(InitButton(id, w, h, hint)); }
int ButtonBar::AddToggle(int id, int w, int h, const std::string& hint) { return Add(InitToggle(id, w, h, hint)); }
int ButtonBar::AddRadio(int id, int w, int h, int group, const std::string& hint) {
  return Add(InitRadio(id, w, h, group, hint));
}

void ButtonBar::RemoveRange(int first, int last) {
  Range r = bar_clamp(first, last);
  for (int i = r.first; i <= r.last; ++i) {
    if (!Used(i)) continue;
    BitmapButton* b = slots[i].button;
    // Cleared before the shutdown, so that a lookup made meanwhile no longer finds the button; b
    // keeps the pointer.
    slots[i] = ButtonSlot{};
    --count;
    // Its own click may be what removes it: the object goes after the dispatch.
    b->ShutDownWindow();
    Layout();
  }
}

int ButtonBar::Remove(int id) {
  int slot = IndexOf(id);
  if (slot < 0) return -1;
  RemoveRange(slot, slot);
  return slot;
}

// A range operation on the one slot holding the id.
int ButtonBar::OnSlotOf(int id, void (ButtonBar::*range)(int, int)) {
  int slot = IndexOf(id);
  // A call through a pointer to a virtual member still reaches a derived bar's override.
  if (slot >= 0) (this->*range)(slot, slot);
  return slot;
}

// The lowest slot wins if an id was added twice.
int ButtonBar::IndexOf(int id) const {
  for (int i = 0; i < kBarSlots; ++i)
    if (Used(i) && slots[i].id == id) return i;
  return -1;
}

int ButtonBar::IdAt(int slot) const { return Used(slot) ? slots[slot].id : -1; }

int ButtonBar::IsEnabledAt(int slot) const { return Used(slot) && slots[slot].button->IsEnabled() ? 1 : 0; }

void ButtonBar::EnableRange(int first, int last) {
  Range r = bar_clamp(first, last);
  for (int i = r.first; i <= r.last; ++i)
    if (Used(i)) slots[i].button->Enable();
}

void ButtonBar::DisableRange(int first, int last) {
  Range r = bar_clamp(first, last);
  for (int i = r.first; i <= r.last; ++i)
    if (Used(i)) slots[i].button->Disable();
}

int ButtonBar::IsEnabled(int id) const {
  int slot = IndexOf(id);
  return slot < 0 ? 0 : IsEnabledAt(slot);
}

int ButtonBar::Enable(int id) { return OnSlotOf(id, &ButtonBar::EnableRange); }

int ButtonBar::Disable(int id) { return OnSlotOf(id, &ButtonBar::DisableRange); }

// Null for a free, plain or out-of-range slot. The cast holds for radios too, since their class
// derives from the toggle.
ToggleBitmapButton* ButtonBar::Checkable(int slot) const {
  if (!Used(slot) || slots[slot].kind == SLOT_PLAIN) return nullptr;
  return static_cast<ToggleBitmapButton*>(slots[slot].button);
}

int ButtonBar::IsCheckedAt(int slot) const {
  ToggleBitmapButton* b = Checkable(slot);
  return b && b->IsChecked() ? 1 : 0;
}

// The slot must be a valid index, as its group is read without a test. With group 7 in slots 0, 1
// and 2, passing 1 unchecks 0 and 2.
void ButtonBar::UncheckGroup(int slot) {
  for (int i = 0; i < kBarSlots; ++i)
    if (i != slot && Used(i) && slots[i].kind == SLOT_RADIO && slots[i].group == slots[slot].group)
      static_cast<ToggleBitmapButton*>(slots[i].button)->Uncheck();
}

// The slot must hold a checkable button: the result of Checkable is used without a null test,
// which both callers make first.
void ButtonBar::CheckRadio(int slot) {
  Checkable(slot)->Check();
  UncheckGroup(slot);
}

void ButtonBar::ToggleRange(int first, int last) {
  Range r = bar_clamp(first, last);
  for (int i = r.first; i <= r.last; ++i) {
    ToggleBitmapButton* b = Checkable(i);
    if (!b) continue;
    // A checked radio is simply switched off, which leaves its group with none checked. An
    // unchecked one has to go through CheckRadio to clear its peers.
    if (slots[i].kind == SLOT_TOGGLE || b->IsChecked())
      b->Toggle();
    else
      CheckRadio(i);
  }
}

void ButtonBar::CheckRange(int first, int last) {
  Range r = bar_clamp(first, last);
  for (int i = r.first; i <= r.last; ++i) {
    ToggleBitmapButton* b = Checkable(i);
    if (!b) continue;
    // When the range covers several radios of one group, each clears the one before, so the last
    // stays checked.
    if (slots[i].kind == SLOT_RADIO)
      CheckRadio(i);
    else
      b->Check();
  }
}

void ButtonBar::UncheckRange(int first, int last) {
  Range r = bar_clamp(first, last);
  for (int i = r.first; i <= r.last; ++i)
    if (ToggleBitmapButton* b = Checkable(i)) b->Uncheck();
}

int ButtonBar::IsChecked(int id) const {
  int slot = IndexOf(id);
  return slot < 0 ? 0 : IsCheckedAt(slot);
}

int ButtonBar::Toggle(int id) { return OnSlotOf(id, &ButtonBar::ToggleRange); }

int ButtonBar::Check(int id) { return OnSlotOf(id, &ButtonBar::CheckRange); }

int ButtonBar::Uncheck(int id) { return OnSlotOf(id, &ButtonBar::UncheckRange); }

// Rows on the bar's frame size; a button that fits in no row stays put.
void ButtonBar::Layout() {
  Hwnd h = HWindow;
  Rect frame = h ? window_get_rect(h) : Rect{0, 0, Attr.W, Attr.H};
  int width = frame.width(), height = frame.height();
  // room is the height left from row_top down. On a bar 100 by 60, three buttons of 40 by 20 go to
  // (0,0), (40,0) and, as only 20 of width remains, (0,20).
  int row_top = 0, row_height = 0, x = 0, room = height;
  for (int i = 0; i < kBarSlots; ++i) {
    if (!Used(i)) continue;
    BitmapButton* b = slots[i].button;
    int bw = b->buttonWidth, bh = b->buttonHeight;
    if (bh > room) continue;
    if (bw > width - x) {
      // Wider than the whole bar: skipped before the wrap, so it does not break the current row.
      if (bw > width) continue;
      // The next row starts below the tallest button of the row just ended.
      row_top += row_height;
      x = 0;
      room = height - row_top;
      row_height = 0;
    }
    bar_place(b, x, row_top);
    row_height = std::max(row_height, bh);
    x += bw;
  }
  if (h) window_invalidate(h, nullptr, true);
}

void ButtonBar::SetupWindow() {
  TWindow::SetupWindow();
  Layout();
}

void ButtonBar::WMSize(TMessage& msg) {
  TWindow::WMSize(msg);
  Layout();
}

// Every notification of a button goes on to the notify window unchanged.
void ButtonBar::DefChildProc(TMessage& msg) {
  int slot = IndexOf(static_cast<uint16_t>(msg.WParam & 0xFFFF));
  // A clicked radio has already checked itself, so just its peers are cleared, and before the
  // send, so that the notify window finds the group settled.
  if (slot >= 0 && slots[slot].kind == SLOT_RADIO) UncheckGroup(slot);
  if (!notifyWindow) return;
  msg.Result = msg_send(notifyWindow, msg.Message, msg.WParam, msg.LParam);
}
