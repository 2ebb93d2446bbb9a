// The editor's document windows: closing views, maximised and minimised
// windows, the window commands and the window list.
#include "platform/gdi.h"
#include "platform/mdi.h"
#include "platform/window.h"
#include "tests/editor/editor_fixture.h"

namespace edtest {
namespace {

using plat::Rect;

// The helpers read the frame anew on each call, because opening, closing and maximising windows
// change the menu bar and its item positions.
class MdiTest : public EditorTest {
 protected:
  plat::Hwnd Client() { return Frame()->Area().Window(); }
  // Precondition: a document window is open, since the active child is dereferenced directly.
  plat::Hwnd Active() { return Frame()->MDIGetActive()->m_hWnd; }
  std::string Caption() { return plat::window_get_text(FrameWnd()); }
  uint32_t Bar() { return plat::window_get_menu(FrameWnd()); }
  // The popup holding the window commands.
  uint32_t WindowPopup() {
    // The popup is looked for by the command it holds, not by position, because a maximised child
    // puts its system menu at position 0 and moves the rest along.
    for (int i = 0; i < plat::menu_item_count(Bar()); ++i)
      if (uint32_t p = plat::menu_get_sub_menu(Bar(), i); plat::menu_get_state(p, 57648, plat::MF_BYCOMMAND) >= 0)
        return p;
    return 0;
  }
  // Converts the top left corner from screen to client coordinates and shifts the whole rectangle
  // by the difference, so the size stays as it was. With the client origin at screen (100, 80), a
  // window at (122, 102) maps to (22, 22), a shift of -100 and -80.
  Rect InClient(plat::Hwnd h) {
    Rect r = plat::window_get_rect(h);
    plat::Point o = plat::window_screen_to_client(Client(), {r.left, r.top});
    return plat::rect_offset(r, o.x - r.left, o.y - r.top);
  }
  // Start has already made source1, so n new documents leave n + 1 windows, with the newest one
  // active.
  void NewDocuments(int n) {
    for (int i = 0; i < n; ++i) app_->OnFileNew();
    Pump();
  }
  void Snapshot(const std::string& name) {
    Pump();
    ASSERT_TRUE(plat::headless_snapshot(FrameWnd(), "/tmp/zubedit-mdi-" + name + ".png"));
  }
};

TEST_F(MdiTest, CtrlF4ClosesOneOfTwoViewsThenTheLastAsksTheSavePrompt) {
  ASSERT_TRUE(Start());
  plat::headless_type("(car x)");
  Pump();
  app_->RouteCommand(57648);
  Pump();
  ASSERT_EQ(Doc()->Views().size(), 2u);
  EXPECT_EQ(plat::window_get_text(Active()), "source1:2");
  // The document is modified, yet closing one of its two views asks nothing, as the other view
  // still holds it. The remaining title loses its number.
  Key(plat::VK_F4, plat::HEADLESS_CONTROL);
  ASSERT_NE(Doc(), nullptr);
  EXPECT_EQ(Doc()->Views().size(), 1u);
  EXPECT_TRUE(boxes_.empty());
  EXPECT_EQ(plat::window_get_text(Active()), "source1");
  // The last view: the prompt; Cancel keeps everything.
  Key(plat::VK_F4, plat::HEADLESS_CONTROL);
  // boxes_ adds up over the test: one prompt here, two after the next Ctrl+F4.
  ASSERT_EQ(boxes_.size(), 1u);
  EXPECT_NE(boxes_[0].find("source1"), std::string::npos);
  ASSERT_NE(View(), nullptr);
  replies_.push_back(Answer(plat::IDNO));
  Key(plat::VK_F4, plat::HEADLESS_CONTROL);
  EXPECT_EQ(boxes_.size(), 2u);
  EXPECT_EQ(View(), nullptr);
  EXPECT_EQ(plat::menu_item_count(Bar()), 3);  // menu 2
  EXPECT_EQ(Caption(), plat::ansi_from_utf8("Velmora éditeur"));
}

TEST_F(MdiTest, MaximisedCaptionAndBoxesAndTheNextChildStaysMaximised) {
  ASSERT_TRUE(Start());
  NewDocuments(1);
  EXPECT_EQ(Caption(), plat::ansi_from_utf8("Velmora éditeur - source2"));
  plat::msg_send(Active(), plat::WM_SYSCOMMAND, plat::SC_MAXIMIZE);
  Pump();
  EXPECT_TRUE(plat::window_is_zoomed(Active()));
  EXPECT_EQ(Caption(), plat::ansi_from_utf8("Velmora éditeur - [source2]"));
  // The child's system menu comes first and the restore box last, so menu 3's six popups sit at
  // positions 1 to 6.
  ASSERT_EQ(plat::menu_item_count(Bar()), 6 + 2);
  EXPECT_EQ(plat::menu_get_bitmap(Bar(), 0, plat::MF_BYPOSITION), plat::MENU_BITMAP_SYSTEM);
  EXPECT_EQ(plat::menu_get_bitmap(Bar(), 7, plat::MF_BYPOSITION), plat::MENU_BITMAP_RESTORE);
  // The update rule leaves the child's system menu alone.
  uint32_t sys = plat::menu_get_sub_menu(Bar(), 0);
  plat::msg_send(FrameWnd(), plat::WM_INITMENUPOPUP, sys, 0);
  EXPECT_EQ(plat::menu_get_state(sys, plat::SC_CLOSE, plat::MF_BYCOMMAND) & plat::MF_GRAYED, 0);
  Snapshot("maximised");
  Key(plat::VK_F6, plat::HEADLESS_CONTROL);
  EXPECT_EQ(Doc()->GetTitle(), "source1");
  EXPECT_TRUE(plat::window_is_zoomed(Active()));
  EXPECT_EQ(Caption(), plat::ansi_from_utf8("Velmora éditeur - [source1]"));
  // Still eight: the old child's two items are replaced by the new one's, not added to.
  EXPECT_EQ(plat::menu_item_count(Bar()), 6 + 2);
  // Typing goes to the maximised one's view.
  plat::headless_type("z");
  Pump();
  EXPECT_EQ(Text(), "z");
  // The restore box, as a command of the frame's menu bar.
  plat::msg_send(FrameWnd(), plat::WM_COMMAND, plat::SC_RESTORE, 0);
  Pump();
  EXPECT_FALSE(plat::window_is_zoomed(Active()));
  EXPECT_EQ(plat::menu_item_count(Bar()), 6);
  EXPECT_EQ(Caption(), plat::ansi_from_utf8("Velmora éditeur - source1"));
}

TEST_F(MdiTest, WindowCommandsCascadeTileAndArrangeIcons) {
  ASSERT_TRUE(Start());
  NewDocuments(2);
  Rect c = plat::window_get_client_rect(Client());
  app_->RouteCommand(57650);
  Pump();
  {
    // Children runs from back to front, and so does the cascade: layout slot 0 goes to the
    // rearmost window and the active one takes the last.
    const auto& back_first = Frame()->Area().Children();
    std::vector<Rect> want = plat::mdi_cascade_layout(3, c.width(), c.height());
    ASSERT_EQ(back_first.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(InClient(back_first[i]->m_hWnd), want[i]) << i;
    EXPECT_EQ(back_first.back()->m_hWnd, Active());
  }
  Snapshot("cascaded");
  app_->RouteCommand(57651);
  Pump();
  {
    auto children = Frame()->Area().Children();
    std::vector<Rect> want = plat::mdi_tile_layout(3, c.width(), c.height(), plat::MDITILE_HORIZONTAL);
    // Tiling counts the other way: slot 0 goes to the front window, children[2], and slot 2 to the
    // rearmost, children[0].
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(InClient(children[2 - i]->m_hWnd), want[i]) << i;
  }
  Snapshot("tiled");
  plat::Hwnd first = Active();
  plat::msg_send(first, plat::WM_SYSCOMMAND, plat::SC_MINIMIZE);
  Pump();
  EXPECT_TRUE(plat::window_is_iconic(first));
  app_->RouteCommand(57649);
  Pump();
  EXPECT_EQ(InClient(first), plat::mdi_icon_cell(0, c.width(), c.height()));
  // Cascading now keeps above the icon row.
  app_->RouteCommand(57650);
  Pump();
  // One row of icons is kept free at the bottom; with a client height of 400 and a spacing of 75,
  // for example, the cascade must end by 325.
  int above_icons = c.height() - plat::system_metric(plat::SM_CYICONSPACING);
  for (ed::CMDIChildWnd* w : Frame()->Area().Children()) {
    if (w->m_hWnd != first) {
      EXPECT_LE(InClient(w->m_hWnd).bottom, above_icons);
    }
  }
  Snapshot("minimised");
  plat::Point o = plat::window_client_to_screen(Client(), {0, 0});
  Rect cell = plat::mdi_icon_cell(0, c.width(), c.height());
  plat::headless_double_click({o.x + cell.left + 32, o.y + cell.top + 20});
  Pump();
  EXPECT_FALSE(plat::window_is_iconic(first));
  EXPECT_EQ(Active(), first);
}

TEST_F(MdiTest, AClickInTheViewBehindActivatesItsWindowAndFocusesTheView) {
  ASSERT_TRUE(Start());
  NewDocuments(1);
  // The rearmost child comes first in the list, which makes it source1 after one new document.
  ed::CMDIChildWnd* back = Frame()->Area().Children().front();
  ASSERT_EQ(back->GetDocument()->GetTitle(), "source1");
  // source2 is placed one step down and right: source1's left edge shows.
  plat::Rect r = plat::window_get_rect(back->GetActiveView()->m_hWnd);
  plat::headless_click({r.left + 8, r.bottom - 30});
  Pump();
  EXPECT_EQ(Doc()->GetTitle(), "source1");
  EXPECT_EQ(plat::window_get_focus(), back->GetActiveView()->m_hWnd);
  EXPECT_EQ(Caption(), plat::ansi_from_utf8("Velmora éditeur - source1"));
  // GW_CHILD gives the topmost child, so this checks the stacking order as well as the focus.
  EXPECT_EQ(plat::window_get_related(Client(), plat::GW_CHILD), back->m_hWnd);
}

TEST_F(MdiTest, TheWindowListNamesNineWithTheActiveCheckedAndAChoiceActivates) {
  ASSERT_TRUE(Start());
  NewDocuments(9);
  uint32_t popup = WindowPopup();
  ASSERT_NE(popup, 0u);
  // Nineteen items: the popup's own nine, a separator and nine documents, though ten are open.
  ASSERT_EQ(plat::menu_item_count(popup), 9 + 1 + 9);
  EXPECT_EQ(plat::menu_get_string(popup, 0xFF00, plat::MF_BYCOMMAND), "&1 source1");
  // The tenth document is active, so it takes the ninth place from source9; that way the list
  // contains the active window.
  EXPECT_EQ(plat::menu_get_string(popup, 0xFF08, plat::MF_BYCOMMAND), "&9 source10");
  EXPECT_TRUE(plat::menu_get_state(popup, 0xFF08, plat::MF_BYCOMMAND) & plat::MF_CHECKED);
  // The update rule keeps the entries; the status bar gives their prompt.
  plat::msg_send(FrameWnd(), plat::WM_INITMENUPOPUP, popup, plat::make_lparam(4, 0));
  EXPECT_EQ(plat::menu_get_state(popup, 0xFF00, plat::MF_BYCOMMAND) & plat::MF_GRAYED, 0);
  EXPECT_TRUE(plat::menu_get_state(popup, 57650, plat::MF_BYCOMMAND) >= 0);
  plat::msg_send(FrameWnd(), plat::WM_MENUSELECT, 0xFF00, plat::make_lparam(0, static_cast<uint16_t>(popup)));
  EXPECT_EQ(Frame()->statusBar.GetPaneText(0), string_of(61215));
  plat::msg_send(FrameWnd(), plat::WM_COMMAND, 0xFF00, 0);
  Pump();
  EXPECT_EQ(Doc()->GetTitle(), "source1");
  EXPECT_EQ(Caption(), plat::ansi_from_utf8("Velmora éditeur - source1"));
  // The popup is looked up again, since the list may have been rebuilt when the active window
  // changed.
  EXPECT_TRUE(plat::menu_get_state(WindowPopup(), 0xFF00, plat::MF_BYCOMMAND) & plat::MF_CHECKED);
}

}  // namespace
}  // namespace edtest
