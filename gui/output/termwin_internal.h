// What the terminal's files share.
#pragma once

#include "gui/output/termwin.h"

// Draws cells x0..x1-1 of terminal row y where they show (nothing when
// x0 >= x1), in the paint context while painting, else in a window context.
void termwin_draw_cells(TTermWindow* w, int x0, int x1, int y);
// Answers whether the caret was shown (and is now hidden).
bool termwin_caret_hide(TTermWindow* w);
void termwin_caret_show(TTermWindow* w);
