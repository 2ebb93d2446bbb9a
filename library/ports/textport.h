// Ports on a text pane. The pane's side (taking characters from it and
// putting text into it) belongs to the text panes, which hand their
// operations over when they are registered.
#pragma once

#include <string>
#include <string_view>

#include "core/hooks.h"  // TextPaneOps: interp.hooks.pane_ops
#include "core/value.h"

// A new TextPort on the pane, open with the mode nil.
Value textport_new(Value pane);

// The TextPort table and methods, for ports_init.
void textport_fill_table(Value cls);
void textport_register_methods();
