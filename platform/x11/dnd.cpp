// Files dropped from other programs (the XDND protocol, version 5, as a
// target only): offered as text/uri-list, taken when the window accepts
// files, delivered as paths.
#include <unistd.h>

#include <X11/Xatom.h>

#include "platform/ansi.h"
#include "platform/x11/x11_backend.h"

namespace plat {

constexpr long kXdndVersion = 5;

static int x11_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

static std::string x11_file_path(const std::string& uri, const std::string& host) {
  if (uri.compare(0, 5, "file:") != 0) return {};
  std::string rest = uri.substr(5);
  if (rest.compare(0, 2, "//") == 0) {
    size_t slash = rest.find('/', 2);
    if (slash == std::string::npos) return {};
    std::string h = rest.substr(2, slash - 2);
    if (!h.empty() && h != "localhost" && h != host) return {};  // another machine's file
    rest = rest.substr(slash);
  }
  if (rest.empty() || rest[0] != '/') return {};
  std::string path;
  for (size_t i = 0; i < rest.size(); ++i) {
    int hi = 0, lo = 0;
    // An escape needs two hex digits after the percent sign, so %41 gives 4 * 16 + 1 = 65, 'A'. A
    // cut-off or malformed one is kept as literal text.
    if (rest[i] == '%' && i + 2 < rest.size() && (hi = x11_hex(rest[i + 1])) >= 0 &&
        (lo = x11_hex(rest[i + 2])) >= 0) {
      path += static_cast<char>(hi * 16 + lo);
      i += 2;
    } else {
      path += rest[i];
    }
  }
  // Checked after decoding, because %00 only becomes a NUL byte there and would cut the path short
  // as a C string.
  if (path.find('\0') != std::string::npos) return {};
  // Escapes stand for single bytes, so a UTF-8 character may span several of them; the conversion
  // has to wait for the whole path.
  return ansi_from_utf8(path);
}

std::vector<std::string> x11_uri_list_paths(const std::string& uri_list, const std::string& host) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start < uri_list.size()) {
    size_t end = uri_list.find('\n', start);
    if (end == std::string::npos) end = uri_list.size();
    std::string line = uri_list.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Advanced before the skips below, so blank lines and comments cannot stall the loop. Without
    // a final newline, end is the size and this ends the loop.
    start = end + 1;
    if (line.empty() || line[0] == '#') continue;
    std::string path = x11_file_path(line, host);
    if (!path.empty()) paths.push_back(path);
  }
  return paths;
}

void X11Backend::dnd_init() {
  const char* names[] = {"XdndAware", "XdndEnter", "XdndPosition", "XdndStatus", "XdndLeave", "XdndDrop",
                         "XdndFinished", "XdndSelection", "XdndActionCopy", "XdndTypeList", "text/uri-list"};
  Atom* atoms[] = {&xdnd_aware_, &xdnd_enter_, &xdnd_position_, &xdnd_status_, &xdnd_leave_, &xdnd_drop_,
                   &xdnd_finished_, &xdnd_selection_, &xdnd_copy_, &xdnd_type_list_, &uri_list_};
  // Names and atoms pair up by index, so both lists must keep the same order and length.
  for (size_t i = 0; i < std::size(names); ++i) *atoms[i] = XInternAtom(dpy_, names[i], False);
}

void X11Backend::surface_accept_files(uint32_t window, bool accept) {
  auto it = shown_.find(window);
  if (it == shown_.end() || !alive() || it->second.accepts_files == accept) return;
  it->second.accepts_files = accept;
  long version = kXdndVersion;
  if (accept)
    XChangeProperty(dpy_, it->second.xw, xdnd_aware_, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<unsigned char*>(&version), 1);
  else
    XDeleteProperty(dpy_, it->second.xw, xdnd_aware_);
  XFlush(dpy_);
}

// Answers the drag's source, so it must run before drag_ is reset. For a status, l[1] is 3 when
// accepted (1 | 2) and 2 when refused; the zeroed l[2] and l[3] give no rectangle within which the
// source may stay silent.
void X11Backend::dnd_reply(Atom type, const Shown& s, long accepted) {
  XEvent ev{};
  ev.xclient.type = ClientMessage;
  ev.xclient.display = dpy_;
  ev.xclient.window = drag_.source;
  ev.xclient.message_type = type;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(s.xw);
  ev.xclient.data.l[1] = accepted;
  if (type == xdnd_finished_) {
    ev.xclient.data.l[2] = accepted ? static_cast<long>(xdnd_copy_) : 0;
  } else {
    ev.xclient.data.l[1] |= 2;  // keep telling us where it is
    ev.xclient.data.l[4] = accepted ? static_cast<long>(xdnd_copy_) : 0;
  }
  XSendEvent(dpy_, drag_.source, False, NoEventMask, &ev);
  XFlush(dpy_);
}

void X11Backend::dnd_on_message(const XClientMessageEvent& m, uint32_t id, Shown& s) {
  auto source = static_cast<::Window>(m.data.l[0]);
  if (m.message_type == xdnd_enter_) {
    // A new enter replaces whatever an earlier drag left behind.
    drag_ = Drag{source, id, false, false, {}};
    std::vector<Atom> offered;
    if (m.data.l[1] & 1) {  // more than three types: the source lists them
      Atom type;
      int format;
      unsigned long n = 0, after = 0;
      unsigned char* data = nullptr;
      // Format 32 data arrives as an array of C longs whatever their width, which is why it can be
      // read as Atoms.
      if (XGetWindowProperty(dpy_, source, xdnd_type_list_, 0, 1024, False, XA_ATOM, &type, &format, &n, &after,
                             &data) == Success && data && format == 32)
        offered.assign(reinterpret_cast<Atom*>(data), reinterpret_cast<Atom*>(data) + n);
      if (data) XFree(data);
    } else {
      for (int i = 2; i < 5; ++i) offered.push_back(static_cast<Atom>(m.data.l[i]));
    }
    for (Atom a : offered) drag_.uri_list |= a == uri_list_;
    return;
  }
  // Messages from any source but the one that entered are ignored, and a zero source never matches
  // an idle drag_.
  if (source != drag_.source || !source) return;
  if (m.message_type == xdnd_position_) {
    drag_.window = id;
    // Root coordinates share one long, x in the high 16 bits: 0x01F40064 is x 500, y 100.
    drag_.pt = {static_cast<int>((m.data.l[2] >> 16) & 0xFFFF), static_cast<int>(m.data.l[2] & 0xFFFF)};
    dnd_reply(xdnd_status_, s, dnd_accepts(s) ? 1 : 0);
  } else if (m.message_type == xdnd_leave_) {
    drag_ = Drag{};
  } else if (m.message_type == xdnd_drop_) {
    if (!dnd_accepts(s) || drag_.window != id) {
      // A refused drop is still answered, so the source knows the drag is over.
      dnd_reply(xdnd_finished_, s, 0);
      drag_ = Drag{};
      return;
    }
    drag_.converting = true;
    // The data comes later as a SelectionNotify, which translate passes to dnd_on_selection;
    // converting marks that it is awaited.
    XConvertSelection(dpy_, xdnd_selection_, uri_list_, xdnd_selection_, s.xw,
                      static_cast<Time>(m.data.l[2]));
    XFlush(dpy_);
  }
}

void X11Backend::dnd_on_selection(const XSelectionEvent& ev, Shown& s) {
  // Answers for other selections, or with no drop pending, are not ours to handle.
  if (ev.selection != xdnd_selection_ || !drag_.converting) return;
  std::string list;
  if (ev.property != None) {
    Atom type;
    int format;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, s.xw, ev.property, 0, 0x1FFFFFFF, True, AnyPropertyType, &type, &format, &n,
                           &after, &data) == Success && data && format == 8)
      list.assign(reinterpret_cast<char*>(data), n);
    if (data) XFree(data);
  }
  char host[256] = {};
  // The last byte stays zero, so even a truncated name is terminated.
  gethostname(host, sizeof host - 1);
  BackendEvent e;
  e.kind = BackendEvent::Kind::files_dropped;
  e.window = drag_.window;
  e.pt = drag_.pt;
  e.files = x11_uri_list_paths(list, host);
  // emit takes its own copy, so e.files can still decide the reply below.
  if (!e.files.empty()) emit(e, 0);
  dnd_reply(xdnd_finished_, s, e.files.empty() ? 0 : 1);
  drag_ = Drag{};
}

}  // namespace plat
