// Ports on a text pane. The pane's side (taking characters from it and
// putting text into it) belongs to the text panes, which hand their
// operations over when they are registered.
#pragma once

#include <string>
#include <string_view>

#include "core/value.h"

struct TextPaneOps {
  int (*getc)(Value pane);  // the next character, 0xFF at the end
  void (*ungetc)(Value pane, int c);
  void (*puts)(Value pane, std::string_view text);  // at the caret
  void (*putc)(Value pane, int c);
  std::string (*get_string_all)(Value pane);        // line breaks as LF
  std::string (*get_string_selection)(Value pane);
  void (*set_content)(Value pane, Value strings);
};

void textport_set_pane_ops(const TextPaneOps& ops);

// A new TextPort on the pane, open with the mode nil.
Value textport_new(Value pane);

// The TextPort table and methods, for ports_init.
void textport_fill_table(Value cls);
void textport_register_methods();
