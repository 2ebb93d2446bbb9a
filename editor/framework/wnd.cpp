// Objects bound to windows: one table from handle to object, a class of our
// own whose procedure hands each message to the object's WindowProc, and
// subclassing for windows of other classes (the edit control).
#include <unordered_map>

#include "editor/framework/framework.h"
#include "platform/mdi.h"

namespace ed {
namespace {

// Ties window handles to C++ objects and routes messages between them. A window procedure looks
// the handle up in this table and calls Dispatch, which records the message and runs the virtual
// WindowProc; what that leaves to Default goes on to the earlier procedure. Creation binds the
// object on the window's first message, before the create call returns, and WM_NCDESTROY unbinds
// it.
std::unordered_map<Hwnd, CWnd*>& bound() {
  static std::unordered_map<Hwnd, CWnd*> table;
  return table;
}

// Set by CreateBound while the window is being made; wnd_proc takes it on the first message from
// an unbound handle and clears it, so windows made during that creation are not bound to the same
// object.
CWnd* g_creating = nullptr;
const char kClass[] = "ZubEditWnd";

void wnd_register() {
  plat::WndClass wc;
  if (plat::wclass_info(kClass, &wc)) return;
  wc.proc = wnd_proc;
  wc.class_name = kClass;
  wc.background = 0;  // the objects paint their whole area
  wc.cursor = plat::cursor_load(0, plat::IDC_ARROW);
  plat::wclass_register(wc);
}

const char kChildClass[] = "ZubEditChild";

}  // namespace

const char* wnd_class_name() { return kClass; }

// One class name serves all icons, so a new icon means registering it again. If the class cannot
// be unregistered, it stays in use with its old icon.
const char* wnd_class_with_icon(uint32_t icon) {
  plat::WndClass wc;
  if (plat::wclass_info(kChildClass, &wc)) {
    if (wc.icon == icon || !plat::wclass_unregister(kChildClass)) return kChildClass;
  }
  wc = plat::WndClass{};
  wc.proc = wnd_proc;
  wc.class_name = kChildClass;
  wc.cursor = plat::cursor_load(0, plat::IDC_ARROW);
  wc.icon = icon;
  plat::wclass_register(wc);
  return kChildClass;
}

void wnd_delete_later(CWnd* w) {
  plat::window_defer_delete([](void* p) { delete static_cast<CWnd*>(p); }, w);
}

CWnd::~CWnd() {
  if (m_hWnd) bound().erase(m_hWnd);
}

CWnd* CWnd::FromHandle(Hwnd h) {
  auto it = bound().find(h);
  return it == bound().end() ? nullptr : it->second;
}

// Messages nest, as when a handler sends another one, so the outer message is put back afterwards,
// also on an exception; otherwise a later Default would pass on the wrong one.
LResult CWnd::Dispatch(uint32_t msg, WParam wp, LParam lp) {
  Current saved = current_;
  current_ = {msg, wp, lp};
  LResult r = 0;
  try {
    r = WindowProc(msg, wp, lp);
  } catch (...) {
    current_ = saved;
    throw;
  }
  current_ = saved;
  // PostNcDestroy comes last and no member is touched after it, so an override may delete the
  // object.
  if (msg == plat::WM_NCDESTROY) {
    bound().erase(m_hWnd);
    m_hWnd = 0;
    // An object whose window failed to be made stays its creator's.
    if (created_) PostNcDestroy();
  }
  return r;
}

LResult CWnd::WindowProc(uint32_t, WParam, LParam) { return Default(); }

LResult CWnd::Default() {
  return plat::window_call_proc(old_proc_, m_hWnd, current_.msg, current_.wp, current_.lp);
}

LResult wnd_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  CWnd* w = CWnd::FromHandle(h);
  if (!w && g_creating) {
    w = g_creating;
    g_creating = nullptr;
    w->m_hWnd = h;
    bound()[h] = w;
  }
  if (!w) return plat::window_def_proc(h, msg, wp, lp);
  return w->Dispatch(msg, wp, lp);
}

LResult wnd_subclass_proc(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  CWnd* w = CWnd::FromHandle(h);
  if (!w) return plat::window_def_proc(h, msg, wp, lp);
  return w->Dispatch(msg, wp, lp);
}

bool CWnd::CreateBound(const std::function<Hwnd()>& make) {
  wnd_register();
  g_creating = this;
  Hwnd h = make();
  g_creating = nullptr;
  if (!h) {
    // A window can bind and then fail to be created; the stale handle must not stay in the table.
    if (m_hWnd) bound().erase(m_hWnd);
    m_hWnd = 0;
  }
  created_ = h != 0;
  return created_;
}

bool CWnd::CreateWnd(const std::string& title, uint32_t style, plat::Rect r, Hwnd parent,
                     uint32_t menu_or_id) {
  return CreateBound([&] {
    return plat::window_create(kClass, title, style, r.left, r.top, r.right - r.left, r.bottom - r.top, parent,
                               menu_or_id);
  });
}

bool CWnd::CreateMDIChild(Hwnd client, const std::string& title, const char* class_name) {
  plat::MdiCreateStruct mcs;
  mcs.class_name = class_name;
  mcs.title = title.c_str();
  // The call runs inside CreateBound, so mcs and the title it points to outlive the message. A
  // zero client takes the ordinary failure path.
  return CreateBound([&]() -> Hwnd {
    if (!client) return 0;
    return static_cast<Hwnd>(plat::msg_send(client, plat::WM_MDICREATE, 0, reinterpret_cast<LParam>(&mcs)));
  });
}

void CWnd::SubclassWindow(Hwnd h) {
  m_hWnd = h;
  created_ = true;
  // The object is bound before the procedure is swapped, so wnd_subclass_proc finds it from the
  // first message on.
  bound()[h] = this;
  old_proc_ = plat::window_set_proc(h, wnd_subclass_proc);
}

}  // namespace ed
