// The main frame: start, the update rule over menus 2 and 3, the strings,
// the status bar's prompts and indicators, the bars' commands.
#include "platform/gdi.h"
#include "platform/window.h"
#include "tests/editor/editor_fixture.h"

namespace edtest {
namespace {

using plat::MF_BYCOMMAND;

class FrameTest : public EditorTest {
 protected:
  // The state of a command's item in the frame's current menu, after the
  // popup holding it was opened.
  int State(uint16_t id) {
    uint32_t bar = plat::window_get_menu(FrameWnd());
    for (int i = 0; i < plat::menu_item_count(bar); ++i) {
      uint32_t popup = plat::menu_get_sub_menu(bar, i);
      if (plat::menu_get_state(popup, id, MF_BYCOMMAND) < 0) continue;
      plat::msg_send(FrameWnd(), plat::WM_INITMENUPOPUP, popup, plat::make_lparam(static_cast<uint16_t>(i), 0));
      return plat::menu_get_state(popup, id, MF_BYCOMMAND);
    }
    return -1;
  }
  bool Enabled(uint16_t id) { return (State(id) & (plat::MF_GRAYED | plat::MF_DISABLED)) == 0; }
  bool Checked(uint16_t id) { return (State(id) & plat::MF_CHECKED) != 0; }
  std::string Pane(int i) { return Frame()->statusBar.GetPaneText(i); }
};

TEST_F(FrameTest, StartsWithAnUntitledDocumentMenu3AndTheBars) {
  ASSERT_TRUE(Start());
  ASSERT_NE(View(), nullptr);
  EXPECT_EQ(Doc()->GetTitle(), "source1");
  EXPECT_EQ(plat::window_get_text(FrameWnd()), plat::ansi_from_utf8("Velmora éditeur - source1"));
  EXPECT_EQ(plat::menu_item_count(plat::window_get_menu(FrameWnd())), 6);
  plat::headless_type("(define (f x) x)");
  Pump();
  ASSERT_TRUE(plat::headless_snapshot(FrameWnd(), "/tmp/zubedit-frame.png"));
  // Tool bar at the top of the client area, status bar at its bottom.
  plat::Rect tb = plat::window_get_rect(Frame()->toolBar.m_hWnd);
  plat::Rect sb = plat::window_get_rect(Frame()->statusBar.m_hWnd);
  plat::Point client = plat::window_client_to_screen(FrameWnd(), {0, 0});
  plat::Rect cr = plat::window_get_client_rect(FrameWnd());
  EXPECT_EQ(tb.top, client.y);
  EXPECT_EQ(sb.bottom, client.y + cr.bottom);
  EXPECT_EQ(Pane(0), string_of(57345));
}

TEST_F(FrameTest, UpdateRuleWithAndWithoutAView) {
  ASSERT_TRUE(Start());
  struct Row {
    uint16_t id;
    bool enabled;
  } with_view[] = {{32774, true},  {24354, true},  {24360, false}, {24361, false}, {24362, false},
                   {57635, false}, {57634, false}, {57637, false}, {57643, false}, {57606, true},
                   {57607, true},  {57608, true},  {57649, true},  {57650, true},  {57651, true},
                   {57666, true},  {57667, true},  {57616, false}, {57602, true},  {57648, true}};
  for (const Row& r : with_view) EXPECT_EQ(Enabled(r.id), r.enabled) << r.id;
  EXPECT_TRUE(Checked(59392));
  EXPECT_TRUE(Checked(59393));
  // The Outils popup stays greyed on the bar.
  uint32_t bar = plat::window_get_menu(FrameWnd());
  EXPECT_TRUE(plat::menu_get_state(bar, 3, plat::MF_BYPOSITION) & plat::MF_GRAYED);
  // Cut and copy follow the selection, paste the clipboard, undo the control.
  plat::headless_type("abc");
  Pump();
  plat::edit_set_sel(Edit(), 0, 2);
  EXPECT_TRUE(Enabled(57635));
  EXPECT_TRUE(Enabled(57634));
  EXPECT_TRUE(Enabled(57643));
  Key('C', plat::HEADLESS_CONTROL);
  EXPECT_TRUE(Enabled(57637));
  // Without a view: menu 2, where Tabulations has no one to answer it.
  Doc()->SetModifiedFlag(false);
  app_->RouteCommand(57602);
  Pump();
  EXPECT_EQ(View(), nullptr);
  EXPECT_EQ(plat::menu_item_count(plat::window_get_menu(FrameWnd())), 3);
  EXPECT_EQ(plat::window_get_text(FrameWnd()), plat::ansi_from_utf8("Velmora éditeur"));
  EXPECT_FALSE(Enabled(32774));
  EXPECT_TRUE(Enabled(57600));
  EXPECT_FALSE(Enabled(57616));
  Key(plat::VK_F6);
  Key(plat::VK_F6, plat::HEADLESS_SHIFT);
  EXPECT_EQ(View(), nullptr);
}

TEST_F(FrameTest, StringTableRows) {
  const auto& rows = ed::zubedit_strings();
  EXPECT_EQ(rows.size(), 72u);
  std::string title = ed::string_load(2);
  ASSERT_GE(title.size(), 9u);
  EXPECT_EQ(static_cast<uint8_t>(title[8]), 0xE9);
  ASSERT_TRUE(Start());
  EXPECT_FALSE(ed::string_exists(24352));
  // Every other command of the menus and the tool bar has its prompt.
  for (int m : {2, 3}) {
    uint32_t menu = plat::menu_load(plat::res_module_current(), m);
    for (int i = 0; i < plat::menu_item_count(menu); ++i) {
      uint32_t popup = plat::menu_get_sub_menu(menu, i);
      for (int k = 0; k < plat::menu_item_count(popup); ++k) {
        int id = plat::menu_get_item_id(popup, k);
        // The abort command is the one the table leaves without a row.
        if (id > 0 && id != 24352) {
          EXPECT_TRUE(ed::string_exists(static_cast<uint16_t>(id))) << id;
        }
      }
    }
    plat::menu_destroy(menu);
  }
  for (int i = 0; i < Frame()->toolBar.ButtonCount(); ++i)
    if (uint16_t id = Frame()->toolBar.ButtonId(i)) {
      EXPECT_TRUE(ed::string_exists(id)) << id;
    }
}

TEST_F(FrameTest, StatusBarPromptsAndIndicators) {
  ASSERT_TRUE(Start());
  uint32_t bar = plat::window_get_menu(FrameWnd());
  uint32_t file = plat::menu_get_sub_menu(bar, 0);
  plat::msg_send(FrameWnd(), plat::WM_MENUSELECT, 57601, plat::make_lparam(0, static_cast<uint16_t>(file)));
  EXPECT_EQ(Pane(0), string_of(57601));
  plat::msg_send(FrameWnd(), plat::WM_MENUSELECT, 0, plat::make_lparam(plat::MF_POPUP, static_cast<uint16_t>(bar)));
  EXPECT_EQ(Pane(0), "");
  plat::msg_send(FrameWnd(), plat::WM_MENUSELECT, plat::SC_CLOSE, plat::make_lparam(plat::MF_SYSMENU, 1));
  EXPECT_EQ(Pane(0), string_of(61190));
  plat::msg_send(FrameWnd(), plat::WM_MENUSELECT, 0xFFFF, plat::make_lparam(0xFFFF, 0));
  EXPECT_EQ(Pane(0), string_of(57345));
  // The lock keys' indicators follow their toggles at idle.
  EXPECT_EQ(Pane(1), "");
  Key(plat::VK_CAPITAL);
  EXPECT_EQ(Pane(1), "CAP");
  Key(plat::VK_NUMLOCK);
  Key(plat::VK_SCROLL);
  EXPECT_EQ(Pane(2), "NUM");
  EXPECT_EQ(Pane(3), "SCRL");
  Key(plat::VK_CAPITAL);
  EXPECT_EQ(Pane(1), "");
}

TEST_F(FrameTest, BarsHideAndTheToolBarSendsOnRelease) {
  ASSERT_TRUE(Start());
  app_->RouteCommand(59392);
  Pump();
  EXPECT_FALSE(Checked(59392));
  EXPECT_FALSE(Frame()->toolBar.Visible());
  app_->RouteCommand(59392);
  Pump();
  EXPECT_TRUE(Frame()->toolBar.Visible());
  // The New button: pressed, its prompt shown, the command on release.
  plat::Rect b = Frame()->toolBar.ButtonRect(0);
  plat::Point p = plat::window_client_to_screen(Frame()->toolBar.m_hWnd, {b.left + 5, b.top + 5});
  plat::headless_mouse_down(p);
  Pump();
  EXPECT_EQ(Pane(0), string_of(57600));
  plat::headless_mouse_up(p);
  Pump();
  EXPECT_EQ(Doc()->GetTitle(), "source2");
  EXPECT_EQ(Pane(0), string_of(57345));
}

TEST_F(FrameTest, AboutBoxOnDialogGrey) {
  ASSERT_TRUE(Start());
  bool seen = false;
  replies_.push_back([&](plat::Hwnd dlg) {
    seen = true;
    EXPECT_EQ(plat::window_get_text(dlg), "About Zubedit");
    EXPECT_EQ(plat::dialog_get_item_text(dlg, 0xFFFF).empty(), false);
    plat::window_update(dlg);
    plat::headless_snapshot(dlg, "/tmp/zubedit-about.png");
    const plat::Surface* s = plat::headless_surface(dlg);
    ASSERT_NE(s, nullptr);
    plat::Rect c = plat::window_get_client_rect(dlg);
    plat::Point at = plat::window_client_to_screen(dlg, {c.right - 4, c.bottom - 4});
    plat::Rect frame = plat::window_get_rect(dlg);
    EXPECT_EQ(s->at(at.x - frame.left, at.y - frame.top), 0xC0C0C0u);
    plat::msg_post(dlg, plat::WM_COMMAND, plat::IDOK, 0);
  });
  app_->RouteCommand(57664);
  Pump();
  EXPECT_TRUE(seen);
}

}  // namespace
}  // namespace edtest

namespace edtest {
namespace {

class StartTest : public EditorTest {};

TEST_F(StartTest, ABrokenToolBarPictureFailsTheStart) {
  plat::Surface tiny(1, 1);
  plat::res_add_bitmap(plat::res_module_current(), ed::IDR_MAINFRAME, tiny);
  char name[] = "zubedit";
  char* argv[] = {name, nullptr};
  testing::internal::CaptureStderr();
  EXPECT_EQ(app_->Run(1, argv), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1);
  EXPECT_EQ(app_->m_pMainWnd, nullptr);
}

class MenuTest : public EditorTest {};

// Alt+F opens Fichiers, Down moves to the next item: its prompt shows;
// Escape twice closes the menu and brings the idle text back.
TEST_F(MenuTest, KeyboardMenuShowsPromptsAndTheSnapshot) {
  ASSERT_TRUE(Start());
  std::vector<std::string> seen;
  replies_.push_back([](plat::Hwnd) { plat::headless_key_press(plat::VK_DOWN); });
  plat::headless_key_press('F', plat::HEADLESS_ALT);
  // The snapshot is taken while the popup is up, once Ouvrir's prompt is
  // in the status bar (the trace sees a message before its handler runs).
  bool shot = false;
  plat::msg_set_trace([&](const plat::TraceRecord&) {
    std::string t = Frame()->statusBar.GetPaneText(0);
    if (seen.empty() || seen.back() != t) seen.push_back(t);
    if (!shot && t == string_of(57601)) {
      shot = true;
      for (plat::Hwnd h : plat::window_children(0)) plat::window_update(h);
      plat::headless_snapshot_screen("/tmp/zubedit-menu.png");
      plat::headless_key_press(plat::VK_ESCAPE);
      plat::headless_key_press(plat::VK_ESCAPE);
    }
  });
  Pump();
  plat::msg_set_trace(nullptr);
  EXPECT_NE(std::find(seen.begin(), seen.end(), string_of(57601)), seen.end());
  EXPECT_EQ(Frame()->statusBar.GetPaneText(0), string_of(57345));
}

}  // namespace
}  // namespace edtest
