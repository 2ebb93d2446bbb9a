// The message filter of the modal loops: each loop's code, and a message
// the filter answers true for never reaches the loop.
#include <vector>

#include "dlg_fixture.h"
#include "platform/msgfilter.h"

using namespace wintest;

namespace {

class MsgFilterTest : public DlgTest {
 protected:
  void TearDown() override {
    msg_set_filter(nullptr);
    DlgTest::TearDown();
  }
};

TEST_F(MsgFilterTest, EachModalLoopShowsItsCodeAndASwallowedKeyIsLost) {
  Hwnd owner = top();
  res_add_dialog(module, 100, dialog("D", {item("BUTTON", "OK", IDOK, BS_DEFPUSHBUTTON | WS_TABSTOP, 10, 10, 40, 14)}));
  uint32_t menu = menu_create_popup();
  menu_append(menu, MF_STRING, 7, "&Seven");
  std::vector<int> codes;
  // F1 is seen and swallowed; Return ends a dialog or box, Escape a menu.
  msg_set_filter([&](const Msg& m, int code) {
    if (m.message != WM_KEYDOWN || m.wparam != VK_F1) return false;
    codes.push_back(code);
    return true;
  });
  headless_set_modal_responder([](Hwnd) {
    headless_key_press(VK_F1);
    headless_key_press(VK_RETURN);
  });
  EXPECT_EQ(dialog_box(module, 100, owner, dlg_test_proc), IDOK);
  EXPECT_EQ(message_box(owner, "x", "t", MB_OK), IDOK);
  headless_set_modal_responder([](Hwnd) {
    headless_key_press(VK_F1);
    headless_key_press(VK_ESCAPE);
  });
  EXPECT_EQ(menu_track_popup(menu, 0, 300, 200, owner, false), 0);
  EXPECT_EQ(codes, (std::vector<int>{MSGF_DIALOGBOX, MSGF_MESSAGEBOX, MSGF_MENU}));
  // A filter answering false changes nothing: the loop takes the key.
  msg_set_filter([](const Msg&, int) { return false; });
  headless_set_modal_responder([](Hwnd) { headless_key_press(VK_DOWN), headless_key_press(VK_RETURN); });
  EXPECT_EQ(menu_track_popup(menu, 0, 300, 200, owner, false), 7);
  menu_destroy(menu);
}

TEST_F(MsgFilterTest, WmCancelModeClosesAnOpenMenu) {
  Hwnd owner = top();
  uint32_t menu = menu_create_popup();
  menu_append(menu, MF_STRING, 7, "&Seven");
  headless_set_modal_responder([owner](Hwnd) {
    headless_key_press(VK_DOWN);
    msg_post(owner, WM_CANCELMODE, 0, 0);
    headless_key_press(VK_RETURN);  // after the menu is gone
  });
  EXPECT_EQ(menu_track_popup(menu, 0, 300, 200, owner, false), 0);
  menu_destroy(menu);
}

}  // namespace
