// Shared by the standard dialogs: the module that holds their templates.
#pragma once

#include "platform/framework.h"

namespace plat::fw {

// The module a standard dialog takes its template from: nullptr (the one
// it would use anyway) when the program's module has template `resource`,
// else the framework's own, made with its templates on first use.
TModule* standard_dialog_module(TWindowsObject* parent, TModule* module, int resource);

// Runs the dialog through the object's module (or alone when there is no
// module), deleting it afterwards; answers its result.
int exec_dialog(TWindowsObject* owner, TDialog* dialog);

}  // namespace plat::fw
