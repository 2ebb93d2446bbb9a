// The owner's side of an X selection request, for test programs that own
// the clipboard themselves.
#pragma once

#include <X11/Xlib.h>

#include <string>

// Answers the request with `text` when `answers(target)`, else refuses it.
template <typename Answers>
void x11_answer_selection(Display* d, const XSelectionRequestEvent& r, Answers answers, const std::string& text) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = None;
  if (answers(r.target)) {
    XChangeProperty(d, r.requestor, r.property, r.target, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    reply.property = r.property;
  }
  XSendEvent(d, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(d);
}

// A drag source's XDND client message (data.l[0] the source window).
inline void x11_xdnd_message(Display* d, Window source, Window to, const char* type, long l1, long l2, long l3) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = to;
  ev.xclient.message_type = XInternAtom(d, type, False);
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(source);
  ev.xclient.data.l[1] = l1;
  ev.xclient.data.l[2] = l2;
  ev.xclient.data.l[3] = l3;
  XSendEvent(d, to, False, NoEventMask, &ev);
  XFlush(d);
}
