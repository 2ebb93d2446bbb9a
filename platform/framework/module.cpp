// Modules: making an object's window, and running a dialog the module then
// deletes, so a caller never has to clean up after a failure.
#include <memory>

#include "platform/framework/internal.h"

namespace plat {

TModule::TModule(const std::string& name, uint32_t instance) : Name(name), hInstance(instance) {}

TWindowsObject* TModule::MakeWindow(TWindowsObject* object) {
  if (!object) return nullptr;
  std::unique_ptr<TWindowsObject> owned(object);
  object->making_ = true;
  bool made = object->Create();
  object->making_ = false;
  if (!made || object->doomed_) return nullptr;
  return owned.release();
}

int TModule::ExecDialog(TDialog* dialog) {
  if (!dialog) return -1;
  std::unique_ptr<TDialog> owned(dialog);
  return dialog->Execute();
}

}  // namespace plat
