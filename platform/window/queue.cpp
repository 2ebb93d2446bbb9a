// The message queue: posted and input messages in one list, in arrival
// order, taken out from anywhere by window and number filters; then the
// quit message, paint messages and timers, which are made up on demand.
#include "platform/bus.h"
#include "platform/window/internal.h"

namespace plat {
namespace win {

static uint32_t node_alloc(const Msg& m, bool to_focus = false) {
  Queue& q = state().queue;
  uint32_t i;
  if (q.free_list != kNil) {
    i = q.free_list;
    q.free_list = q.pool[i].next;
  } else {
    i = static_cast<uint32_t>(q.pool.size());
    q.pool.push_back(QueueNode{});
  }
  q.pool[i].msg = m;
  q.pool[i].next = kNil;
  q.pool[i].to_focus = to_focus;
  return i;
}

static void node_free(uint32_t i) {
  Queue& q = state().queue;
  q.pool[i].next = q.free_list;
  q.free_list = i;
}

void queue_push(const Msg& m, bool to_focus) {
  Queue& q = state().queue;
  uint32_t i = node_alloc(m, to_focus);
  if (q.tail == kNil)
    q.head = i;
  else
    q.pool[q.tail].next = i;
  q.tail = i;
  ++q.length;
}

void queue_push_front(const Msg& m) {
  Queue& q = state().queue;
  uint32_t i = node_alloc(m);
  q.pool[i].next = q.head;
  q.head = i;
  if (q.tail == kNil) q.tail = i;
  ++q.length;
}

Msg* queue_tail() {
  Queue& q = state().queue;
  return q.tail == kNil ? nullptr : &q.pool[q.tail].msg;
}

static void unlink(uint32_t prev, uint32_t i) {
  Queue& q = state().queue;
  uint32_t next = q.pool[i].next;
  if (prev == kNil)
    q.head = next;
  else
    q.pool[prev].next = next;
  if (q.tail == i) q.tail = prev;
  --q.length;
  node_free(i);
}

void queue_drop_window(Hwnd h) {
  Queue& q = state().queue;
  uint32_t prev = kNil;
  for (uint32_t i = q.head; i != kNil;) {
    uint32_t next = q.pool[i].next;
    if (q.pool[i].msg.hwnd == h && !q.pool[i].to_focus)
      unlink(prev, i);
    else
      prev = i;
    i = next;
  }
}

void queue_clear() {
  Queue& q = state().queue;
  q.pool.clear();
  q.head = q.tail = q.free_list = kNil;
  q.length = 0;
}

static bool in_range(uint32_t msg, uint32_t min, uint32_t max) {
  return (min == 0 && max == 0) || (msg >= min && msg <= max);
}

static bool take_queued(Msg* out, Hwnd h, uint32_t min, uint32_t max, bool remove) {
  Queue& q = state().queue;
  uint32_t prev = kNil;
  Hwnd focus = state().focus;
  for (uint32_t i = q.head; i != kNil; prev = i, i = q.pool[i].next) {
    const Msg& m = q.pool[i].msg;
    Hwnd target = (q.pool[i].to_focus && focus) ? focus : m.hwnd;
    if ((h != 0 && target != h) || !in_range(m.message, min, max)) continue;
    *out = m;
    out->hwnd = target;
    if (remove) unlink(prev, i);
    return true;
  }
  return false;
}

static bool take_quit(Msg* out, Hwnd h, uint32_t min, uint32_t max, bool remove) {
  State& s = state();
  if (!s.quit_pending || h != 0 || !in_range(WM_QUIT, min, max)) return false;
  *out = Msg{0, WM_QUIT, static_cast<WParam>(s.quit_code), 0, now(), s.cursor};
  if (remove) s.quit_pending = false;
  return true;
}

static bool take_paint(Msg* out, Hwnd h, uint32_t min, uint32_t max) {
  State& s = state();
  if (s.dirty == 0 || !in_range(WM_PAINT, min, max)) return false;
  WindowRec* w = paint_find_dirty(h);
  if (!w) return false;
  *out = Msg{w->self, WM_PAINT, 0, 0, now(), s.cursor};
  return true;
}

static bool peek_once(Msg* out, Hwnd h, uint32_t min, uint32_t max, bool remove) {
  State& s = state();
  if (take_queued(out, h, min, max, remove)) {
    if (remove) {
      s.last = *out;
      input_taken(*out);
    }
    return true;
  }
  if (take_quit(out, h, min, max, remove) || take_paint(out, h, min, max) ||
      (in_range(WM_TIMER, min, max) && timer_find_due(h, out, remove))) {
    if (remove) s.last = *out;
    return true;
  }
  return false;
}

// How long a wait may sleep before a timer the caller takes or the caret
// needs the clock.
static uint32_t wait_timeout(Hwnd h, bool timers) {
  State& s = state();
  uint32_t t = now();
  uint32_t due = timers ? timer_next_due(h) : kWaitForever;
  if (s.caret.owner && s.caret.hide_count == 0 && s.caret.next_blink < due) due = s.caret.next_blink;
  if (due == kWaitForever) return kWaitForever;
  return due > t ? due - t : 0;
}

// Messages of ours that other programs posted to every top-level window
// reach our top-level windows, never their children.
// Reading the socket is a system call and the evaluator pulls input every
// few microseconds, so between the waits that saw it readable the socket
// is read at every kBusPullInterval-th pull only.
void queue_take_bus() {
  if (!bus_is_open()) return;
  State& s = state();
  if (!bus_take_readable() && ++s.bus_pulls % kBusPullInterval != 0) return;
  BusMessage b;
  while (bus_receive(&b)) {
    bus_note_readable();  // more may follow
    for (Hwnd t : s.tops) queue_push(Msg{t, b.message, b.wparam, static_cast<LParam>(b.lparam), now(), s.cursor});
  }
}

static bool anything_pending() {
  State& s = state();
  return s.queue.length > 0 || s.quit_pending || s.dirty > 0 || timer_next_due(0) <= now();
}

}  // namespace win

using namespace win;

bool msg_post(Hwnd h, uint32_t msg, WParam wp, LParam lp) {
  State& s = state();
  if (h == HWND_BROADCAST) {
    for (Hwnd t : s.tops) queue_push(Msg{t, msg, wp, lp, now(), s.cursor});
    // Lower numbers stay home: their parameters may point into this program.
    // What the backend was asked (a clipboard taken just before) must be
    // done at the server before another program acts on the message.
    if (msg >= WM_USER && bus_is_open()) {
      backend().sync();
      bus_send_all(BusMessage{msg, static_cast<uint16_t>(wp), static_cast<uint32_t>(lp)});
    }
    return true;
  }
  if (h != 0 && !get(h)) return false;
  queue_push(Msg{h, msg, wp, lp, now(), s.cursor});
  return true;
}

void msg_post_quit(int exit_code) {
  State& s = state();
  s.quit_pending = true;
  s.quit_code = exit_code;
}

bool msg_peek(Msg* out, Hwnd h, uint32_t min, uint32_t max, unsigned flags) {
  if (!out) return false;
  input_pull();
  caret_tick();
  return peek_once(out, h, min, max, (flags & PM_REMOVE) != 0);
}

bool msg_get(Msg* out, Hwnd h, uint32_t min, uint32_t max) {
  if (!out) return false;
  for (;;) {
    if (msg_peek(out, h, min, max, PM_REMOVE)) return out->message != WM_QUIT;
    // Nothing queued matches: only new input or a timer can change that.
    if (!backend().wait_event(wait_timeout(h, in_range(WM_TIMER, min, max))))
      throw PlatformStall("waiting for a message that can never arrive");
  }
}

bool msg_wait() {
  for (;;) {
    input_pull();
    if (anything_pending()) return true;
    if (!backend().wait_event(wait_timeout(0, true))) return false;
    caret_tick();
  }
}

uint32_t msg_time() { return state().last.time; }
Point msg_pos() { return state().last.pt; }
int msg_queue_length() { return state().queue.length; }

}  // namespace plat
