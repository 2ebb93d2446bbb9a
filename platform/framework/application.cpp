// The application: its start, its message loop, and the hooks that take a
// message before it is dispatched (modeless dialogs, accelerators).
#include <algorithm>

#include "platform/framework/internal.h"

namespace plat {

namespace {
TApplication* g_application = nullptr;
}  // namespace

TApplication* framework_application() { return g_application; }

TApplication::TApplication(const std::string& name, uint32_t instance, uint32_t prev_instance,
                           const std::string& cmd_line, int cmd_show)
    : TModule(name, instance), hPrevInstance(prev_instance), lpCmdLine(cmd_line), nCmdShow(cmd_show) {
  g_application = this;
}

TApplication::~TApplication() {
  // MainWindow is cleared before the delete, so handlers that run during it find no main window. A
  // doomed_ object already has its deletion queued and must not be deleted twice.
  TWindowsObject* main = MainWindow;
  MainWindow = nullptr;
  if (main && !main->doomed_) delete main;
  // A later application may have taken the slot, so it is cleared only if it still names this one.
  if (g_application == this) g_application = nullptr;
}

void TApplication::Run() {
  if (!hPrevInstance) InitApplication();
  if (Status == 0) InitInstance();
  if (Status == 0) Status = MessageLoop();
}

void TApplication::InitInstance() {
  InitMainWindow();
  // MakeWindow deletes the object on failure, so storing its answer keeps MainWindow from
  // dangling.
  MainWindow = MakeWindow(MainWindow);
  if (MainWindow)
    MainWindow->Show(nCmdShow);
  else
    Status = kNoMainWindow;
}

void TApplication::InitMainWindow() { MainWindow = new TWindow(nullptr, Name); }

int TApplication::MessageLoop() {
  for (;;) {
    Msg m;
    if (!msg_peek(&m)) {
      // Runs once each time the queue is found empty, before msg_get fetches the next message, not
      // continuously.
      IdleAction();
      if (!msg_get(&m)) return static_cast<int>(m.wparam);
    } else if (m.message == WM_QUIT) {
      return static_cast<int>(m.wparam);
    }
    // A message taken by a hook must not be translated or dispatched as well.
    if (ProcessAppMsg(m)) continue;
    msg_translate(m);
    msg_dispatch(m);
  }
}

bool TApplication::ProcessAppMsg(Msg& msg) {
  return ProcessDlgMsg(msg) || ProcessMDIAccels(msg) || ProcessAccels(msg);
}

bool TApplication::ProcessDlgMsg(Msg& msg) {
  // Iterates over a copy, since handlers run by dialog_is_message can add or remove dialogs and
  // invalidate modeless_'s iterators.
  std::vector<TDialog*> dialogs = modeless_;
  for (TDialog* d : dialogs)
    if (Hwnd h = d->HWindow; h && dialog_is_message(h, msg)) return true;
  return false;
}

bool TApplication::ProcessMDIAccels(Msg&) { return false; }

bool TApplication::ProcessAccels(Msg& msg) {
  Hwnd h = MainWindow ? static_cast<Hwnd>(MainWindow->HWindow) : 0;
  return HAccTable && h && accel_translate(h, HAccTable, msg);
}

bool TApplication::CanClose() { return !MainWindow || MainWindow->CanClose(); }

void TApplication::AddModeless(TDialog* dialog) {
  if (std::find(modeless_.begin(), modeless_.end(), dialog) == modeless_.end())
    modeless_.push_back(dialog);
}

void TApplication::RemoveModeless(TDialog* dialog) {
  // Removing an absent dialog does nothing, so WMNCDestroy and the later ~TDialog can both call
  // this.
  modeless_.erase(std::remove(modeless_.begin(), modeless_.end(), dialog), modeless_.end());
}

}  // namespace plat
