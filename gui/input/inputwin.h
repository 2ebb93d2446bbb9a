// The Input window: zubw's main window, the user's console, with the
// environment's menus and commands. What the shell and the host need of it.
#pragma once

#include <string>

#include "core/console.h"
#include "platform/framework_edit.h"

class OutputWindow;

class InputWindow : public plat::TFileWindow {
 public:
  InputWindow(plat::TWindowsObject* parent, const std::string& title);
  std::string GetClassName() const override { return "InputWindow"; }
  void GetWindowClass(plat::WndClass& wc) override;  // zubw's icon

  OutputWindow* outputWindow = nullptr;  // given by the shell
  ConsoleInput input;  // what the input console reads during an evaluation
};

// The window object, titled, with the "FileCommands" menu; its window is
// made by the framework.
InputWindow* inputwin_create(plat::TWindowsObject* parent, const std::string& title);

// The menus and commands back after an evaluation or an abort; nothing
// before the window exists.
void ide_menus_enable(InputWindow* w);
