// The modal loop: while a dialog runs, the windows it stands in front of
// are disabled, and every message is taken, shown to the dialog manager and
// dispatched here. Whatever ends the loop (the dialog's end, its or its
// owner's destruction, WM_QUIT, an exception), the same steps put the
// screen back.
#include "platform/dialogs/internal.h"
#include "platform/msgfilter.h"

namespace plat {
namespace dlg {

Regain::~Regain() {
  if (!armed_) return;
  try {
    if (window_is(active_) && window_is_visible(active_)) window_set_active(active_);
    if (window_is(focus_) && window_top_level(focus_) == window_get_active()) window_set_focus(focus_);
  } catch (...) {  // the creation's own failure or exception is what counts
  }
}

Unmade::~Unmade() {
  if (!h_ || !window_is(h_)) return;
  try {
    window_destroy(h_);
  } catch (...) {  // already unwinding, or failing anyway
  }
}

}  // namespace dlg

using namespace dlg;

ModalScope::ModalScope(Hwnd dialog, Hwnd owner, bool task_modal, Hwnd restore_focus)
    : dialog_(dialog),
      owner_(window_top_level(owner)),
      focus_(0),
      active_(0),
      task_modal_(task_modal),
      exceptions_(std::uncaught_exceptions()) {
  Hwnd f = restore_focus ? restore_focus : window_get_focus();
  if (f != dialog && !window_is_child(dialog, f)) focus_ = f;
  Hwnd a = focus_ ? window_top_level(focus_) : window_get_active();
  active_ = owner_ ? owner_ : (a == dialog ? 0 : a);
  if (DialogState* st = state_of(dialog)) {
    outcome_.result = st->result;
    outcome_.ended = st->ended;
    st->loop = &outcome_;
  }
}

ModalScope::~ModalScope() {
  if (finished_) return;
  finished_ = true;
  restore();  // an exception is on its way already; its cause is what counts
}

void ModalScope::disable_others(bool task_modal) {
  std::vector<Hwnd> targets;
  if (task_modal)
    targets = window_children(0);
  else if (owner_)
    targets.push_back(owner_);
  for (Hwnd t : targets) {
    if (t == dialog_ || !window_is_enabled(t) || window_get_related(t, GW_OWNER) == dialog_) continue;
    disabled_.push_back(t);  // first, so that a throwing WM_ENABLE is undone too
    window_enable(t, false);
  }
}

bool ModalScope::done() const {
  return outcome_.ended || !window_is(dialog_) || (owner_ && !window_is(owner_));
}

// A capture held outside the dialog (a press being tracked when the dialog
// opened) would keep the mouse away from it.
static void cancel_outside_capture(Hwnd dialog) {
  Hwnd c = window_get_capture();
  if (!c || c == dialog || window_is_child(dialog, c)) return;
  msg_send(c, WM_CANCELMODE);
  window_release_capture();
}

int ModalScope::run() {
  cancel_outside_capture(dialog_);
  disable_others(task_modal_);
  if (!done() && !window_is_visible(dialog_)) show_dialog(dialog_);
  if (!done()) window_modal_begin(dialog_);
  Msg m;
  int filter_code = message_box_info(dialog_) ? MSGF_MESSAGEBOX : MSGF_DIALOGBOX;
  while (!done()) {
    if (!msg_get(&m)) {
      msg_post_quit(static_cast<int>(m.wparam));  // the loop that called us ends too
      break;
    }
    if (msg_call_filter(m, filter_code)) continue;
    if (dialog_is_message(dialog_, m)) continue;
    msg_translate(m);
    msg_dispatch(m);
  }
  int result = outcome_.ended ? outcome_.result : 0;
  finish();
  return result;
}

void ModalScope::finish() {
  if (finished_) return;
  finished_ = true;
  if (std::exception_ptr e = restore()) std::rethrow_exception(e);
}

// Every step runs even when an earlier one throws; the first exception is
// answered for the caller to rethrow.
std::exception_ptr ModalScope::restore() {
  std::exception_ptr first;
  auto step = [&first](auto&& f) {
    try {
      f();
    } catch (...) {
      if (!first) first = std::current_exception();
    }
  };
  bool unwinding = std::uncaught_exceptions() > exceptions_;
  if (DialogState* st = state_of(dialog_); st && st->loop == &outcome_) st->loop = nullptr;
  step([&] {
    Hwnd c = window_get_capture();
    if (unwinding || (c && (c == dialog_ || window_is_child(dialog_, c)))) window_release_capture();
  });
  // The owner comes back before the dialog goes, so the activation can
  // return to it.
  for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it)
    step([&] {
      if (window_is(*it)) window_enable(*it, true);
    });
  step([&] {
    if (window_is(dialog_)) window_destroy(dialog_);
  });
  step([&] {
    if (window_is(active_) && window_is_visible(active_) && window_is_enabled(active_))
      window_set_active(active_);
  });
  step([&] {
    if (window_is(focus_) && window_top_level(focus_) == window_get_active()) window_set_focus(focus_);
  });
  return first;
}

int modal_run(Hwnd dialog, Hwnd owner, bool task_modal) {
  ModalScope scope(dialog, owner, task_modal);
  return scope.run();
}

int dialog_box(uint32_t module, const ResKey& key, Hwnd owner, DlgProc proc, LParam param) {
  Regain regain;
  Hwnd dlg = dialog_create(module, key, owner, proc, param);
  if (!dlg) return -1;
  regain.disarm();
  bool system_modal = (static_cast<uint32_t>(window_get_long(dlg, GWL_STYLE)) & DS_SYSMODAL) != 0;
  ModalScope scope(dlg, owner, system_modal, regain.focus());
  return scope.run();
}

}  // namespace plat
