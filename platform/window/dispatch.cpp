// Delivering messages to window procedures: sending, dispatching, the trace
// hook, and the deferred freeing of windows destroyed while a delivery is
// under way (the procedure that destroyed its own window still runs on it).
#include <exception>

#include "platform/window/internal.h"

namespace plat {
namespace win {

static void flush_graveyard() {
  State& s = state();
  s.graveyard.clear();
  while (!s.deferred.empty()) {
    std::vector<Deferred> run;
    run.swap(s.deferred);
    for (auto& d : run) d.destroy(d.obj);
  }
}

DeliveryScope::DeliveryScope() : unwinding_(std::uncaught_exceptions()) { ++state().depth; }

DeliveryScope::~DeliveryScope() {
  State& s = state();
  if (--s.depth > 0) return;
  if (std::uncaught_exceptions() > unwinding_) s.capture = 0;
  flush_graveyard();
}

LResult deliver(WindowRec* w, uint32_t msg, WParam wp, LParam lp, bool sent) {
  State& s = state();
  DeliveryScope scope;
  if (s.trace) s.trace(TraceRecord{w->self, msg, wp, lp, sent, s.depth});
  return w->proc(w->self, msg, wp, lp);
}

static void dispatch_timer_proc(const Msg& m) {
  TimerProc proc = nullptr;
  for (const Timer& t : state().timers)
    if (t.hwnd == m.hwnd && t.id == m.wparam && reinterpret_cast<LParam>(t.proc) == m.lparam)
      proc = t.proc;
  if (!proc) return;
  DeliveryScope scope;
  proc(m.hwnd, WM_TIMER, m.wparam, static_cast<uint32_t>(m.time));
}

// A procedure that neither painted nor validated would get WM_PAINT again
// and again; its region is dropped instead.
static LResult dispatch_paint(WindowRec* w, const Msg& m) {
  Hwnd h = w->self;
  uint32_t serial = w->paint_serial;
  LResult r = deliver(w, m.message, m.wparam, m.lparam, false);
  WindowRec* after = get(h);
  if (after && after->paint_serial == serial) window_validate(h, nullptr);
  return r;
}

}  // namespace win

using namespace win;

LResult msg_send(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  if (h == HWND_BROADCAST) {
    std::vector<Hwnd> tops = state().tops;
    for (Hwnd t : tops)
      if (WindowRec* w = get(t)) deliver(w, msg, wp, lp, true);
    return 0;
  }
  WindowRec* w = get(h);
  return w ? deliver(w, msg, wp, lp, true) : 0;
}

LResult msg_dispatch(const Msg& m) {
  if (m.message == WM_TIMER && m.lparam != 0) {
    dispatch_timer_proc(m);
    return 0;
  }
  WindowRec* w = get(m.hwnd);
  if (!w) return 0;
  if (m.message == WM_PAINT) return dispatch_paint(w, m);
  return deliver(w, m.message, m.wparam, m.lparam, false);
}

LResult window_call_proc(WndProc proc, Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  if (!proc || !get(h)) return 0;
  DeliveryScope scope;
  return proc(h, msg, wp, lp);
}

void msg_set_trace(std::function<void(const TraceRecord&)> hook) { state().trace = std::move(hook); }

void window_defer_delete(void (*destroy)(void*), void* obj) {
  if (!destroy) return;
  if (state().depth == 0) {
    destroy(obj);
    return;
  }
  state().deferred.push_back({destroy, obj});
}

}  // namespace plat
