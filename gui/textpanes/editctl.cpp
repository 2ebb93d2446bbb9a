// The edit controls of text panes: their keys and clicks turned into Zub
// messages, the replays that let the control see them after all, and the
// caret and text operations of the pane methods.
#include "gui/textpanes/editctl.h"

#include <exception>
#include <new>

#include "core/classes.h"
#include "gui/controls/control_id.h"
#include "gui/event_scope.h"
#include "gui/gui_state.h"
#include "gui/native_objects.h"
#include "gui/textpanes/textpane.h"
#include "gui/windows/event_modifiers.h"
#include "gui/windows/window.h"
#include "platform/ansi.h"
#include "platform/edit.h"

using namespace plat;

namespace {

constexpr ResponseRow kEditCtlRows[] = {
    OnMessage<&EditCtl::WMKeyUp>(WM_KEYUP),
    OnMessage<&EditCtl::WMChar>(WM_CHAR),
    OnMessage<&EditCtl::WMLButtonDown>(WM_LBUTTONDOWN),
    OnMessage<&EditCtl::WMLButtonDown>(WM_LBUTTONDBLCLK),
};

// The pane to send to: none once it is gone, and none while an abort
// unwinds (a control destroyed on the way out still gets messages).
Value event_receiver(const EditCtl& c) {
  if (std::uncaught_exceptions() > 0 || std::current_exception()) return nil;
  return c.zub();
}

void send_event(const EditCtl& c, Value selector, int a, int b) {
  Value pane = event_receiver(c);
  if (is_nil(pane)) return;
  EventCallbackScope scope;
  object_send2(pane, selector, make_small(static_cast<int16_t>(a)), make_small(static_cast<int16_t>(b)));
}

Hwnd parent_hwnd(const EditCtl& c) { return c.Parent ? static_cast<Hwnd>(c.Parent->HWindow) : 0; }

// The caret's line breaks: the raw position minus its line.
int16_t char_count_at(EditCtl* c, uint32_t raw) {
  int32_t line = edit_line_from_char(c->HWindow, raw);
  return static_cast<int16_t>(static_cast<int32_t>(raw) - (line < 0 ? 0 : line));
}

}  // namespace

const ResponseTable EditCtl::kResponses{&TEdit::kResponses, kEditCtlRows};

EditCtl::EditCtl(TWindowsObject* parent, int id, int x, int y, int w, int h, bool multi_line)
    : TEdit(parent, id, "", x, y, w, h, 0, multi_line) {
  Attr.Style |= ES_NOHIDESEL;
}

EditCtl::~EditCtl() {
  if (zubObject) native_object_remove(zubObject);
}

Value EditCtl::zub() const { return window_link_zub(zubObject, kNativeControl, kTextPaneWindowRef); }

void EditCtl::WMChar(TMessage& msg) {
  lastMessage = msg;
  modifiers = event_modifiers();
  lastChar = static_cast<uint8_t>(msg.WParam);
  bool repeated = msg.LP_Lo() > 1;
  send_event(*this, repeated ? gui_sel().autoKey : gui_sel().keyDown, lastChar, modifiers);
}

// Only a key whose character upper-cased is its own code.
void EditCtl::WMKeyUp(TMessage& msg) {
  if (ansi_upper(lastChar) != msg.WParam) return;
  send_event(*this, gui_sel().keyUp, lastChar, modifiers);
}

// Presses and double clicks alike, at the parent's client coordinates.
void EditCtl::WMLButtonDown(TMessage& msg) {
  lastMessage = msg;
  Point p = window_client_to_screen(HWindow, {lparam_x(msg.LParam), lparam_y(msg.LParam)});
  p = window_screen_to_client(parent_hwnd(*this), p);
  send_event(*this, gui_sel().doClick, p.x, p.y);
}

TextPaneCtl::TextPaneCtl(TWindowsObject* parent, int id, int x, int y, int w, int h)
    : EditCtl(parent, id, x, y, w, h, true) {}

InputPaneCtl::InputPaneCtl(TWindowsObject* parent, int id, int x, int y, int w, int h)
    : EditCtl(parent, id, x, y, w, h, false) {}

EditCtl* editctl_create(TWindowsObject* parent, int x, int y, int w, int h, bool multi_line) {
  return new (std::nothrow) EditCtl(parent, control_id_next(), x, y, w, h, multi_line);
}

TextPaneCtl* textpanectl_create(TWindowsObject* parent, int x, int y, int w, int h) {
  return new (std::nothrow) TextPaneCtl(parent, control_id_next(), x, y, w, h);
}

InputPaneCtl* inputpanectl_create(TWindowsObject* parent, int x, int y, int w, int h) {
  return new (std::nothrow) InputPaneCtl(parent, control_id_next(), x, y, w, h);
}

void editctl_replay_click(EditCtl* c, int x, int y) {
  if (!c->HWindow) return;
  Point p = window_client_to_screen(parent_hwnd(*c), {x, y});
  p = window_screen_to_client(c->HWindow, p);
  TMessage msg = c->lastMessage;
  msg.Receiver = c->HWindow;
  msg.LParam = make_point_lparam(p.x, p.y);
  if (msg.Message == WM_LBUTTONDBLCLK) return c->DefWndProc(msg);
  if (msg.Message != WM_LBUTTONDOWN) msg.WParam = MK_LBUTTON;
  msg.Message = WM_LBUTTONDOWN;
  c->TWindow::WMLButtonDown(msg);
}

void editctl_replay_key(EditCtl* c, uint16_t key) {
  if (!c->HWindow) return;
  TMessage msg = c->lastMessage;
  if (msg.Message != WM_CHAR) msg = TMessage{0, WM_CHAR, 0, 1, 0};
  msg.Receiver = c->HWindow;
  msg.WParam = key;
  c->lastMessage.WParam = key;
  c->DefWndProc(msg);
}

int16_t textpane_char_pos(EditCtl* c) {
  uint32_t start = 0, end = 0;
  if (!edit_get_sel(c->HWindow, &start, &end)) return 0;
  return char_count_at(c, end);
}

int16_t textpane_char_end(EditCtl* c) { return char_count_at(c, edit_text_length(c->HWindow)); }

// The line whose first position (counted as the caret is) is the last one
// not past p holds it: line i starting at raw index s starts at s - i.
bool textpane_set_char_pos(EditCtl* c, int p) {
  Hwnd h = c->HWindow;
  if (p < 0 || !h) return false;
  int32_t line = edit_line_from_char(h, static_cast<uint32_t>(p));
  if (line < 0) return false;
  for (;;) {
    int32_t next = edit_line_index(h, static_cast<uint32_t>(line + 1));
    if (next < 0 || next - (line + 1) > p) break;
    ++line;
  }
  uint32_t raw = static_cast<uint32_t>(p + line);
  if (raw > edit_text_length(h)) return false;
  return edit_set_sel(h, raw, raw);
}

std::string editctl_get_text(EditCtl* c) { return std::string(edit_text(c->HWindow)); }

void editctl_clear(EditCtl* c) { edit_set_text(c->HWindow, ""); }

bool editctl_set_text(EditCtl* c, std::string_view text) { return edit_set_text(c->HWindow, text); }
