// The dialog builtins where Zub cannot see: what the boxes do with keys,
// whom the dialogs belong to, the paths the file dialogs answer, and what
// an abort during a box leaves behind.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/dialogs.h"
#include "platform/framework.h"
#include "platform/framework_edit.h"
#include "platform/headless.h"
#include "tests/zubwin/zubwin_fixture.h"

namespace {

using namespace plat;

class dialog_builtins : public ZubWinTest {
 protected:
  void TearDown() override {
    headless_set_modal_responder(nullptr);
    msg_set_trace(nullptr);
    ZubWinTest::TearDown();
  }
  // A scratch directory (its canonical name) holding a.zub and sub/.
  std::string scratch() {
    std::string tmpl = ::testing::TempDir() + "zubdlgXXXXXX";
    EXPECT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = std::filesystem::canonical(tmpl).native();
    std::ofstream(dir_ + "/a.zub") << "a";
    std::filesystem::create_directory(dir_ + "/sub");
    return dir_;
  }
  ~dialog_builtins() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }
  // Cancels each dialog, noting its owner and whether `owner` was enabled.
  void cancel_noting_owner(Hwnd owner) {
    headless_set_modal_responder([this, owner](Hwnd d) {
      seen_owner = window_get_related(d, GW_OWNER);
      enabled_meanwhile = window_is_enabled(owner);
      msg_post(d, WM_COMMAND, IDCANCEL, 0);
    });
  }
  std::string dir_;
  Hwnd seen_owner = 0;
  bool enabled_meanwhile = true;
};

TEST_F(dialog_builtins, EscapeLeavesAYesNoBoxOpenAndNoAnswersNo) {
  Hwnd box = 0;
  bool no_reached_the_box = false;
  msg_set_trace([&](const TraceRecord& r) {
    if (r.hwnd == box && r.message == WM_COMMAND && r.wparam == IDNO) no_reached_the_box = true;
  });
  headless_set_modal_responder([&](Hwnd b) {
    box = b;
    headless_key_press(VK_ESCAPE);
    // Queued behind the key: a box that Escape had closed never sees it.
    msg_post(b, WM_COMMAND, IDNO, 0);
  });
  EXPECT_EQ(evaluate("(dialogYN \"Q\" \"sur ?\")"), "no\n");
  EXPECT_TRUE(no_reached_the_box);
  EXPECT_FALSE(window_is(box));
}

TEST_F(dialog_builtins, TheFileDialogsAnswerAbsolutePaths) {
  std::string dir = scratch();
  std::string cwd = std::filesystem::current_path().native();
  struct Case {
    const char* name;
    std::string call;
    std::string start_dir, start_text;  // what the dialog shows
    std::string typed;
    std::string answer;
  } cases[] = {
      {"a pattern in a directory", "(dialogLoad \"" + dir + "/*.ZUB\")", dir, "*.ZUB", "sub/../a.zub", dir + "/a.zub"},
      {"a DOS-style name", "(dialogLoad \"C:" + dir + "\\SUB\\*.*\")", dir + "/sub", "*.*", "../a.zub", dir + "/a.zub"},
      {"a relative name", "(dialogSave \"new.zub\")", cwd, "new.zub", "new.zub", cwd + "/new.zub"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string seen_dir, seen_text;
    headless_set_modal_responder([&](Hwnd d) {
      auto* fd = dynamic_cast<TFileDialog*>(object_from_hwnd(d));
      ASSERT_NE(fd, nullptr);
      seen_dir = fd->Directory();
      seen_text = dialog_get_item_text(d, TFileDialog::ID_FNAME);
      dialog_set_item_text(d, TFileDialog::ID_FNAME, c.typed);
      msg_post(d, WM_COMMAND, IDOK, 0);
    });
    std::string out = evaluate(c.call);
    EXPECT_EQ(seen_dir, c.start_dir);
    EXPECT_EQ(seen_text, c.start_text);
    EXPECT_EQ(out, c.answer + "\n");
  }
}

// An evaluation command's dialog belongs to the active framework window (in
// zubw, the Input window), which gets the activation back afterwards.
TEST_F(dialog_builtins, ADialogBelongsToTheActiveWindowWhichIsDisabledMeanwhile) {
  auto* w = new TWindow(nullptr, "Owner");
  ASSERT_NE(gui_application()->MakeWindow(w), nullptr);
  Hwnd owner = w->HWindow;
  window_show(owner, SW_SHOWNORMAL);
  window_set_active(owner);
  cancel_noting_owner(owner);
  EXPECT_EQ(evaluate("(dialogInput \"T\" \"P\")"), "()\n");
  EXPECT_EQ(seen_owner, owner);
  EXPECT_FALSE(enabled_meanwhile);
  EXPECT_TRUE(window_is_enabled(owner));
  EXPECT_EQ(window_get_active(), owner);
  delete w;
}

// A Zub window's handler opens the dialog: the window owns it and stays
// disabled until it ends, and the answer reaches the handler.
TEST_F(dialog_builtins, ADialogFromAZubWindowsHandlerBelongsToThatWindow) {
  evaluate(
      "(define got nil)"
      "(define D (send Window 'subclass 'D nil))"
      "(send D 'add-method 'doClick (lambda (self x y) (set! got (list 'got (dialogLoad nil)))))"
      "(define d (send D 'make-instance 'left 100 'top 50 'width 300 'height 200 'name \"d\"))");
  headless_pump();
  Hwnd h = window_find("VelmoraWindow", "d");
  ASSERT_NE(h, 0u);
  cancel_noting_owner(h);
  headless_click(window_client_to_screen(h, {10, 10}));
  headless_pump();
  EXPECT_EQ(seen_owner, h);
  EXPECT_FALSE(enabled_meanwhile);
  EXPECT_TRUE(window_is_enabled(h));
  EXPECT_EQ(evaluate("got"), "(got ())\n");
  evaluate("(send d 'dispose)");
}

// The box's loop paints a Zub window whose update fails: the abort takes
// the box down with it and gives every window back.
TEST_F(dialog_builtins, AnErrorInAWindowsUpdateUnderABoxLeavesNoBoxAndEveryWindowEnabled) {
  evaluate(
      "(define U (send Window 'subclass 'U nil))"
      "(define u (send U 'make-instance 'left 100 'top 50 'width 300 'height 200 'name \"u\"))"
      "(define v (send Window 'make-instance 'left 450 'top 50 'width 200 'height 100 'name \"v\"))");
  headless_pump();
  evaluate("(send U 'add-method 'update (lambda (self) nowhere))");
  Hwnd u = window_find("VelmoraWindow", "u"), v = window_find("VelmoraWindow", "v");
  ASSERT_NE(u, 0u);
  ASSERT_NE(v, 0u);
  Hwnd box = 0;
  bool disabled_meanwhile = false;
  headless_set_modal_responder([&](Hwnd b) {
    box = b;
    disabled_meanwhile = !window_is_enabled(u) && !window_is_enabled(v);
    window_invalidate(u, nullptr, true);  // and no answer: the paint comes first
  });
  EXPECT_EQ(evaluate("(dialogOK \"t\" \"x\")"), "ERROR : eval : variable indefinie : nowhere\n**ABORT**\n");
  EXPECT_TRUE(disabled_meanwhile);
  EXPECT_NE(box, 0u);
  EXPECT_FALSE(window_is(box));
  for (Hwnd top : window_children(0)) EXPECT_TRUE(window_is_enabled(top)) << window_get_text(top);
  evaluate("(send u 'dispose) (send v 'dispose)");
}

}  // namespace
