// Binding objects to windows: the window's user data points to its object,
// checked against the objects alive, so a window whose user data someone
// else set, or a deleted object, is never taken for one.
#include <unordered_set>
#include <vector>

#include "platform/framework/internal.h"

namespace plat {
namespace fw {
namespace {

std::unordered_set<const void*>& live() {
  static std::unordered_set<const void*> s;
  return s;
}

std::vector<TWindowsObject*>& creating() {
  static std::vector<TWindowsObject*> s;
  return s;
}

// The first message a new window gets (WM_GETMINMAXINFO for windows that
// are not children, else WM_NCCREATE) binds it to the object being made.
bool first_message(uint32_t msg) { return msg == WM_GETMINMAXINFO || msg == WM_NCCREATE; }

}  // namespace

void registry_add(const TWindowsObject* o) { live().insert(o); }
void registry_remove(const TWindowsObject* o) { live().erase(o); }

TWindowsObject* creating_top() { return creating().empty() ? nullptr : creating().back(); }

uint32_t module_handle(const TWindowsObject& o) {
  TModule* m = o.GetModule();
  return m ? m->hInstance : 0;
}

}  // namespace fw

BoundWindow::operator Hwnd() const {
  return h_ && window_user_data(h_) == owner_ ? h_ : 0;
}

TWindowsObject* object_from_hwnd(Hwnd h) {
  void* p = window_user_data(h);
  if (!p || !fw::live().count(p)) return nullptr;
  auto* o = static_cast<TWindowsObject*>(p);
  return o->HWindow == h ? o : nullptr;
}

TWindowsObject::Creating::Creating(TWindowsObject* o) { fw::creating().push_back(o); }
TWindowsObject::Creating::~Creating() { fw::creating().pop_back(); }

void TWindowsObject::Attach(Hwnd h) {
  HWindow.h_ = h;
  window_set_user_data(h, this);
  if (window_get_proc(h) == framework_proc) return;
  DefaultProc = window_set_proc(h, framework_proc);
  subclassed_ = true;
}

void TWindowsObject::Detach() {
  Hwnd h = HWindow;
  HWindow.h_ = 0;
  if (!h) return;
  window_set_user_data(h, nullptr);
  if (subclassed_ && window_get_proc(h) == framework_proc) window_set_proc(h, DefaultProc);
}

LResult framework_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  TWindowsObject* o = object_from_hwnd(h);
  if (!o) {
    TWindowsObject* made = fw::creating_top();
    if (!made || made->HWindow.h_ || !fw::first_message(msg)) return window_def_proc(h, msg, wp, lp);
    made->Attach(h);
    o = made;
  }
  TMessage m{h, msg, wp, lp, 0};
  if (msg != WM_NCDESTROY) {
    o->Dispatch(m);
    return m.Result;
  }
  struct Release {
    TWindowsObject* o;
    ~Release() {
      if (object_from_hwnd(o->HWindow)) o->Detach();
    }
  } release{o};
  o->Dispatch(m);
  return m.Result;
}

// The dialog class sends WM_SETFONT first, then WM_INITDIALOG.
LResult framework_dlg_proc(Hwnd h, uint32_t msg, WParam, LParam) {
  if (msg != WM_SETFONT && msg != WM_INITDIALOG) return 0;
  TWindowsObject* made = fw::creating_top();
  if (!object_from_hwnd(h) && made && !made->HWindow.h_ && dynamic_cast<TDialog*>(made))
    made->Attach(h);
  return 0;
}

}  // namespace plat
