// The registry of this program's DDE servers and their windows' protocol.
#include "setup/engine/dde_server.h"

#include <algorithm>
#include <cstring>

#include "platform/dde.h"

using namespace plat;

namespace {

// Connects hidden windows to server objects. The constructor creates a window and enters the
// object in a process-wide registry; the shared window procedure looks the window up there and
// passes DDE messages to handle(). An initiation makes its sender a partner, and commands and
// terminates from anyone else are ignored, so a client must initiate first. dde_post uses the same
// registry to choose between a synchronous send and a queued post.
constexpr const char* kServerClass = "DdeServer";

std::vector<DdeServer*>& dde_registry() {
  static std::vector<DdeServer*> servers;
  return servers;
}

// Messages that arrive before the constructor has registered the object, or after the destructor
// has removed it, find no server and get the default handling.
LResult dde_server_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  if (msg >= WM_DDE_FIRST && msg <= WM_DDE_LAST)
    if (DdeServer* s = dde_server_of(h)) return s->handle(msg, wp, lp);
  return window_def_proc(h, msg, wp, lp);
}

void dde_server_class() {
  WndClass info;
  if (wclass_info(kServerClass, &info)) return;
  WndClass wc;
  wc.proc = dde_server_proc;
  wc.class_name = kServerClass;
  wclass_register(wc);
}

// Service and topic names compare without case, as atoms do; atom 0 asks
// for any.
bool dde_name_matches(uint16_t atom, const std::string& name) {
  if (atom == 0) return true;
  // Adding a name that exists yields its atom and raises its count, so equal numbers mean equal
  // names; the delete gives that count back.
  uint16_t mine = atom_add(name);
  bool same = mine == atom;
  atom_delete(mine);
  return same;
}

}  // namespace

DdeServer::DdeServer(std::string application, std::string topic)
    : application_(std::move(application)), topic_(std::move(topic)) {
  dde_server_class();
  window_ = window_create(kServerClass, application_, WS_POPUP, 0, 0, 0, 0);
  dde_registry().push_back(this);
}

DdeServer::~DdeServer() {
  // Unregistered before the window goes, so a message sent during its destruction cannot reach an
  // object whose derived part is already gone.
  auto& r = dde_registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
  if (window_is(window_)) window_destroy(window_);
}

bool DdeServer::partner(Hwnd client) const {
  return std::find(clients_.begin(), clients_.end(), client) != clients_.end();
}

LResult DdeServer::handle(uint32_t msg, WParam wp, LParam lp) {
  Hwnd client = wp;
  switch (msg) {
    case WM_DDE_INITIATE:
      if (client == window_ || !dde_name_matches(lparam_lo(lp), application_) ||
          !dde_name_matches(lparam_hi(lp), topic_))
        return 0;
      // Known before the answer: the client may terminate at once, inside it.
      if (!partner(client)) clients_.push_back(client);
      msg_send(client, WM_DDE_ACK, window_,
               make_lparam(atom_add(application_), atom_add(topic_)));
      return 0;
    case WM_DDE_EXECUTE: {
      if (!partner(client)) return 0;
      uint16_t block = lparam_hi(lp);
      const char* text = global_lock(block);
      size_t size = global_size(block);
      // The text ends at its first zero byte or, without one, at the block's size.
      bool done = text && Execute(std::string_view(text, strnlen(text, size)));
      msg_post(client, WM_DDE_ACK, window_, make_lparam(done ? DDE_FACK : 0, block));
      return 0;
    }
    case WM_DDE_TERMINATE:
      if (!partner(client)) return 0;
      // Forgotten before the reply, so a repeated terminate is ignored.
      clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end());
      msg_post(client, WM_DDE_TERMINATE, window_, 0);
      return 0;
    default:
      return 0;
  }
}

DdeServer* dde_server_of(Hwnd window) {
  if (window == 0) return nullptr;
  for (DdeServer* s : dde_registry())
    if (s->window() == window) return s;
  return nullptr;
}

bool dde_post(Hwnd to, uint32_t msg, WParam wp, LParam lp) {
  if (dde_server_of(to)) {
    msg_send(to, msg, wp, lp);
    return true;
  }
  return msg_post(to, msg, wp, lp);
}
