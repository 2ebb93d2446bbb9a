// The installation dialog over the engine.
#include "setup/windows/setup_dialog.h"

#include <cstdlib>

#include "platform/dialogs.h"
#include "platform/edit.h"

using namespace plat;

namespace {

// Builds dialog 100 and passes its button and timer messages to flow_, which does the installing.
// flow_ answers through field_text, set_status_text, enable_button and show_button, so it reads
// and changes the controls without handling the window itself. SetupWindow has to come first: it
// fills the directory field and starts the PROGMAN conversation. The dialog ends with 0 from
// Annuler or 1 from QUITTER, and TitleWindow::Install decides by that number whether the title
// stays.
constexpr ResponseRow kSetupRows[] = {
    OnMessage<&SetupDialog::WMTimer>(WM_TIMER),
    OnChild<&SetupDialog::InstallButton>(SETUP_INSTALL_BUTTON),
    OnChild<&SetupDialog::CancelButton>(SETUP_CANCEL_BUTTON),
    OnChild<&SetupDialog::QuitButton>(SETUP_QUIT_BUTTON),
    OnCommand<&SetupDialog::InstallButton>(SETUP_INSTALL_BUTTON),
    OnCommand<&SetupDialog::CancelButton>(SETUP_CANCEL_BUTTON),
    OnCommand<&SetupDialog::QuitButton>(SETUP_QUIT_BUTTON),
};

constexpr uint32_t kDialogStyle = 0x90840040;  // popup, visible, border, thick frame, own font
constexpr uint16_t kNoId = 0xFFFF;
constexpr uint32_t kVisible = WS_CHILD | WS_VISIBLE;
constexpr uint32_t kEditStyle = ES_LEFT | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP;

}  // namespace

DialogTemplate setup_dialog_template() {
  DialogTemplate t;
  t.style = kDialogStyle;
  t.x = 14, t.y = 55, t.cx = 201, t.cy = 90;
  t.font_face = "MS Sans Serif";
  t.font_size = 8;
  // The first STATIC text is cut after \xE9 because a hex escape takes in every hex digit that
  // follows, here the c and e of cessaires. QUITTER starts without WS_VISIBLE since it lies over
  // the other two buttons: it covers y 70 to 85 and they cover 72 to 86.
  t.items = {
      {"BUTTON", "Installer le logiciel", SETUP_INSTALL_BUTTON, kVisible | BS_DEFPUSHBUTTON | WS_TABSTOP, 17, 72, 96, 14},
      {"STATIC",
       "Les fichiers n\xE9" "cessaires et les fichiers exemple vont \xEAtre install\xE9 dans le r\xE9pertoire :",
       kNoId, kVisible | SS_CENTER | WS_GROUP, 10, 4, 181, 20},
      {"STATIC", "", SETUP_STATUS_TEXT, kVisible | SS_CENTER | WS_GROUP, 4, 44, 192, 21},
      {"BUTTON", "Annuler", SETUP_CANCEL_BUTTON, kVisible | BS_PUSHBUTTON | WS_TABSTOP, 133, 72, 50, 14},
      {"BUTTON", "QUITTER", SETUP_QUIT_BUTTON, WS_CHILD | BS_PUSHBUTTON | WS_TABSTOP, 14, 70, 174, 15},
      {"EDIT", "", SETUP_PATH_FIELD, kVisible | kEditStyle, 13, 24, 175, 12},
  };
  return t;
}

std::string setup_default_directory() {
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') return "";
  std::string dir = home;
  while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
  // HOME=/home/u// gives /home/u/velmora. The loop keeps one slash, so HOME=/ or // arrives here
  // as / and is emptied, to give /velmora and not //velmora.
  return (dir == "/" ? "" : dir) + "/velmora";
}

const ResponseTable SetupDialog::kResponses{&DDEClient::kResponses, kSetupRows};

// conversation_ belongs to a base class, so it is built before flow_ receives it and destroyed
// after flow_.
SetupDialog::SetupDialog(TWindowsObject* parent, InstallConfig config)
    : DDEClient(parent, kSetupDialog), flow_(*this, conversation_, std::move(config)) {}

void SetupDialog::SetupWindow() {
  TDialog::SetupWindow();
  SendDlgItemMsg(SETUP_PATH_FIELD, EM_LIMITTEXT, kPathLimit);
  dialog_set_item_text(HWindow, SETUP_PATH_FIELD, setup_default_directory());
  InitiateDDE("PROGMAN", "PROGMAN");
}

void SetupDialog::WMTimer(TMessage& msg) {
  if (msg.WParam != SETUP_TIMER) return DefWndProc(msg);
  flow_.WMTimer();
}

void SetupDialog::InstallButton(TMessage&) { flow_.InstallButton(); }

void SetupDialog::CancelButton(TMessage&) {
  flow_.StopChildren();
  conversation_.CloseWait();
  CloseWindow(0);
}

void SetupDialog::QuitButton(TMessage&) {
  conversation_.CloseWait();
  CloseWindow(1);
}

std::string SetupDialog::field_text() { return dialog_get_item_text(HWindow, SETUP_PATH_FIELD); }

void SetupDialog::set_status_text(const std::string& text) {
  dialog_set_item_text(HWindow, SETUP_STATUS_TEXT, text);
}

void SetupDialog::enable_button(int id, bool enable) {
  if (Hwnd b = dialog_item(HWindow, id)) window_enable(b, enable);
}

// A button shown takes the focus and Enter, since the ones it replaces
// are hidden.
void SetupDialog::show_button(int id, bool show) {
  Hwnd b = dialog_item(HWindow, id);
  if (!b) return;
  window_show(b, show ? SW_SHOW : SW_HIDE);
  if (!show) return;
  msg_send(HWindow, DM_SETDEFID, static_cast<WParam>(id), 0);
  window_set_focus(b);
}
