/*
 * Gives the terminal window its icon and funnels console text, be it a string, a counted run or
 * one byte, through ide_output_write to termwin_write, dropping it when the window is null.
 */
#include "gui/output/outputwin.h"

#include <cstring>

using namespace plat;

void OutputWindow::GetWindowClass(WndClass& wc) {
  TTermWindow::GetWindowClass(wc);
  wc.icon = res_load_icon(wc.module, kZubwIcon);
}

OutputWindow* outputwin_create(TWindowsObject* parent, const std::string& title, int rows, int columns) {
  return new OutputWindow(parent, title, rows, columns);
}

void ide_output_puts(OutputWindow* w, const char* text) { ide_output_write(w, text, std::strlen(text)); }

void ide_output_write(OutputWindow* w, const char* text, size_t count) {
  if (w) termwin_write(w, text, count);
}

void ide_output_putc(OutputWindow* w, int c) {
  char b = static_cast<char>(c);
  ide_output_write(w, &b, 1);
}
