// The application object and its start: both windows placed on the screen,
// the interpreter started with the command line, then the main loop.
#include "gui/shell/shell.h"

#include <memory>

#include "core/errors.h"
#include "core/state.h"
#include "gui/gui_boot.h"
#include "gui/input/inputwin.h"
#include "gui/output/outputwin.h"
#include "gui/windows/window.h"
#include "library/library.h"
#include "platform/process.h"

using namespace plat;

EditApp* app_object = nullptr;

EditApp::EditApp(const std::string& name, uint32_t instance, uint32_t prev_instance, const std::string& cmd_line,
                 int cmd_show)
    : TApplication(name, instance, prev_instance, cmd_line, cmd_show) {}

// The Output window and the Zub windows have no parent, so the application
// owns them.
EditApp::~EditApp() {
  if (app_object == this) windows_release_all();  // the Zub windows still open
  if (HAccTable) accel_destroy(HAccTable);
  delete outputWindow;
  outputWindow = nullptr;
  if (app_object == this) app_object = nullptr;
}

InputWindow* EditApp::inputWindow() const { return dynamic_cast<InputWindow*>(MainWindow); }

void EditApp::InitInstance() { shell_init_instance(this); }
void EditApp::InitMainWindow() { shell_init_main_window(this); }
int EditApp::MessageLoop() { return shell_message_loop(this); }
bool EditApp::ProcessAccels(Msg& msg) { return shell_process_accels(this, msg); }
void EditApp::PumpEvents() { shell_pump_events(); }

EditApp* editapp_create(const std::string& name, uint32_t instance, uint32_t prev_instance,
                        const std::string& cmd_line, int cmd_show) {
  return new EditApp(name, instance, prev_instance, cmd_line, cmd_show);
}

int shell_win_main(uint32_t instance, uint32_t prev_instance, const std::string& cmd_line, int cmd_show) {
  if (prev_instance) return 0;  // another zubw runs: show nothing
  std::unique_ptr<EditApp> app(editapp_create("EditApp", instance, prev_instance, cmd_line, cmd_show));
  app_object = app.get();
  app->Run();
  return app->Status;
}

void shell_init_instance(EditApp* app) {
  app->TApplication::InitInstance();
  app->HAccTable = accel_load(app->hInstance, kFileCommands);
}

ShellGeometry shell_geometry(int cx, int cy) {
  ShellGeometry g;
  g.input_x = static_cast<int>(0.15 * cx);
  g.input_y = static_cast<int>(0.05 * cy);
  g.input_h = static_cast<int>(0.5 * cy);
  g.input_w = static_cast<int>(0.6 * cx);
  g.output_x = g.input_x;
  g.output_w = g.input_w;
  g.output_y = static_cast<int>((g.input_y + g.input_h - 1) + 0.05 * cy);
  g.output_h = static_cast<int>(0.3 * cy);
  return g;
}

// The interpreter starts before the Input window is on screen: its output
// goes to the Output window, made first.
void shell_init_main_window(EditApp* app) {
  for (uint16_t& l : app->loadedLibraries) l = 0;
  app->loadedLibraryCount = 0;
  InputWindow* input = inputwin_create(nullptr, "Input");
  app->MainWindow = input;
  ShellGeometry g = shell_geometry(system_metric(SM_CXSCREEN), system_metric(SM_CYSCREEN));
  input->Attr.X = g.input_x;
  input->Attr.Y = g.input_y;
  input->Attr.H = g.input_h;
  input->Attr.W = g.input_w;
  OutputWindow* output = outputwin_create(nullptr, "Output", kOutputRows, kOutputColumns);
  output->Attr.X = g.output_x;
  output->Attr.W = g.output_w;
  output->Attr.Y = g.output_y;
  output->Attr.H = g.output_h;
  output->closeAllowed = 0;
  app->outputWindow = output;
  input->outputWindow = output;
  if (app->MakeWindow(output))
    output->Show(app->nCmdShow);
  else
    app->outputWindow = input->outputWindow = nullptr;  // MakeWindow deleted it
  std::vector<std::string> args = shell_split_args(app->lpCmdLine, kShellMaxArgs);
  std::vector<const char*> words{"zubw"};  // never read: the options start at the second word
  for (const std::string& a : args) words.push_back(a.c_str());
  gui_boot_register();
  int status = zub_start(app->host, static_cast<int>(words.size()), words.data());
  if (status >= 0) throw ProgramExit{status};  // quit during the start-up
}

namespace {

// Nothing can ever arrive: the loop ends as on a quit message.
bool shell_wait() {
  try {
    return msg_wait();
  } catch (const PlatformStall&) {
    return false;
  }
}

}  // namespace

// Everything a message leads to runs under the top-level catch point, the
// accelerators included, since their commands evaluate too.
int shell_message_loop(EditApp* app) {
  for (;;) {
    Msg m;
    if (!msg_peek(&m)) {
      app->IdleAction();
      process_reap();  // help viewers that have ended
      if (!shell_wait()) return 0;
      continue;
    }
    if (m.message == WM_QUIT) return static_cast<int>(m.wparam);
    toplevel_catch([&] {
      if (app->ProcessAppMsg(m)) return;
      msg_translate(m);
      msg_dispatch(m);
    });
  }
}

bool shell_process_accels(EditApp* app, Msg& msg) {
  Hwnd active = window_get_active();
  return app->HAccTable && active && accel_translate(active, app->HAccTable, msg);
}

// Accelerators go to the top-level window, so Ctrl+G reaches the abort
// while the edit control has the focus.
void shell_pump_events() {
  if (interp.in_event_callback) return;
  Msg m;
  if (!msg_peek(&m, 0, 0x00A0, 0x0209, PM_REMOVE)) return;
  uint32_t table = app_object ? app_object->HAccTable : 0;
  Hwnd top = window_top_level(m.hwnd);
  if (table && top && accel_translate(top, table, m)) return;
  if (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST) return;
  msg_translate(m);
  msg_dispatch(m);
}

// Before the Input window exists (quit in the initialisation file) there
// is nothing to ask.
int shell_close_main_window() {
  EditApp* app = app_object;
  if (!app || !app->MainWindow || !app->MainWindow->HWindow) return 1;
  if (!app->CanClose()) return 0;
  app->MainWindow->ShutDownWindow();
  return 1;
}

std::vector<std::string> shell_split_args(const std::string& cmd_line, int limit) {
  auto separator = [](char c) { return c == '\t' || c == '\n' || c == '\r' || c == ' '; };
  std::vector<std::string> words;
  size_t i = 0, n = cmd_line.size();
  while (static_cast<int>(words.size()) < limit) {
    while (i < n && separator(cmd_line[i])) ++i;
    if (i == n) break;
    size_t start = i;
    while (i < n && !separator(cmd_line[i])) ++i;
    words.push_back(cmd_line.substr(start, i - start));
  }
  return words;
}
