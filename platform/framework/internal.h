// Shared by the files of platform/framework: the objects alive, the one
// being created, and the procedures that bind windows to objects.
#pragma once

#include "platform/framework.h"

namespace plat {

// Every window bound to an object runs this procedure: the framework's
// classes have it as their class procedure, other windows are subclassed.
LResult framework_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp);
// The dialog procedure of the framework's dialogs: it only binds the dialog
// to its object, which then takes its messages through framework_proc.
LResult framework_dlg_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp);

namespace fw {

void registry_add(const TWindowsObject* o);
void registry_remove(const TWindowsObject* o);
// The object a Creating scope announced, nullptr when none.
TWindowsObject* creating_top();
// The instance handle of the object's module (0: the current module).
uint32_t module_handle(const TWindowsObject& o);

}  // namespace fw
}  // namespace plat
