// zubw without a display: the Output window's text goes to standard output
// too, and every message box and dialog is answered at once, the box's
// "caption: text" written to standard error.
#pragma once

#include <cstdint>

// Turns the mode on for the current (headless) backend.
void headless_mode_start();
// What the responder does with one modal loop: a message box takes its
// default button, a dialog Cancel, a popup menu is cancelled.
void headless_mode_answer(uint32_t dialog);
