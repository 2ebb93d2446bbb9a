// Timers on the backend's clock. A due timer yields one WM_TIMER however late
// it is taken (they do not pile up); the next one is due an interval after.
#include <algorithm>

#include "platform/window/internal.h"

namespace plat {
namespace win {

// Keeps timers in a flat list in the shared state and works only when asked: timer_set arms an
// entry, timer_next_due gives the earliest due time, and timer_find_due turns a due entry into a
// message. Nothing fires unless timer_find_due is called. A zero filter matches every timer.
static bool matches(const Timer& t, Hwnd filter) { return filter == 0 || t.hwnd == filter; }

bool timer_find_due(Hwnd filter, Msg* out, bool remove) {
  State& s = state();
  if (s.timers.empty()) return false;
  uint32_t t = now();
  for (Timer& tm : s.timers) {
    if (!matches(tm, filter) || tm.due > t) continue;
    *out = Msg{tm.hwnd, WM_TIMER, tm.id, reinterpret_cast<LParam>(tm.proc), t, s.cursor};
    // Counted from the moment it is taken: an interval of 100, due at 1000 but taken at 1350, is
    // next due at 1450. Without remove the timer stays due.
    if (remove) tm.due = t + tm.interval;
    return true;
  }
  return false;
}

uint32_t timer_next_due(Hwnd filter) {
  uint32_t due = kWaitForever;
  for (const Timer& tm : state().timers)
    if (matches(tm, filter)) due = std::min(due, tm.due);
  return due;
}

void timers_forget_window(Hwnd h) {
  auto& v = state().timers;
  v.erase(std::remove_if(v.begin(), v.end(), [h](const Timer& t) { return t.hwnd == h; }), v.end());
}

static Timer* find(Hwnd h, uint16_t id) {
  for (Timer& t : state().timers)
    if (t.hwnd == h && t.id == id) return &t;
  return nullptr;
}

}  // namespace win

using namespace win;

uint16_t timer_set(Hwnd h, uint16_t id, uint32_t interval_ms, TimerProc proc) {
  State& s = state();
  if (h != 0 && (!get(h) || id == 0)) return 0;
  if (h == 0) {
    if (!proc) return 0;
    // Zero is the failure answer, and after the ids wrap an older windowless timer may still hold
    // one, so both are passed over.
    do {
      id = s.next_timer_id++;
    } while (id == 0 || find(0, id));
  }
  uint32_t interval = std::max<uint32_t>(interval_ms, 1);
  Timer* t = find(h, id);
  // Setting an existing pair again re-arms its entry instead of adding a second.
  if (!t) {
    s.timers.push_back(Timer{h, id, 0, 0, nullptr});
    t = &s.timers.back();
  }
  t->interval = interval;
  t->due = now() + interval;
  t->proc = proc;
  return id;
}

bool timer_kill(Hwnd h, uint16_t id) {
  auto& v = state().timers;
  for (auto it = v.begin(); it != v.end(); ++it)
    if (it->hwnd == h && it->id == id) {
      v.erase(it);
      return true;
    }
  return false;
}

uint32_t clock_ms() { return now(); }

}  // namespace plat
