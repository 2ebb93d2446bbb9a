// The dialog builtins: choosing a file to open or a name to save under,
// the warning box, the yes/no and yes/no/cancel questions, and a one-line
// text input. Each runs modally; the platform's loop dispatches every
// message meanwhile, so Zub window events run nested in the evaluation.
#pragma once

#include "core/native.h"

// (dialogLoad pattern) and (dialogSave name): the chosen absolute path, or nil.
Value dialog_load(Value pattern);
Value dialog_save(Value name);
// (dialogOK title line ...) nil; (dialogYN ...) yes or no; (dialogYNC ...)
// yes, no or cancel. Only the title and three lines count.
Value dialog_ok(NativeSelf self);
Value dialog_yn(NativeSelf self);
Value dialog_ync(NativeSelf self);
// (dialogInput title prompt [initial]): the text entered, or nil.
Value dialog_input(NativeSelf self);

// Registers the six as global builtins, in their documented order.
void dialog_builtins_register();
