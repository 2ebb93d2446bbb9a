// The client side of the conversation with the desktop's program manager.
#include "setup/engine/dde_conversation.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/dde.h"
#include "setup/engine/dde_server.h"
#include "setup/engine/texts.h"

using namespace plat;

// Holds one DDE conversation as its client: a broadcast finds the server, commands go to it one at
// a time, and a terminate message ends it. `pending` names the message awaiting an acknowledgement
// and tells WMDDEAck how to read the answer. A posted command's memory block is kept until that
// answer, or this destructor, frees it.
DdeConversation::~DdeConversation() {
  if (pending == WM_DDE_EXECUTE && block_) global_free(block_);
}

void DdeConversation::InitiateDDE(std::string_view application, std::string_view topic) {
  pending = WM_DDE_INITIATE;
  uint16_t app = atom_add(application);
  uint16_t top = atom_add(topic);
  // Servers answer inside the broadcast, with sent acknowledgements.
  msg_send(HWND_BROADCAST, WM_DDE_INITIATE, ui_.window(), make_lparam(app, top));
  atom_delete(app);
  atom_delete(top);
  pending = 0;
  if (!server)
    ui_.message_box(setup_text(TXT_DDE_NO_SERVER), setup_text(TXT_ERROR), MB_ICONWARNING);
}

void DdeConversation::TerminateDDE() {
  Hwnd s = server;
  // Cleared before the post, so the server's own terminate in reply no longer matches in
  // WMDDETerminate and is not answered again.
  server = 0;
  if (s && window_is(s)) dde_post(s, WM_DDE_TERMINATE, ui_.window(), 0);
}

void DdeConversation::WMDDEAck(WParam wp, LParam lp) {
  if (pending == WM_DDE_INITIATE) {
    // Only the first server stays.
    if (server)
      dde_post(wp, WM_DDE_TERMINATE, ui_.window(), 0);
    else
      server = wp;
    // These atoms came with the acknowledgement; InitiateDDE deletes the two it added itself.
    atom_delete(lparam_lo(lp));
    atom_delete(lparam_hi(lp));
  } else if (pending == WM_DDE_EXECUTE) {
    global_free(lparam_hi(lp));
    block_ = 0;
    pending = 0;
    if (!(lparam_lo(lp) & DDE_FACK)) ShowFailure(DDE_REFUSED);
    ui_.focus();
  }
}

void DdeConversation::WMDDETerminate(WParam wp, LParam) {
  if (server && wp == server) TerminateDDE();
}

int DdeConversation::ExecuteDDE(std::string_view command) {
  if (!server) return DDE_NO_CONVERSATION;
  if (pending) return DDE_COMMAND_PENDING;
  // The extra byte, zeroed by GMEM_ZEROINIT, ends the string, since only the view's own characters
  // are copied: 5 characters take 6 bytes.
  uint16_t block = global_alloc(GMEM_DDESHARE | GMEM_ZEROINIT | GMEM_MOVEABLE, command.size() + 1);
  char* bytes = global_lock(block);
  if (!bytes) return DDE_NO_MEMORY;
  std::memcpy(bytes, command.data(), command.size());
  // Pending before the post: a server of this program acknowledges inside it.
  pending = WM_DDE_EXECUTE;
  block_ = block;
  if (!dde_post(server, WM_DDE_EXECUTE, ui_.window(), make_lparam(0, block))) {
    pending = 0;
    block_ = 0;
    global_free(block);
    return DDE_POST_FAILED;
  }
  return DDE_SENT;
}

// Without a conversation there is nobody to wait for.
void DdeConversation::CloseWait() {
  if (!server) return;
  TerminateDDE();
  uint32_t start = clock_ms();
  for (;;) {
    Msg m;
    if (msg_peek(&m, ui_.window(), WM_DDE_TERMINATE, WM_DDE_TERMINATE, PM_REMOVE)) return;
    // Unsigned subtraction holds across a clock wrap: from 0xFFFFFFF0 to 0x10 is 0x20.
    uint32_t elapsed = clock_ms() - start;
    if (elapsed >= kDdeCloseWaitMs) return;
    // The last wait is cut to what remains of the limit.
    msg_wait_timeout(std::min(kDdeWaitStepMs, kDdeCloseWaitMs - elapsed));
  }
}

void DdeConversation::ShowFailure(int code) {
  char caption[32];
  std::snprintf(caption, sizeof caption, "%s %010d", setup_text(TXT_ERROR), code);
  ui_.message_box(setup_text(TXT_DDE_FAILED), caption, MB_ICONWARNING);
}
