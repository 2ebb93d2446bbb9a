// Controls: windows of the system's control classes, subclassed so their
// objects see their messages first, painted by their own procedures, and
// owner-drawn ones asked to draw by action. Push buttons live here too.
#include "platform/framework/internal.h"

namespace plat {

// A control starts as a visible tab stop that opens a group.
TControl::TControl(TWindowsObject* parent, int id, const std::string& title, int x, int y, int w,
                   int h, TModule* module)
    : TWindow(parent, title, module) {
  Attr.Style = WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP;
  Attr.Id = id;
  Attr.X = x;
  Attr.Y = y;
  Attr.W = w;
  Attr.H = h;
}

void TControl::WMPaint(TMessage& msg) { DefWndProc(msg); }

void TControl::ODADrawEntire(DrawItemStruct&) {}
void TControl::ODAFocus(DrawItemStruct&) {}
void TControl::ODASelect(DrawItemStruct&) {}

void TControl::DrawItem(DrawItemStruct& item) {
  switch (item.item_action) {
    case ODA_DRAWENTIRE:
      ODADrawEntire(item);
      break;
    case ODA_FOCUS:
      ODAFocus(item);
      break;
    case ODA_SELECT:
      ODASelect(item);
      break;
    default:
      break;
  }
}

TButton::TButton(TWindowsObject* parent, int id, const std::string& text, int x, int y, int w, int h,
                 bool is_default, TModule* module)
    : TControl(parent, id, text, x, y, w, h, module) {
  Attr.Style |= is_default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
}

}  // namespace plat
