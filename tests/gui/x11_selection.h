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
