// The plain child area: a window between the bars in which the active
// child frame fills the whole client area and the others stay hidden.
#include <algorithm>

#include "editor/framework/framework.h"
#include "platform/gdi.h"

namespace ed {
namespace {

// A frame shown again repaints all of itself, the children it clips included.
void invalidate_tree(Hwnd h) {
  plat::window_invalidate(h, nullptr, true);
  plat::window_redraw_frame(h);
  for (Hwnd c : plat::window_children(h)) invalidate_tree(c);
}

class PlainArea : public ChildArea, public CWnd {
 public:
  Hwnd Create(Hwnd frame) override {
    CreateWnd("", plat::WS_CHILD | plat::WS_VISIBLE | plat::WS_CLIPCHILDREN, {0, 0, 10, 10}, frame,
              AFX_IDW_PANE_FIRST);
    return m_hWnd;
  }
  Hwnd Window() const override { return m_hWnd; }
  void Add(CMDIChildWnd* child) override { order_.push_back(child); }
  void Activate(CMDIChildWnd* child) override {
    CMDIChildWnd* before = Active();
    auto it = std::find(order_.begin(), order_.end(), child);
    if (it == order_.end()) return;
    order_.erase(it);
    order_.push_back(child);
    Fit(child);
    if (before && before != child) plat::window_show(before->m_hWnd, plat::SW_HIDE);
    plat::window_show(child->m_hWnd, plat::SW_SHOW);
    invalidate_tree(child->m_hWnd);
  }
  void Remove(CMDIChildWnd* child) override {
    order_.erase(std::remove(order_.begin(), order_.end(), child), order_.end());
  }
  CMDIChildWnd* Active() const override { return order_.empty() ? nullptr : order_.back(); }
  const std::vector<CMDIChildWnd*>& Children() const override { return order_; }
  void Resize() override {
    for (CMDIChildWnd* c : order_) Fit(c);
  }
  LResult WindowProc(uint32_t msg, WParam wp, LParam lp) override {
    if (msg == plat::WM_ERASEBKGND) {
      plat::gdi_fill_rect(wp, plat::window_get_client_rect(m_hWnd),
                          plat::gdi_sys_color_brush(plat::COLOR_APPWORKSPACE));
      return 1;
    }
    return CWnd::WindowProc(msg, wp, lp);
  }

 private:
  void Fit(CMDIChildWnd* c) {
    plat::Rect r = plat::window_get_client_rect(m_hWnd);
    plat::window_move(c->m_hWnd, 0, 0, r.width(), r.height(), true);
  }
  std::vector<CMDIChildWnd*> order_;
};

}  // namespace

std::unique_ptr<ChildArea> child_area_create_plain() { return std::make_unique<PlainArea>(); }

}  // namespace ed
