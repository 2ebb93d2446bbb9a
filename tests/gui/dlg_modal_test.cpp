// The modal loop: what it disables and gives back, how it ends, nesting,
// and what an exception thrown inside it leaves behind.
#include <algorithm>

#include "dlg_fixture.h"

namespace wintest {

using dlg_modal = DlgTest;

// Private message numbers above WM_USER. kBoom sets off the disturbance a test wants, an exception
// or the destruction of the owner, and kOpenInner asks the outer dialog to open a second one from
// within its own loop.
constexpr uint32_t kBoom = WM_USER + 50;
constexpr uint32_t kOpenInner = WM_USER + 51;
// A type of its own, so that EXPECT_THROW is not satisfied by some other exception, such as the
// PlatformStall of a loop with nothing to do.
struct Boom {};

// Gives each test an owner whose child has the focus, and one check that everything is back as it
// was. Most tests set a responder, which is called while the modal loop runs and posts what ends
// it.
class dlg_modal_owner : public DlgTest {
 protected:
  void SetUp() override {
    DlgTest::SetUp();
    owner = top();
    edit = child(owner, {10, 10, 60, 30}, 9, WS_CHILD | WS_VISIBLE);
    // The focus is on a child and not on the owner itself, so giving back only the activation
    // would not be enough.
    window_set_focus(edit);
    res_add_dialog(module, 100,
                   dialog("Outer", {item("TestWin", "", 5, WS_TABSTOP, 10, 10, 40, 12),
                                    item("TestWin", "", 6, WS_TABSTOP, 10, 30, 40, 12)}));
    res_add_dialog(module, 101, dialog("Inner", {item("TestWin", "", 5, WS_TABSTOP, 10, 10, 40, 12)}));
    // Taken last, so that the owner and its child are included. A test that makes more windows and
    // wants expect_screen_back has to count again.
    windows_before = window_live_count();
  }

  // Nothing of a dialog is left, and the owner is as it was before.
  void expect_screen_back() {
    // An owner that is still disabled could take no more input.
    EXPECT_TRUE(disabled_tops().empty());
    EXPECT_EQ(window_find(DIALOG_CLASS, ""), 0u);
    EXPECT_EQ(window_get_capture(), 0u);
    EXPECT_EQ(window_get_active(), owner);
    EXPECT_EQ(window_get_focus(), edit);
    EXPECT_EQ(window_live_count(), windows_before);
  }

  Hwnd owner = 0, edit = 0;
  int windows_before = 0;
};

TEST_F(dlg_modal_owner, OwnerDisabledWhileItRunsThenEverythingBack) {
  // The flags start as the opposite of what is expected, so a responder that is never called makes
  // the test fail.
  bool owner_enabled = true, focus_on_first = false, shown_active = false;
  Hwnd seen = 0;
  std::string cls;
  headless_set_modal_responder([&](Hwnd d) {
    // The state is read in here, since the dialog is destroyed by the time dialog_box returns.
    seen = d;
    cls = window_class_name(d);
    owner_enabled = window_is_enabled(owner);
    focus_on_first = window_get_focus() == window_child_by_id(d, 5);
    shown_active = window_is_visible(d) && window_get_active() == d;
    // Posted and not sent, so that the loop itself fetches the command and ends through the usual
    // path.
    msg_post(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog_box(module, 100, owner, dlg_test_proc), IDOK);
  ASSERT_NE(seen, 0u);
  EXPECT_EQ(cls, DIALOG_CLASS);
  EXPECT_FALSE(owner_enabled);
  EXPECT_TRUE(focus_on_first) << "the first tab stop has the focus";
  EXPECT_TRUE(shown_active);
  EXPECT_FALSE(window_is(seen));
  expect_screen_back();
}

TEST_F(dlg_modal_owner, EveryMessageIsDispatchedDuringTheLoop) {
  std::vector<uint32_t> got;
  // The disabled owner still gets the editor's command and its timer; the
  // timer ends the dialog.
  hooks()[owner] = [&](Hwnd, uint32_t msg, WParam wp, LParam, LResult*) {
    // Adding the parameter to the message number checks both in one value: the timer with id 3 is
    // recorded as WM_TIMER + 3.
    if (msg == MSG_EDITOR_COMMAND || msg == WM_TIMER) got.push_back(msg + wp);
    if (msg == WM_TIMER) {
      // Stopped at its first tick, so that it is recorded once. The hook belongs to the owner and
      // is not given the dialog's handle, so the dialog is looked up by its class.
      timer_kill(owner, 3);
      msg_post(window_find(DIALOG_CLASS, ""), WM_COMMAND, IDCANCEL, 0);
    }
    return false;
  };
  timer_set(owner, 3, 100);
  // The broadcast is posted as the loop starts and the timer needs 100 ms, which gives the order
  // expected below.
  headless_set_modal_responder([&](Hwnd) { msg_post(HWND_BROADCAST, MSG_EDITOR_COMMAND, 1, 0); });
  EXPECT_EQ(dialog_box(module, 100, owner, dlg_test_proc), IDCANCEL);
  EXPECT_EQ(got, (std::vector<uint32_t>{MSG_EDITOR_COMMAND + 1, WM_TIMER + 3}));
  expect_screen_back();
}

TEST_F(dlg_modal_owner, QuitEndsTheLoopAndStaysQueued) {
  headless_set_modal_responder([&](Hwnd) { msg_post_quit(3); });
  EXPECT_EQ(dialog_box(module, 100, owner, dlg_test_proc), 0);
  expect_screen_back();
  Msg m;
  // The loop ends on the quit message but leaves it for the loop outside, with its exit code of 3.
  // Were it swallowed, the program would go on running.
  ASSERT_TRUE(msg_peek(&m, 0, 0, 0, PM_REMOVE));
  EXPECT_EQ(m.message, WM_QUIT);
  EXPECT_EQ(m.wparam, 3u);
}

TEST_F(dlg_modal_owner, DestroyedOwnerEndsTheLoop) {
  Hwnd other = top({500, 100, 700, 200});
  headless_set_modal_responder([&](Hwnd) { msg_post(owner, kBoom, 0, 0); });
  // The owner is destroyed while the loop is dispatching, and the dialog goes with it. The call
  // must then return 0 instead of waiting for an answer from a window that is gone.
  hooks()[owner] = [&](Hwnd h, uint32_t msg, WParam, LParam, LResult*) {
    if (msg == kBoom) window_destroy(h);
    return false;
  };
  EXPECT_EQ(dialog_box(module, 100, owner, dlg_test_proc), 0);
  EXPECT_FALSE(window_is(owner));
  EXPECT_EQ(window_find(DIALOG_CLASS, ""), 0u);
  EXPECT_TRUE(window_is_enabled(other));
}

// The responder runs twice. For the outer dialog it posts kOpenInner, whose handler calls
// dialog_box again; for the inner one it looks at both owners and cancels.
TEST_F(dlg_modal_owner, NestedDialogsEachDisableTheirOwner) {
  bool outer_enabled_inside = true, owner_enabled_inside = true;
  dlg_handler() = [&](Hwnd h, uint32_t msg, WParam wp, LParam lp) -> LResult {
    if (msg != kOpenInner) return end_on_ok_cancel(h, msg, wp, lp);
    int inner = dialog_box(module, 101, h, dlg_test_proc);
    EXPECT_TRUE(window_is_enabled(h)) << "the outer dialog is enabled again";
    // The inner result is carried outwards: IDCANCEL is 2, so the outer dialog ends with 102.
    dialog_end(h, 100 + inner);
    return 1;
  };
  headless_set_modal_responder([&](Hwnd d) {
    // Both dialogs come to the same responder, and the caption tells which one it is.
    if (window_get_text(d) == "Outer") {
      msg_post(d, kOpenInner, 0, 0);
      return;
    }
    Hwnd outer = window_get_related(d, GW_OWNER);
    outer_enabled_inside = window_is_enabled(outer);
    owner_enabled_inside = window_is_enabled(owner);
    msg_post(d, WM_COMMAND, IDCANCEL, 0);
  });
  EXPECT_EQ(dialog_box(module, 100, owner, dlg_test_proc), 100 + IDCANCEL);
  EXPECT_FALSE(outer_enabled_inside);
  EXPECT_FALSE(owner_enabled_inside);
  expect_screen_back();
}

TEST_F(dlg_modal_owner, ExceptionInsideTheLoopLeavesNothingBehind) {
  dlg_handler() = [&](Hwnd h, uint32_t msg, WParam, LParam) -> LResult {
    if (msg != kBoom) return 0;
    // The capture is taken first, so that the unwinding has one to give back; expect_screen_back
    // checks that none is left.
    window_set_capture(window_child_by_id(h, 6));
    throw Boom{};
  };
  headless_set_modal_responder([&](Hwnd d) { msg_post(d, kBoom, 0, 0); });
  EXPECT_THROW(dialog_box(module, 100, owner, dlg_test_proc), Boom);
  expect_screen_back();
}

TEST_F(dlg_modal_owner, ExceptionWhileTheDialogIsMadeLeavesNothingBehind) {
  // The template has a font of its own, so here the font can be left behind as well as the
  // windows.
  int fonts = gdi_live_count(GDI_KIND_FONT);
  DialogTemplate t = dialog("Outer", {item("TestWin", "", 5, WS_TABSTOP, 10, 10, 40, 12)},
                            WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT);
  t.font_face = "MS Sans Serif";
  t.font_size = 8;
  res_add_dialog(module, 102, t);
  dlg_handler() = [&](Hwnd, uint32_t msg, WParam, LParam) -> LResult {
    // Thrown before the loop has started, when the dialog and its items already exist.
    if (msg == WM_INITDIALOG) throw Boom{};
    return 0;
  };
  EXPECT_THROW(dialog_box(module, 102, owner, dlg_test_proc), Boom);
  expect_screen_back();
  EXPECT_EQ(gdi_live_count(GDI_KIND_FONT), fonts);
}

TEST_F(dlg_modal_owner, ExceptionFromTheResponderIsUndoneToo) {
  // This time the exception comes from the responder and not from a window procedure called by the
  // loop.
  headless_set_modal_responder([&](Hwnd) { throw Boom{}; });
  EXPECT_THROW(dialog_box(module, 100, owner, dlg_test_proc), Boom);
  expect_screen_back();
}

TEST_F(dlg_modal_owner, TaskModalDisablesEveryTopLevelWindowAndOnlyThoseItEnables) {
  Hwnd second = top({500, 100, 700, 200});
  Hwnd off = top({500, 300, 700, 400});
  // Disabled before the loop starts, so the loop must leave it disabled when it enables the others
  // again.
  window_enable(off, false);
  // Made modeless and without an owner, then handed to modal_run, whose last argument asks for all
  // top-level windows to be disabled.
  Hwnd dlg = dialog_create(module, 101, 0, dlg_test_proc);
  ASSERT_NE(dlg, 0u);
  std::vector<Hwnd> during;
  headless_set_modal_responder([&](Hwnd d) {
    during = disabled_tops();
    msg_post(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(modal_run(dlg, 0, true), IDOK);
  // Only which windows are disabled matters, not the order in which window_children lists them, so
  // both lists are sorted.
  std::sort(during.begin(), during.end());
  std::vector<Hwnd> expected{owner, second, off};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(during, expected) << "all but the dialog";
  EXPECT_EQ(disabled_tops(), std::vector<Hwnd>{off}) << "what was disabled before stays so";
}

TEST_F(dlg_modal_owner, ASystemModalTemplateDisablesEveryWindow) {
  Hwnd second = top({500, 100, 700, 200});
  // Making another top-level window can move the focus, and expect_screen_back wants it on the
  // edit child. The window count is taken again for the same reason, as it now includes the second
  // window.
  window_set_focus(edit);
  windows_before = window_live_count();
  res_add_dialog(module, 103, dialog("Sys", {}, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SYSMODAL));
  std::vector<Hwnd> during;
  headless_set_modal_responder([&](Hwnd d) {
    during = disabled_tops();
    msg_post(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog_box(module, 103, owner, dlg_test_proc), IDOK);
  std::sort(during.begin(), during.end());
  // Written in ascending order to match the sorted list. The second window is not the dialog's
  // owner; it is disabled because of DS_SYSMODAL.
  EXPECT_EQ(during, (std::vector<Hwnd>{std::min(owner, second), std::max(owner, second)}));
  expect_screen_back();
}

TEST_F(dlg_modal_owner, WithoutResponderTheLoopStopsInsteadOfHanging) {
  // With no responder and nothing queued, no message could ever end the loop. It throws instead of
  // waiting, and the unwinding cleans up as for any other exception.
  EXPECT_THROW(dialog_box(module, 100, owner, dlg_test_proc), PlatformStall);
  expect_screen_back();
}

TEST_F(dlg_modal_owner, EndedDuringInitialisationNeverStartsTheLoop) {
  dlg_handler() = [&](Hwnd h, uint32_t msg, WParam, LParam) -> LResult {
    // The result is set before the loop would begin, and dialog_box returns it without waiting for
    // a message.
    if (msg == WM_INITDIALOG) dialog_end(h, 77);
    return 0;
  };
  EXPECT_EQ(dialog_box(module, 100, owner, dlg_test_proc), 77) << "no responder needed";
  expect_screen_back();
}

}  // namespace wintest

namespace wintest {

// The window manager activating the disabled owner (a click on it on a
// screen) brings the dialog in front of it instead.
TEST_F(dlg_modal_owner, ActivatingTheDisabledOwnerActivatesItsDialog) {
  Hwnd other = top({500, 100, 700, 200});
  Hwnd active_after_owner = 0, active_after_other = 0;
  headless_set_modal_responder([&](Hwnd d) {
    // The request comes from the window manager's side and takes effect only when the queue is
    // pumped, so each one is followed by a pump before the active window is read.
    headless_wm_focus(owner);
    headless_pump();
    active_after_owner = window_get_active();
    // This window is not the owner and the dialog is not task modal, so it is still enabled and
    // can become active.
    headless_wm_focus(other);
    headless_pump();
    active_after_other = window_get_active();
    EXPECT_EQ(active_after_owner, d);
    msg_post(d, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(dialog_box(module, 100, owner, dlg_test_proc), IDOK);
  EXPECT_EQ(active_after_other, other) << "another window of the program may still be used";
}

TEST_F(dlg_modal_owner, TheWindowManagerCannotCloseTheDisabledOwner) {
  bool owner_alive = false;
  headless_set_modal_responder([&](Hwnd d) {
    // The owner is disabled, so the request must have no effect. The same request to the dialog
    // ends it with IDCANCEL.
    headless_wm_close(owner);
    headless_pump();
    owner_alive = window_is(owner);
    headless_wm_close(d);  // the dialog's own close box is its Cancel
  });
  EXPECT_EQ(dialog_box(module, 100, owner, dlg_test_proc), IDCANCEL);
  EXPECT_TRUE(owner_alive);
  expect_screen_back();
}

}  // namespace wintest

namespace wintest {

TEST_F(dlg_modal_owner, ExceptionInANestedLoopUnwindsBothLoops) {
  dlg_handler() = [&](Hwnd h, uint32_t msg, WParam, LParam) -> LResult {
    // The exception leaves the inner dialog_box inside this handler, which the outer loop is just
    // dispatching to. It passes through both calls, and each has to undo its own disabling and
    // destroy its own dialog.
    if (msg == kOpenInner) dialog_box(module, 101, h, dlg_test_proc);
    if (msg == kBoom) throw Boom{};
    return msg == kOpenInner;
  };
  headless_set_modal_responder([&](Hwnd d) {
    msg_post(d, window_get_text(d) == "Outer" ? kOpenInner : kBoom, 0, 0);
  });
  EXPECT_THROW(dialog_box(module, 100, owner, dlg_test_proc), Boom);
  expect_screen_back();
}

}  // namespace wintest
