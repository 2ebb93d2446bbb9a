// The test hook on the drawing calls whose arguments pixels cannot show.
#include "platform/gdi/gdi_internal.h"

namespace plat {
namespace gdi {

GdiTrace trace_record(GdiTraceKind kind, uint32_t dc, const Dc& d) {
  GdiTrace t;
  t.kind = kind;
  t.dc = dc;
  t.text_color = d.text_color;
  t.bk_color = d.bk_color;
  t.bk_mode = d.bk_mode;
  return t;
}

}  // namespace gdi

void gdi_set_trace(std::function<void(const GdiTrace&)> hook) { gdi::trace_hook = std::move(hook); }

}  // namespace plat
