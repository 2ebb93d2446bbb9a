// Dialogs from templates, bound to their objects: modal through the
// dialog loop, modeless with the application handing them their keys. A
// modeless dialog belongs to its window and goes with it; a modal one
// belongs to whoever runs it.
#include "platform/framework/internal.h"

namespace plat {

namespace {

constexpr ResponseRow kDialogRows[] = {
    OnMessage<&TDialog::WMInitDialog>(WM_INITDIALOG),
    OnMessage<&TDialog::WMNCDestroy>(WM_NCDESTROY),
    OnCommand<&TDialog::Ok>(IDOK),
    OnCommand<&TDialog::Cancel>(IDCANCEL),
    OnChild<&TDialog::Ok>(IDOK),
    OnChild<&TDialog::Cancel>(IDCANCEL),
};

Hwnd owner_of(const TWindowsObject& o) { return o.Parent ? static_cast<Hwnd>(o.Parent->HWindow) : 0; }

}  // namespace

const ResponseTable TDialog::kResponses{&TWindowsObject::kResponses, kDialogRows};

TDialog::TDialog(TWindowsObject* parent, const ResKey& resource, TModule* module)
    : TWindowsObject(parent, module), Resource(resource) {}

TDialog::~TDialog() {
  if (TApplication* app = framework_application()) app->RemoveModeless(this);
}

int TDialog::Execute() {
  if (HWindow) return -1;
  IsModal = true;
  struct Modeless {
    bool* modal;
    ~Modeless() { *modal = false; }
  } after{&IsModal};
  Creating scope(this);
  return dialog_box(fw::module_handle(*this), Resource, owner_of(*this), framework_dlg_proc, 0);
}

bool TDialog::Create() {
  if (HWindow) return true;
  Hwnd h = 0;
  {
    Creating scope(this);
    h = dialog_create(fw::module_handle(*this), Resource, owner_of(*this), framework_dlg_proc, 0);
  }
  if (!h) return false;
  if (HWindow != h || setup_failed_) {
    Detach();
    window_destroy(h);
    return false;
  }
  if (TApplication* app = framework_application()) app->AddModeless(this);
  modeless_ = true;
  return true;
}

void TDialog::SetupWindow() { TWindowsObject::SetupWindow(); }

// A set-up that failed ends a modal dialog at once with -1; Create refuses
// a modeless one.
void TDialog::WMInitDialog(TMessage& msg) {
  setup_failed_ = false;
  SetupWindow();
  msg.Result = 1;
  if (setup_failed_ && IsModal) dialog_end(HWindow, -1);
}

void TDialog::WMNCDestroy(TMessage& msg) {
  DefWndProc(msg);
  if (!modeless_) return;
  modeless_ = false;
  if (TApplication* app = framework_application()) app->RemoveModeless(this);
  if (doomed_) return;
  doomed_ = true;
  window_defer_delete([](void* p) { delete static_cast<TDialog*>(p); }, this);
}

void TDialog::CloseWindow(int result) {
  if (IsModal) {
    dialog_end(HWindow, result);
    return;
  }
  ShutDownWindow();
}

void TDialog::Ok(TMessage&) {
  if (!CanClose()) return;
  TransferData(TF_GETDATA);
  CloseWindow(IDOK);
}

void TDialog::Cancel(TMessage&) { CloseWindow(IDCANCEL); }

LResult TDialog::SendDlgItemMsg(int id, uint32_t msg, WParam wp, LParam lp) {
  return dialog_send_item_message(HWindow, id, msg, wp, lp);
}

void TDialog::WMClose(TMessage& msg) { DefWndProc(msg); }

}  // namespace plat
