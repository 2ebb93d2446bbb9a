// PLACEHOLDER until the Input window's own code lands: a file window with
// zubw's menu and icon, and the console input the host reads. The
// evaluation commands, the menu states and the editor's message come with
// that code, which replaces this file.
#include "gui/input/inputwin.h"

#include "gui/output/outputwin.h"
#include "gui/shell/shell.h"

using namespace plat;

InputWindow::InputWindow(TWindowsObject* parent, const std::string& title) : TFileWindow(parent, title, "") {
  AssignMenu(kFileCommands);
}

void InputWindow::GetWindowClass(WndClass& wc) {
  TFileWindow::GetWindowClass(wc);
  wc.icon = res_load_icon(wc.module, kZubwIcon);
}

InputWindow* inputwin_create(TWindowsObject* parent, const std::string& title) {
  return new InputWindow(parent, title);
}

void ide_menus_enable(InputWindow* w) {
  if (!w || !w->HWindow) return;
  window_draw_menu_bar(w->HWindow);
}
