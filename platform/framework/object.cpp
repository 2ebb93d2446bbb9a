// What every window object does: its place among its parent's children,
// making its children's windows, showing, captions, closing and the
// deletion that follows, and the transfer of control data.
#include <algorithm>
#include <cstdint>

#include "platform/framework/internal.h"

namespace plat {

TWindowsObject::TWindowsObject(TWindowsObject* parent, TModule* module)
    : Parent(parent), module_(module) {
  if (parent) parent->children_.push_back(this);
  fw::registry_add(this);
}

// No message reaches the object once its destruction starts: it lets go of
// its window first, then the children go, then the window. Dialogs among
// the children belong to whoever runs them (or to their window), so they
// are only let go of.
TWindowsObject::~TWindowsObject() {
  Hwnd h = HWindow;
  Detach();
  std::vector<TWindowsObject*> kids;
  kids.swap(children_);
  for (TWindowsObject* kid : kids) {
    kid->Parent = nullptr;
    if (!kid->doomed_ && !dynamic_cast<TDialog*>(kid)) delete kid;  // doomed: already queued
  }
  if (h) {
    try {
      window_destroy(h);
    } catch (...) {
      // A destructor does not throw; the window is gone all the same.
    }
  }
  Unlink();
  if (TApplication* app = framework_application(); app && app->MainWindow == this)
    app->MainWindow = nullptr;
  fw::registry_remove(this);
}

void TWindowsObject::Unlink() {
  if (!Parent) return;
  auto& sib = Parent->children_;
  sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
  Parent = nullptr;
}

TModule* TWindowsObject::GetModule() const {
  if (module_) return module_;
  if (Parent) return Parent->GetModule();
  return framework_application();
}

TApplication* TWindowsObject::GetApplication() const { return framework_application(); }

TWindowsObject* TWindowsObject::ChildWithId(int id) const {
  for (TWindowsObject* c : children_)
    if (Hwnd h = c->HWindow; h && window_get_id(h) == id) return c;
  return nullptr;
}

// Dialogs among the children are made when they are run, not with the parent.
bool TWindowsObject::CreateChildren() {
  std::vector<TWindowsObject*> kids = children_;
  for (TWindowsObject* kid : kids) {
    if (kid->HWindow || dynamic_cast<TDialog*>(kid)) continue;
    if (std::find(children_.begin(), children_.end(), kid) == children_.end()) continue;
    if (!kid->Create()) return false;
  }
  return true;
}

void TWindowsObject::SetupWindow() {
  if (!CreateChildren()) {
    setup_failed_ = true;
    return;
  }
  if (TransferBuffer) TransferData(TF_SETDATA);
}

bool TWindowsObject::Setup() {
  struct Undo {
    TWindowsObject* o;
    bool done = false;
    ~Undo() {
      if (done) return;
      Hwnd h = o->HWindow;
      if (!h) return;
      o->Detach();
      try {
        window_destroy(h);
      } catch (...) {
        // Already unwinding from the set-up's own error, or failing quietly.
      }
    }
  } undo{this};
  setup_failed_ = false;
  SetupWindow();
  if (setup_failed_ || !HWindow) return false;
  undo.done = true;
  return true;
}

void TWindowsObject::Show(int show_command) {
  if (Hwnd h = HWindow) window_show(h, show_command);
}

void TWindowsObject::SetCaption(const std::string& text) {
  Title = text;
  if (Hwnd h = HWindow) window_set_text(h, text);
}

void TWindowsObject::CloseWindow() {
  TApplication* app = framework_application();
  bool ok = (app && app->MainWindow == this) ? app->CanClose() : CanClose();
  if (ok) ShutDownWindow();
}

// The deletion waits for the dispatch in progress (the object's own handler
// may be the caller) and happens even when the destruction throws.
void TWindowsObject::ShutDownWindow() {
  if (doomed_) return;
  doomed_ = true;
  // Its maker is still in Create on it: MakeWindow deletes it on the way out.
  if (making_) {
    if (Hwnd h = HWindow) window_destroy(h);
    return;
  }
  struct Delete {
    TWindowsObject* o;
    ~Delete() {
      window_defer_delete([](void* p) { delete static_cast<TWindowsObject*>(p); }, o);
    }
  } later{this};
  if (Hwnd h = HWindow) window_destroy(h);
}

bool TWindowsObject::CanClose() {
  std::vector<TWindowsObject*> kids = children_;
  for (TWindowsObject* kid : kids)
    if (kid->HWindow && !kid->CanClose()) return false;
  return true;
}

void TWindowsObject::WMActivate(TMessage& msg) { DefWndProc(msg); }

void TWindowsObject::WMClose(TMessage&) { CloseWindow(); }

void TWindowsObject::WMDestroy(TMessage& msg) {
  if (TApplication* app = framework_application(); app && app->MainWindow == this)
    msg_post_quit(0);
  DefWndProc(msg);
}

size_t TWindowsObject::Transfer(void*, int) { return 0; }

void TWindowsObject::TransferData(int direction) {
  if (!TransferBuffer || direction == TF_SIZEDATA) return;
  size_t need = 0;
  for (TWindowsObject* kid : children_)
    if (kid->WantsTransfer()) need += kid->Transfer(nullptr, TF_SIZEDATA);
  if (need > TransferBufferSize) return;
  auto* p = static_cast<uint8_t*>(TransferBuffer);
  for (TWindowsObject* kid : children_)
    if (kid->WantsTransfer()) p += kid->Transfer(p, direction);
}

}  // namespace plat
