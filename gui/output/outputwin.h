// The Output window: the environment's one terminal, where everything the
// interpreter prints goes.
#pragma once

#include <cstddef>
#include <string>

#include "gui/output/termwin.h"

class OutputWindow : public TTermWindow {
 public:
  using TTermWindow::TTermWindow;
  std::string GetClassName() const override { return "OutputWindow"; }
  void GetWindowClass(plat::WndClass& wc) override;  // zubw's icon
};

constexpr int kOutputRows = 200, kOutputColumns = 132;
constexpr int kZubwIcon = 2202;

OutputWindow* outputwin_create(plat::TWindowsObject* parent, const std::string& title, int rows, int columns);

// The console's writes; a null window (none yet, or gone) takes nothing.
void ide_output_puts(OutputWindow* w, const char* text);
void ide_output_write(OutputWindow* w, const char* text, size_t count);
void ide_output_putc(OutputWindow* w, int c);
