// Control: the component with a native control of the window framework
// behind it, and the mechanism every native control follows: its creation
// under the Window's native object, the absolute placement, the click that
// becomes doClick and the replay of a saved click.
#pragma once

#include <cstdint>
#include <string>

#include "core/value.h"
#include "gui/components/image.h"
#include "platform/framework.h"

class VelmoraWindow;

// Slots after Pane's (Image's).
enum ControlSlot : int {
  kControlWindowRef = kImageSlotCount,
  kControlWindow = kImageSlotCount + 1,
  kControlPart = kImageSlotCount + 2,
  kControlAction = kImageSlotCount + 3,
  kControlSlotCount = kImageSlotCount + 4,
  kButtonTitle = kControlSlotCount,
  kButtonSlotCount = kControlSlotCount + 1,
};

// The link from a native control to the component it serves: its entry in
// the native object table, let go of when the native object dies.
class ControlLink {
 public:
  ControlLink() = default;
  ~ControlLink();
  ControlLink(const ControlLink&) = delete;
  ControlLink& operator=(const ControlLink&) = delete;

  uint32_t zubObject = 0;
  // The component, nil once the entry is gone or the component no longer holds it.
  Value zub() const;
  // Ends the entry now: the component's External goes stale.
  void unlink();
};

// The class Control (nil before control_register), the superclass of
// controls without a native one too.
Value control_class();

// Control init, also the init of the controls without a native control.
Value control_init(Value c);
Value control_draw(Value c);

// The text of a title slot: "No title" for nil, else its String's bytes;
// anything else is "ce n'est pas une chaine" under c.
std::string control_title_text(Value c, Value title);
// The native object of c's live window, else "fenetre morte" under c.
VelmoraWindow* control_parent(Value c);

// Files obj (made for c, nullptr when there was no memory) in the native
// table and makes its window through the parent's module; then windowRef
// holds it. A failure deletes obj and is the error under `who`.
void control_make(Value c, const char* who, plat::TControl* obj, ControlLink* link);

// Makes obj's window through its parent's module (the application's when
// it has none); a failure deletes obj.
bool control_make_window(plat::TWindowsObject* obj);

// The native control behind c, nullptr when windowRef holds none of c's, or
// its window is gone.
plat::TControl* control_native(Value c);
template <typename T>
T* control_native_as(Value c) {
  return dynamic_cast<T*>(control_native(c));
}

// A click on the native control: doClick (x, y) to the component, at the
// cursor in the client coordinates of `frame`'s parent, as event code.
void control_send_click(plat::TControl& frame, Value zub);
// The same at a saved mouse message's point, moved from the control's
// client coordinates to its parent's.
void control_send_mouse_click(plat::TControl& n, const plat::TMessage& msg, Value zub);

// A point of the parent's client area in the control's.
plat::Point control_point_from_parent(plat::TControl& n, Value x, Value y);

// Replays a saved mouse message at (x, y) of the parent's client area on
// the control's current window: a saved double click as one, anything else
// as the press.
void control_replay_mouse(plat::TControl& n, const plat::TMessage& saved, Value x, Value y);

// funcall of c's action with the window, c and, when `third` is given, it.
Value control_call_action(Value c, Value action);
Value control_call_action(Value c, Value action, Value third);
