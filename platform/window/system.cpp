// The module's one state object, start-up and reset.
#include "platform/clipboard.h"
#include "platform/controls.h"
#include "platform/gdi.h"
#include "platform/headless.h"
#include "platform/mdi/internal.h"
#include "platform/menus/menus.h"
#include "platform/window/internal.h"

namespace plat {
namespace win {

Backend& backend_create_default() {
  State& s = state();
  if (!s.backend) s.backend = headless_backend_create();
  return *s.backend;
}

uint32_t now() { return backend().now_ms(); }

// Drops every window without sending anything: the procedures of a previous
// run may no longer be safe to call.
static void forget_all_windows() {
  State& s = state();
  std::vector<Hwnd> all;
  s.windows.each([&](uint32_t h, WindowRec&) { all.push_back(h); });
  for (Hwnd h : all) {
    std::unique_ptr<WindowRec> w = s.windows.take(h);
    if (w->fb && s.backend) s.backend->surface_destroy(h);
  }
  for (auto& r : s.dc_records) gdi_dc_delete(r.dc);
  s.dc_records.clear();
}

}  // namespace win

using namespace win;

void window_system_reset() {
  State& s = state();
  forget_all_windows();
  s.graveyard.clear();
  for (auto& d : s.deferred) d.destroy(d.obj);
  s.deferred.clear();
  s.classes.clear();
  s.next_atom = 0xC000;
  s.tops.clear();
  s.cascade = 0;
  queue_clear();
  s.quit_pending = false;
  s.quit_code = 0;
  s.dirty = 0;
  s.timers.clear();
  s.next_timer_id = 1;
  s.last = Msg{};
  s.trace = nullptr;
  s.depth = 0;
  s.focus = s.active = s.capture = s.implicit_capture = 0;
  if (s.pointer_grabbed && s.backend) s.backend->set_pointer_grab(false);
  s.pointer_grabbed = false;
  s.keys.fill(0);
  s.async_keys.fill(0);
  s.cursor = Point{};
  s.cursor_handle = 0;
  s.cursor_shown_id = 0;
  s.dblclk_ms = 500;
  s.bus_pulls = 0;
  s.menu_key_tap = false;
  s.last_click = {};
  s.caret = Caret{};
  menus_reset();
  accels_reset();
  drops_reset();
  clipboard_reset();
  controls_register();  // the system's own classes outlive nothing but come back at once
  menus::register_class();
  mdi::register_class();
}

void window_system_init(std::unique_ptr<Backend> b) {
  window_system_reset();
  State& s = state();
  s.backend = b ? std::move(b) : headless_backend_create();
}

Backend& window_backend() { return backend(); }

int window_live_count() { return state().windows.live(); }

}  // namespace plat
