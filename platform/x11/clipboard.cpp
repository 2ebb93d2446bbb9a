// The clipboard as the CLIPBOARD selection. Our own programs exchange the
// exact code-page bytes through a private target; others get and give
// UTF-8 or Latin-1 with LF line ends. Big texts go in pieces (INCR). Asking
// another program waits for its answer with a time limit and leaves every
// other event queued, so nothing runs meanwhile.
#include <poll.h>

#include <X11/Xatom.h>

#include <algorithm>
#include <cstring>

#include "platform/ansi.h"
#include "platform/x11/x11_backend.h"

namespace plat {

// The longest an owner may take to answer, or to hand over the next piece.
constexpr uint32_t kClipboardTimeoutMs = 2000;

namespace {

std::string clip_lf(const std::string& crlf) {
  std::string out;
  out.reserve(crlf.size());
  for (size_t i = 0; i < crlf.size(); ++i)
    if (!(crlf[i] == '\r' && i + 1 < crlf.size() && crlf[i + 1] == '\n')) out += crlf[i];
  return out;
}

std::string clip_crlf(const std::string& lf) {
  std::string out;
  out.reserve(lf.size() + lf.size() / 16);
  for (size_t i = 0; i < lf.size(); ++i) {
    if (lf[i] == '\n' && (i == 0 || lf[i - 1] != '\r')) out += '\r';
    out += lf[i];
  }
  return out;
}

// Latin-1 lacks what the code page puts at 0x80..0x9F.
bool clip_has_high_controls(const std::string& ansi) {
  return std::any_of(ansi.begin(), ansi.end(), [](char c) {
    auto b = static_cast<unsigned char>(c);
    return b >= 0x80 && b < 0xA0;
  });
}

std::string clip_to_latin1(const std::string& ansi) {
  std::string out = ansi;
  for (char& c : out)
    if (static_cast<unsigned char>(c) >= 0x80 && static_cast<unsigned char>(c) < 0xA0) c = '?';
  return out;
}

std::string clip_from_latin1(const std::string& latin1) {
  std::string out = latin1;
  for (char& c : out) {
    int b = ansi_from_code_point(static_cast<unsigned char>(c));
    c = b < 0 ? '?' : static_cast<char>(b);
  }
  return out;
}

struct PropertyWanted {
  ::Window window;
  Atom atom;
  int state;
};

int clip_is_property(Display*, XEvent* ev, XPointer arg) {
  auto* w = reinterpret_cast<PropertyWanted*>(arg);
  return ev->type == PropertyNotify && ev->xproperty.window == w->window && ev->xproperty.atom == w->atom &&
         ev->xproperty.state == w->state;
}

int clip_is_notify(Display*, XEvent* ev, XPointer arg) {
  auto* w = reinterpret_cast<PropertyWanted*>(arg);
  return ev->type == SelectionNotify && ev->xselection.requestor == w->window && ev->xselection.selection == w->atom;
}

}  // namespace

void X11Backend::clip_init() {
  clipboard_atom_ = XInternAtom(dpy_, "CLIPBOARD", False);
  targets_ = XInternAtom(dpy_, "TARGETS", False);
  incr_ = XInternAtom(dpy_, "INCR", False);
  text_atom_ = XInternAtom(dpy_, "TEXT", False);
  private_target_ = XInternAtom(dpy_, "_VELMORA_CF_TEXT", False);
  clip_property_ = XInternAtom(dpy_, "_VELMORA_CLIPBOARD", False);
  clip_stamp_ = XInternAtom(dpy_, "_VELMORA_TIMESTAMP", False);
  clipboard_manager_ = XInternAtom(dpy_, "CLIPBOARD_MANAGER", False);
  save_targets_ = XInternAtom(dpy_, "SAVE_TARGETS", False);
  clip_window_ = XCreateSimpleWindow(dpy_, DefaultRootWindow(dpy_), -10, -10, 1, 1, 0, 0, 0);
  XSelectInput(dpy_, clip_window_, PropertyChangeMask);
}

// Waits for one event that `match` accepts; the others stay queued.
bool X11Backend::clip_wait(XEvent* out, int (*match)(Display*, XEvent*, XPointer), XPointer arg, uint32_t ms) {
  uint32_t start = now_ms();
  for (;;) {
    if (!alive()) return false;
    if (XCheckIfEvent(dpy_, out, match, arg)) return true;
    uint32_t spent = now_ms() - start;
    if (spent >= ms) return false;
    XFlush(dpy_);
    pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(ms - spent)) < 0) return false;
    if (p.revents & POLLIN) XEventsQueued(dpy_, QueuedAfterReading);
  }
}

// A timestamp of the server's: what taking the selection needs.
unsigned long X11Backend::clip_server_time() {
  XChangeProperty(dpy_, clip_window_, clip_stamp_, XA_ATOM, 32, PropModeAppend, nullptr, 0);
  PropertyWanted w{clip_window_, clip_stamp_, PropertyNewValue};
  XEvent ev;
  return clip_wait(&ev, clip_is_property, reinterpret_cast<XPointer>(&w), kClipboardTimeoutMs) ? ev.xproperty.time
                                                                                                : CurrentTime;
}

void X11Backend::clipboard_set(std::optional<std::string> cf_text) {
  if (cf_text) {
    size_t nul = cf_text->find('\0');
    if (nul != std::string::npos) cf_text->resize(nul);
  }
  clipboard_ = std::move(cf_text);
  if (!alive()) return;
  if (!clipboard_) {
    if (clip_owned_) XSetSelectionOwner(dpy_, clipboard_atom_, None, clip_time_);
    clip_owned_ = false;
    XFlush(dpy_);
    return;
  }
  clip_time_ = clip_server_time();
  XSetSelectionOwner(dpy_, clipboard_atom_, clip_window_, clip_time_);
  clip_owned_ = XGetSelectionOwner(dpy_, clipboard_atom_) == clip_window_;
}

bool X11Backend::clipboard_has_text() {
  if (clip_owned_) return clipboard_.has_value();
  return alive() && XGetSelectionOwner(dpy_, clipboard_atom_) != None;
}

// Asks the owner for one target: 1 with the bytes, 0 when it has no such
// target, -1 when it did not answer in time or the transfer went wrong.
int X11Backend::clip_convert(Atom target, std::string* out) {
  XDeleteProperty(dpy_, clip_window_, clip_property_);
  XConvertSelection(dpy_, clipboard_atom_, target, clip_property_, clip_window_, CurrentTime);
  PropertyWanted notify{clip_window_, clipboard_atom_, 0};
  XEvent ev;
  if (!clip_wait(&ev, clip_is_notify, reinterpret_cast<XPointer>(&notify), kClipboardTimeoutMs)) return -1;
  if (ev.xselection.property == None) return 0;
  // The owner's writing of the property was announced before its answer.
  PropertyWanted written{clip_window_, clip_property_, PropertyNewValue};
  while (XCheckIfEvent(dpy_, &ev, clip_is_property, reinterpret_cast<XPointer>(&written))) {
  }
  bool incr = false;
  out->clear();
  for (;;) {
    Atom type = None;
    int format = 0;
    unsigned long n = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(dpy_, clip_window_, clip_property_, 0, 0x1FFFFFFF, True, AnyPropertyType, &type,
                           &format, &n, &after, &data) != Success)
      return -1;
    bool ok = type == incr_ ? !incr && format == 32 : type != None && format == 8 && after == 0;
    if (ok && type != incr_ && data) out->append(reinterpret_cast<char*>(data), n);
    if (data) XFree(data);
    if (!ok) return -1;  // not text, or a piece in a shape we cannot trust
    if (type == incr_) {
      incr = true;  // deleting the property asked for the first piece
    } else if (!incr || n == 0) {
      return 1;
    }
    PropertyWanted piece{clip_window_, clip_property_, PropertyNewValue};
    if (!clip_wait(&ev, clip_is_property, reinterpret_cast<XPointer>(&piece), kClipboardTimeoutMs)) return -1;
  }
}

std::optional<std::string> X11Backend::clipboard_get() {
  auto cf = [](std::string s) { return std::optional<std::string>(s + '\0'); };
  if (clip_owned_) return clipboard_ ? cf(*clipboard_) : std::nullopt;
  if (!alive() || XGetSelectionOwner(dpy_, clipboard_atom_) == None) return std::nullopt;
  std::string bytes;
  for (Atom target : {private_target_, utf8_string_, Atom{XA_STRING}}) {
    int r = clip_convert(target, &bytes);
    if (r < 0) return std::nullopt;
    if (r == 0) continue;
    if (target == private_target_) return cf(bytes);
    return cf(clip_crlf(target == utf8_string_ ? ansi_from_utf8(bytes) : clip_from_latin1(bytes)));
  }
  return std::nullopt;
}

bool X11Backend::clip_encode(Atom target, std::string* data, Atom* type) const {
  const std::string& text = *clipboard_;
  if (target == private_target_) {
    *data = text;
    *type = private_target_;
    return true;
  }
  bool utf8 = target == utf8_string_ || (target == text_atom_ && clip_has_high_controls(text));
  if (!utf8 && target != XA_STRING && target != text_atom_) return false;
  *data = utf8 ? ansi_to_utf8(clip_lf(text)) : clip_to_latin1(clip_lf(text));
  *type = utf8 ? utf8_string_ : XA_STRING;
  return true;
}

void X11Backend::clip_answer(const XSelectionRequestEvent& r) {
  XSelectionEvent reply{};
  reply.type = SelectionNotify;
  reply.display = dpy_;
  reply.requestor = r.requestor;
  reply.selection = r.selection;
  reply.target = r.target;
  reply.time = r.time;
  reply.property = None;
  Atom property = r.property == None ? r.target : r.property;  // a client of old
  bool current = r.time == CurrentTime || clip_time_ == CurrentTime || r.time >= clip_time_;
  if (r.selection == clipboard_atom_ && clip_owned_ && clipboard_ && current) {
    std::string data;
    Atom type;
    if (r.target == targets_) {
      Atom list[] = {targets_, private_target_, utf8_string_, XA_STRING, text_atom_};
      XChangeProperty(dpy_, r.requestor, property, XA_ATOM, 32, PropModeReplace,
                      reinterpret_cast<unsigned char*>(list), 5);
      reply.property = property;
    } else if (clip_encode(r.target, &data, &type)) {
      size_t limit = static_cast<size_t>(XMaxRequestSize(dpy_)) * 4 - 1024;
      if (data.size() > limit) {
        long size = static_cast<long>(data.size());
        XSelectInput(dpy_, r.requestor, PropertyChangeMask);
        XChangeProperty(dpy_, r.requestor, property, incr_, 32, PropModeReplace,
                        reinterpret_cast<unsigned char*>(&size), 1);
        transfers_.push_back(Transfer{r.requestor, property, type, std::move(data), 0, false, now_ms()});
      } else {
        XChangeProperty(dpy_, r.requestor, property, type, 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(data.data()), static_cast<int>(data.size()));
      }
      reply.property = property;
    }
  }
  XSendEvent(dpy_, r.requestor, False, NoEventMask, reinterpret_cast<XEvent*>(&reply));
  XFlush(dpy_);
}

// The requestor took a piece (deleted the property): the next one, and
// after the last an empty one.
void X11Backend::clip_next_piece(Transfer& t) {
  size_t limit = static_cast<size_t>(XMaxRequestSize(dpy_)) * 4 - 1024;
  size_t n = std::min(limit, t.data.size() - t.offset);
  XChangeProperty(dpy_, t.requestor, t.property, t.type, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(t.data.data() + t.offset), static_cast<int>(n));
  t.offset += n;
  t.ended = n == 0;
  t.last = now_ms();
  XFlush(dpy_);
}

// A requestor that stopped taking pieces is given up on.
void X11Backend::clip_expire() {
  uint32_t t = now_ms();
  for (auto it = transfers_.begin(); it != transfers_.end();) {
    if (it->ended || t - it->last > kClipboardTimeoutMs) {
      if (alive()) XSelectInput(dpy_, it->requestor, NoEventMask);
      it = transfers_.erase(it);
    } else {
      ++it;
    }
  }
}

bool X11Backend::clip_on_event(XEvent& ev) {
  switch (ev.type) {
    case SelectionRequest:
      if (ev.xselectionrequest.owner != clip_window_) return false;
      clip_answer(ev.xselectionrequest);
      return true;
    case SelectionClear:
      if (ev.xselectionclear.window != clip_window_ || ev.xselectionclear.selection != clipboard_atom_) return false;
      // Late news of our own letting go, from before we took it again.
      if (XGetSelectionOwner(dpy_, clipboard_atom_) == clip_window_) return true;
      clip_owned_ = false;  // another program took it: ask it from now on
      clipboard_.reset();
      return true;
    case PropertyNotify:
      if (ev.xproperty.state != PropertyDelete) return ev.xproperty.window == clip_window_;
      for (Transfer& t : transfers_)
        if (t.requestor == ev.xproperty.window && t.property == ev.xproperty.atom && !t.ended) {
          clip_next_piece(t);
          return true;
        }
      return ev.xproperty.window == clip_window_;
    default:
      return false;
  }
}

// A program that ends while it owns the clipboard hands the text to the
// clipboard manager, if one runs, so the text outlives it.
void X11Backend::clip_hand_over() {
  if (!clip_owned_ || !clipboard_ || XGetSelectionOwner(dpy_, clipboard_manager_) == None) return;
  XConvertSelection(dpy_, clipboard_manager_, save_targets_, None, clip_window_, clip_time_);
  XFlush(dpy_);
  uint32_t start = now_ms();
  while (alive() && now_ms() - start < kClipboardTimeoutMs) {
    XEvent ev;
    if (!XPending(dpy_)) {
      pollfd p{ConnectionNumber(dpy_), POLLIN, 0};
      poll(&p, 1, 50);
      continue;
    }
    XNextEvent(dpy_, &ev);
    if (ev.type == SelectionNotify && ev.xselection.selection == clipboard_manager_) return;
    clip_on_event(ev);
  }
}

}  // namespace plat
