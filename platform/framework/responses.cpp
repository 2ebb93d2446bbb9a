// Where a message to a bound window goes: a row of the object's table by
// message number; else a command goes from the focused child's object up
// through the parents to DefCommandProc, a control's notification to its
// own object's row or DefNotificationProc (which hands it to the parent's
// child-id row or DefChildProc), owner drawing to the control's object;
// else the window's own procedure.
#include "platform/framework/internal.h"

namespace plat {

const ResponseRow* ResponseTable::find(RowKind kind, uint32_t key) const {
  for (const ResponseTable* t = this; t; t = t->base)
    for (const ResponseRow& r : t->rows)
      if (r.kind == kind && r.key == key) return &r;
  return nullptr;
}

namespace {

constexpr ResponseRow kObjectRows[] = {
    OnMessage<&TWindowsObject::WMActivate>(WM_ACTIVATE),
    OnMessage<&TWindowsObject::WMClose>(WM_CLOSE),
    OnMessage<&TWindowsObject::WMDestroy>(WM_DESTROY),
};

uint16_t low_word(WParam wp) { return static_cast<uint16_t>(wp & 0xFFFF); }

}  // namespace

const ResponseTable TWindowsObject::kResponses{nullptr, kObjectRows};

void TWindowsObject::Dispatch(TMessage& msg) {
  if (const ResponseRow* row = Responses().find(RowKind::Message, msg.Message)) {
    row->handler(*this, msg);
    return;
  }
  switch (msg.Message) {
    case WM_COMMAND:
      RouteCommand(msg);
      return;
    case WM_HSCROLL:
    case WM_VSCROLL:
      if (RouteNotification(msg, msg.LP_Hi())) return;
      break;
    case WM_DRAWITEM:
      RouteDrawItem(msg);
      return;
    default:
      break;
  }
  DefWndProc(msg);
}

// The focused window's nearest object inside this window, else this one.
static TWindowsObject* focused_object(TWindowsObject* self) {
  Hwnd own = self->HWindow;
  Hwnd f = window_get_focus();
  if (!f || f == own || !window_is_child(own, f)) return self;
  for (Hwnd w = f; w && w != own; w = window_get_parent(w))
    if (TWindowsObject* o = object_from_hwnd(w)) return o;
  return self;
}

void TWindowsObject::RouteCommand(TMessage& msg) {
  if (Hwnd from = msg.LP_Lo()) {
    if (!RouteNotification(msg, from)) DispatchChild(msg);
    return;
  }
  uint16_t id = low_word(msg.WParam);
  for (TWindowsObject* o = focused_object(this); o; o = o->Parent)
    if (const ResponseRow* row = o->Responses().find(RowKind::Command, id)) {
      row->handler(*o, msg);
      return;
    }
  DefCommandProc(msg);
}

// A notification from a child control with an object of ours goes to that
// object first. Scroll codes the control does not take stay the parent's.
bool TWindowsObject::RouteNotification(TMessage& msg, Hwnd from) {
  TWindowsObject* child = object_from_hwnd(from);
  if (!child || child->Parent != this) return false;
  bool command = msg.Message == WM_COMMAND;
  uint16_t code = command ? msg.LP_Hi() : low_word(msg.WParam);
  if (const ResponseRow* row = child->Responses().find(RowKind::Notify, code)) {
    row->handler(*child, msg);
    return true;
  }
  if (!command) return false;
  child->DefNotificationProc(msg);
  return true;
}

void TWindowsObject::DispatchChild(TMessage& msg) {
  if (const ResponseRow* row = Responses().find(RowKind::Child, low_word(msg.WParam))) {
    row->handler(*this, msg);
    return;
  }
  DefChildProc(msg);
}

void TWindowsObject::RouteDrawItem(TMessage& msg) {
  auto* item = reinterpret_cast<DrawItemStruct*>(msg.LParam);
  auto* control = item ? dynamic_cast<TControl*>(object_from_hwnd(item->hwnd_item)) : nullptr;
  if (!control || control->Parent != this) {
    DefWndProc(msg);
    return;
  }
  control->DrawItem(*item);
  msg.Result = 1;
}

void TWindowsObject::DefWndProc(TMessage& msg) {
  msg.Result = window_call_proc(DefaultProc, HWindow, msg.Message, msg.WParam, msg.LParam);
}

void TWindowsObject::DefCommandProc(TMessage& msg) { DefWndProc(msg); }
void TWindowsObject::DefChildProc(TMessage& msg) { DefWndProc(msg); }

void TWindowsObject::DefNotificationProc(TMessage& msg) {
  if (Parent) Parent->DispatchChild(msg);
}

}  // namespace plat
