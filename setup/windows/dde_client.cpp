// The dialog's side of the conversation: its messages handed to the
// conversation, and its close paths waiting for the server first.
#include "setup/windows/dde_client.h"

#include "platform/dde.h"
#include "platform/dialogs.h"

using namespace plat;

namespace {

// Routes the dialog's DDE messages into conversation_, which calls back through the InstallUi
// methods for message boxes, focus and timers. WM_CLOSE and both cancel routes run CloseWait
// before the dialog goes.
constexpr ResponseRow kDdeClientRows[] = {
    OnMessage<&DDEClient::WMDDEAck>(WM_DDE_ACK),
    OnMessage<&DDEClient::WMDDETerminate>(WM_DDE_TERMINATE),
    OnMessage<&DDEClient::WMClose>(WM_CLOSE),
    OnCommand<&DDEClient::Cancel>(IDCANCEL),
    OnChild<&DDEClient::Cancel>(IDCANCEL),
};

}  // namespace

const ResponseTable DDEClient::kResponses{&TDialog::kResponses, kDdeClientRows};

DDEClient::DDEClient(TWindowsObject* parent, const ResKey& resource) : TDialog(parent, resource) {}

void DDEClient::WMDDEAck(TMessage& msg) { conversation_.WMDDEAck(msg.WParam, msg.LParam); }

void DDEClient::WMDDETerminate(TMessage& msg) { conversation_.WMDDETerminate(msg.WParam, msg.LParam); }

void DDEClient::WMClose(TMessage&) {
  // Has to come before CloseWindow: the server's answer is addressed to this window.
  conversation_.CloseWait();
  CloseWindow(IDCANCEL);
}

void DDEClient::Cancel(TMessage& msg) {
  conversation_.CloseWait();
  TDialog::Cancel(msg);
}

int DDEClient::message_box(const std::string& text, const std::string& caption, unsigned style) {
  // Qualified because the plain name would find this member instead of the platform's function.
  return plat::message_box(HWindow, text, caption.c_str(), style);
}

void DDEClient::focus() {
  if (Hwnd h = HWindow) window_set_focus(h);
}

void DDEClient::timer_start(uint16_t id, uint32_t ms) {
  // Without a window the request is dropped, and the caller is not told.
  if (Hwnd h = HWindow) timer_set(h, id, ms);
}

void DDEClient::timer_stop(uint16_t id) {
  if (Hwnd h = HWindow) timer_kill(h, id);
}
