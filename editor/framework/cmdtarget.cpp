// Command tables: the first row for an id answers it.
#include "editor/framework/framework.h"

namespace ed {

void CCmdTarget::OnCommand(uint16_t id, std::function<void()> handler) {
  commands_.push_back({id, std::move(handler)});
}

void CCmdTarget::OnUpdate(uint16_t id, std::function<void(CCmdUI&)> handler) {
  updates_.push_back({id, std::move(handler)});
}

bool CCmdTarget::HasCommand(uint16_t id) const {
  for (const CmdRow& r : commands_)
    if (r.id == id) return true;
  return false;
}

bool CCmdTarget::OnCmdMsg(uint16_t id) {
  for (const CmdRow& r : commands_) {
    if (r.id != id) continue;
    auto handler = r.handler;  // the row may go with the object
    handler();
    return true;
  }
  return false;
}

bool CCmdTarget::OnUpdateCmdUI(CCmdUI& ui) {
  for (const UpdateRow& r : updates_) {
    if (r.id != ui.id) continue;
    ui.enabled = false;
    r.handler(ui);
    return true;
  }
  if (!HasCommand(ui.id)) return false;
  ui.enabled = true;
  return true;
}

}  // namespace ed
