// zubw's application: the one EditApp, its start, the main loop inside
// which every evaluation runs, the pump the evaluator calls during long
// evaluations, and the close-down that quit asks for.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gui/shell/gui_host.h"
#include "platform/framework.h"

class OutputWindow;
class InputWindow;

class EditApp : public plat::TApplication {
 public:
  EditApp(const std::string& name, uint32_t instance, uint32_t prev_instance, const std::string& cmd_line,
          int cmd_show);
  ~EditApp() override;

  OutputWindow* outputWindow = nullptr;
  uint16_t loadedLibraries[10] = {};
  int16_t loadedLibraryCount = 0;

  GuiHost host;  // the interpreter's way out, into these windows

  void InitInstance() override;
  void InitMainWindow() override;
  int MessageLoop() override;
  bool ProcessAccels(plat::Msg& msg) override;
  virtual void PumpEvents();

  InputWindow* inputWindow() const;
};

// The application, nullptr outside shell_win_main.
extern EditApp* app_object;

// The program: answers the exit status; 0 at once when another instance runs.
int shell_win_main(uint32_t instance, uint32_t prev_instance, const std::string& cmd_line, int cmd_show);
EditApp* editapp_create(const std::string& name, uint32_t instance, uint32_t prev_instance,
                        const std::string& cmd_line, int cmd_show);

void shell_init_instance(EditApp* app);
void shell_init_main_window(EditApp* app);
int shell_message_loop(EditApp* app);
bool shell_process_accels(EditApp* app, plat::Msg& msg);
// One user event during an evaluation: mouse, menu, command, scroll and
// timer messages only; keys other than accelerators are dropped.
void shell_pump_events();
// Answers 1 when the main window agreed and was shut down.
int shell_close_main_window();

// The window frames of both windows on a cx x cy screen.
struct ShellGeometry {
  int input_x, input_y, input_w, input_h;
  int output_x, output_y, output_w, output_h;
};
ShellGeometry shell_geometry(int cx, int cy);

// The command line's words: runs of TAB, LF, CR and space separate them;
// no quoting; at most `limit` words.
std::vector<std::string> shell_split_args(const std::string& cmd_line, int limit);
constexpr int kShellMaxArgs = 20;

// The name of zubw's menu and accelerator table.
inline constexpr const char* kFileCommands = "FileCommands";
