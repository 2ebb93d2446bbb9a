// The child area: the layer's multiple-document client between the bars,
// in which each child frame is a document window with its caption. The
// client keeps the z-order, which is the activation order.
#include <algorithm>

#include "editor/framework/framework.h"
#include "platform/mdi.h"

namespace ed {
namespace {

// The window list's first command: the entries follow it.
constexpr uint16_t kFirstChildId = 0xFF00;

class MdiArea : public ChildArea {
 public:
  Hwnd Create(Hwnd frame) override {
    plat::ClientCreateStruct ccs{0, kFirstChildId};
    client_ = plat::window_create("MDICLIENT", "",
                                  plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPCHILDREN | plat::WS_HSCROLL |
                                      plat::WS_VSCROLL,
                                  0, 0, 10, 10, frame, AFX_IDW_PANE_FIRST, 0, &ccs);
    return client_;
  }
  Hwnd Window() const override { return plat::window_is(client_) ? client_ : 0; }
  bool CreateChild(CMDIChildWnd* child, const std::string& title) override {
    return child->CreateMDIChild(Window(), title, child_class());
  }
  void Activate(CMDIChildWnd* child) override {
    if (Window() && child->m_hWnd) plat::msg_send(client_, plat::WM_MDIACTIVATE, child->m_hWnd, 0);
  }
  void Remove(CMDIChildWnd*) override {}  // the client forgets a child as it goes
  CMDIChildWnd* Active() const override {
    if (!Window()) return nullptr;
    Hwnd h = plat::lparam_lo(plat::msg_send(client_, plat::WM_MDIGETACTIVE));
    return dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(h));
  }
  const std::vector<CMDIChildWnd*>& Children() const override {
    order_.clear();
    std::vector<Hwnd> z = Window() ? plat::window_children(client_) : std::vector<Hwnd>{};
    for (auto it = z.rbegin(); it != z.rend(); ++it)
      if (auto* c = dynamic_cast<CMDIChildWnd*>(CWnd::FromHandle(*it))) order_.push_back(c);
    return order_;
  }
  void Resize() override {}  // the client follows its own size
  void SetMenus(uint32_t frame_menu, uint32_t window_popup) override {
    if (!Window()) return;
    plat::msg_send(client_, plat::WM_MDISETMENU, 0,
                   plat::make_lparam(static_cast<uint16_t>(frame_menu), static_cast<uint16_t>(window_popup)));
  }
  bool IsListCommand(uint16_t id) const override { return id >= kFirstChildId && id < kFirstChildId + plat::MDI_LIST_MAX; }

 private:
  // The document windows' class shows the document type's icon when minimised.
  const char* child_class() const {
    CWinApp* app = CWinApp::Current();
    CDocTemplate* t = app ? app->DocTemplate() : nullptr;
    return wnd_class_with_icon(t ? plat::res_load_icon(plat::res_module_current(), t->resource()) : 0);
  }
  Hwnd client_ = 0;
  mutable std::vector<CMDIChildWnd*> order_;
};

}  // namespace

std::unique_ptr<ChildArea> child_area_create_mdi() { return std::make_unique<MdiArea>(); }

}  // namespace ed
