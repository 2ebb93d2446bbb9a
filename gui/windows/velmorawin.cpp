// The native object of a Zub window and its message handlers. The Zub code
// a handler runs is bracketed as event code (the evaluator's pump stays
// shut meanwhile), except a click's, which may let the user go on working.
#include "gui/windows/velmorawin.h"

#include <exception>
#include <new>

#include "core/classes.h"
#include "core/state.h"
#include "core/zone.h"
#include "gui/event_scope.h"
#include "gui/gui_state.h"
#include "gui/native_objects.h"
#include "gui/windows/event_modifiers.h"
#include "gui/windows/window.h"
#include "platform/ansi.h"
#include "platform/gdi.h"
#include "platform/resources.h"

using namespace plat;

namespace {

constexpr ResponseRow kVelmoraRows[] = {
    OnMessage<&VelmoraWindow::WMChar>(WM_CHAR),
    OnMessage<&VelmoraWindow::WMKeyUp>(WM_KEYUP),
    OnCommand<&VelmoraWindow::CMAbort>(kAbortCommand),
    OnMessage<&VelmoraWindow::WMClose>(WM_CLOSE),
    OnMessage<&VelmoraWindow::WMMove>(WM_MOVE),
    OnMessage<&VelmoraWindow::WMSize>(WM_SIZE),
    OnMessage<&VelmoraWindow::WMPaint>(WM_PAINT),
    OnMessage<&VelmoraWindow::WMActivate>(WM_ACTIVATE),
    OnMessage<&VelmoraWindow::WMLButtonDown>(WM_LBUTTONDOWN),
    OnMessage<&VelmoraWindow::WMMouseMove>(WM_MOUSEMOVE),
    OnMessage<&VelmoraWindow::WMLButtonUp>(WM_LBUTTONUP),
};

Value small16(int v) { return make_small(static_cast<int16_t>(v)); }

// The low 16 bits of a minimum slot, nil (or anything not a small integer) as 0.
uint16_t minimum_of(Value w, int k) { return static_cast<uint16_t>(image_geom(w, k)); }

// The Window to send to: none once it is gone, and none while an abort
// unwinds or its clean-up runs (a window destroyed on the way out tells of
// its deactivation).
Value event_receiver(const VelmoraWindow& n) {
  if (std::uncaught_exceptions() > 0 || std::current_exception()) return nil;
  return n.zub();
}

// Sends to the Window as event code.
void send_event(const VelmoraWindow& n, Value selector, Value a, Value b) {
  Value w = event_receiver(n);
  if (is_nil(w)) return;
  EventCallbackScope scope;
  object_send2(w, selector, a, b);
}

void send_event(const VelmoraWindow& n, Value selector) {
  Value w = event_receiver(n);
  if (is_nil(w)) return;
  EventCallbackScope scope;
  object_send0(w, selector);
}

}  // namespace

const ResponseTable VelmoraWindow::kResponses{&TWindow::kResponses, kVelmoraRows};

VelmoraWindow::VelmoraWindow(TWindowsObject* parent, const std::string& caption) : TWindow(parent, caption) {}

VelmoraWindow::~VelmoraWindow() {
  if (zubObject) native_object_remove(zubObject);
}

Value VelmoraWindow::zub() const { return window_link_zub(zubObject, kNativeWindow, kWindowRef); }

// Every press is a click of its own: the table takes no double click.
void VelmoraWindow::GetWindowClass(WndClass& wc) {
  TWindow::GetWindowClass(wc);
  wc.style &= ~CS_DBLCLKS;
  if (res_has_icon(wc.module, kVelmoraIcon)) wc.icon = res_load_icon(wc.module, kVelmoraIcon);
}

void VelmoraWindow::WMChar(TMessage& msg) {
  lastMessage = msg;
  modifiers = event_modifiers();
  lastChar = static_cast<uint8_t>(msg.WParam);
  bool repeated = msg.LP_Lo() > 1;
  send_event(*this, repeated ? gui_sel().autoKey : gui_sel().keyDown, make_small(lastChar),
             event_modifiers_value(modifiers));
}

// Only a key whose character upper-cased is its own code: letters, digits,
// space, Enter, Backspace, Tab, Escape.
void VelmoraWindow::WMKeyUp(TMessage& msg) {
  if (ansi_upper(lastChar) != msg.WParam) return;
  send_event(*this, gui_sel().keyUp, make_small(lastChar), event_modifiers_value(modifiers));
}

// The evaluator acts on it after its next pump.
void VelmoraWindow::CMAbort(TMessage&) { interp.abort_requested = 1; }

// The window closes only if the Zub close disposes it.
void VelmoraWindow::WMClose(TMessage&) { send_event(*this, interp.sym_close); }

void VelmoraWindow::WMMove(TMessage& msg) {
  TWindow::WMMove(msg);
  Value w = zub();
  if (is_nil(w)) return;
  image_slot_set(w, kImageLeft, small16(Attr.X));
  image_slot_set(w, kImageTop, small16(Attr.Y));
}

// A size below the minimum is raised: the window takes the frame around the
// raised client, whose WM_SIZE comes back here nested before resize is
// sent, so the slots end equal to the client.
void VelmoraWindow::WMSize(TMessage& msg) {
  Value w = event_receiver(*this);
  uint16_t min_w = 0, min_h = 0;
  if (!is_nil(w)) {
    min_w = static_cast<uint16_t>(minimum_of(w, kWindowMinimumWidth) + system_metric(SM_CXBORDER));
    min_h = static_cast<uint16_t>(minimum_of(w, kWindowMinimumHeight) + system_metric(SM_CYBORDER));
  }
  uint16_t new_w = msg.LP_Lo(), new_h = msg.LP_Hi();
  TWindow::WMSize(msg);
  Hwnd h = HWindow;
  if (!h || !(window_get_long(h, GWL_STYLE) & WS_THICKFRAME)) return;
  if (is_nil(w = event_receiver(*this))) return;
  if (msg.WParam != SIZE_MINIMIZED && (new_w < min_w || new_h < min_h)) {
    if (new_w < min_w) image_slot_set(w, kImageWidth, small16(new_w = min_w));
    if (new_h < min_h) image_slot_set(w, kImageHeight, small16(new_h = min_h));
    Point origin = window_client_to_screen(h, {0, 0});
    Rect frame = window_adjust_rect({origin.x, origin.y, origin.x + new_w, origin.y + new_h},
                                    static_cast<uint32_t>(window_get_long(h, GWL_STYLE)), false);
    window_move(h, frame.left, frame.top, frame.width(), frame.height(), true);
    if (is_nil(w = event_receiver(*this))) return;
  }
  send_event(*this, gui_sel().resize, small16(new_w - image_geom(w, kImageWidth)),
             small16(new_h - image_geom(w, kImageHeight)));
}

void VelmoraWindow::WMPaint(TMessage& msg) {
  TWindow::WMPaint(msg);
  send_event(*this, gui_sel().update);
}

void VelmoraWindow::WMActivate(TMessage& msg) {
  TWindowsObject::WMActivate(msg);
  send_event(*this, gui_sel().activate);
}

// Not bracketed: the evaluator's pump stays open while a click's code runs.
void VelmoraWindow::WMLButtonDown(TMessage& msg) {
  Value w = event_receiver(*this);
  if (!is_nil(w)) window_dispatch_click(w, small16(lparam_x(msg.LParam)), small16(lparam_y(msg.LParam)));
}

void VelmoraWindow::WMMouseMove(TMessage& msg) {
  if (!(msg.WParam & MK_LBUTTON)) return;
  send_event(*this, gui_sel().doDrag, small16(lparam_x(msg.LParam)), small16(lparam_y(msg.LParam)));
}

void VelmoraWindow::WMLButtonUp(TMessage& msg) {
  send_event(*this, gui_sel().doClickUp, small16(lparam_x(msg.LParam)), small16(lparam_y(msg.LParam)));
}

// The client area starts at (x, y): the frame goes around (x, y) .. (x +
// width - 1, y + height - 1).
VelmoraWindow* velmorawin_create(TWindowsObject* parent, const std::string& caption, uint32_t style, int x,
                                 int y, int width, int height) {
  VelmoraWindow* n = new (std::nothrow) VelmoraWindow(parent, caption);
  if (!n) return nullptr;
  n->Attr.Style = (n->Attr.Style & 1) | style;
  Rect r = window_adjust_rect({x, y, x + width - 1, y + height - 1}, style, false);
  n->Attr.X = r.left;
  n->Attr.Y = r.top;
  n->Attr.W = r.right - r.left;
  n->Attr.H = r.bottom - r.top;
  return n;
}

void velmorawin_erase(VelmoraWindow* n) {
  Hwnd h = n->HWindow;
  if (!h) return;
  Rect r = window_get_client_rect(h);
  WindowDc dc(h);
  uint32_t old = gdi_select_object(dc.dc(), gdi_stock_object(WHITE_BRUSH));
  gdi_fill_rect(dc.dc(), r, gdi_stock_object(WHITE_BRUSH));
  gdi_select_object(dc.dc(), old);
}
