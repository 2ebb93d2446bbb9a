// The setup dialog through the title window and the modal responder: its
// template, its field, Enter, the ways back to the title and QUITTER.
#include <sys/wait.h>

#include <cerrno>

#include "platform/edit.h"
#include "setup/engine/xdg_menu.h"
#include "tests/setup/windows_fixture.h"

using namespace plat;

namespace {

// Most tests go through install_from_title, which opens the title, stores what is to happen in
// on_dialog and clicks the install button. The dialog is modal, so that click returns after the
// dialog has closed, and each callback has to end it. What belongs to the dialog is read inside
// the callback; the title is checked afterwards. The menu server is opened after the base SetUp
// and closed before the base TearDown, so it lives within the window system.
class DialogTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    progman = xdg_menu_server_open();
  }
  void TearDown() override {
    progman.reset();
    WindowsTest::TearDown();
  }
  // Opens the dialog from the title's 201; `inside` runs in it.
  void install_from_title(std::function<void(Hwnd)> inside) {
    title = open_title();
    // Stored before the click, because the click does not return until the dialog is over.
    on_dialog = [this, inside](Hwnd dlg) {
      headless_pump();
      EXPECT_EQ(title->bar->IsEnabledAt(1), 0) << "the bar waits for the dialog";
      inside(dlg);
    };
    click(title->bar->slots[1].button->HWindow);
  }
  // Gives null when the window's object is not a SetupDialog.
  static SetupDialog* dialog_of(Hwnd dlg) { return dynamic_cast<SetupDialog*>(object_from_hwnd(dlg)); }
  void expect_back_at_the_title() {
    EXPECT_EQ(dialogs, 1);
    ASSERT_EQ(app->MainWindow, title);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(title->bar->IsEnabledAt(i), 1) << i;
  }

  std::unique_ptr<XdgMenuServer> progman;
  TitleWindow* title = nullptr;
};

TEST_F(DialogTest, TheTemplateAsTheResourceGivesIt) {
  DialogTemplate t = setup_dialog_template();
  EXPECT_EQ(t.style, 0x90840040u);
  EXPECT_EQ(t.caption, "");
  EXPECT_EQ(t.font_face, "MS Sans Serif");
  EXPECT_EQ(t.font_size, 8);
  // Rect serves here to compare four numbers at once: its last two are the width and height, not
  // the right and bottom edges.
  EXPECT_EQ((Rect{t.x, t.y, t.cx, t.cy}), (Rect{14, 55, 201, 90}));
  struct Item {
    const char* cls;
    uint16_t id;
    const char* text;
    int x, y, cx, cy;
    bool visible;
  };
  // The first text is split after \xE9 because a hex escape takes every hex digit that follows,
  // and the c and e of the next letters would be read as part of it.
  const Item items[] = {
      {"BUTTON", 101, "Installer le logiciel", 17, 72, 96, 14, true},
      {"STATIC", 0xFFFF,
       "Les fichiers n\xE9" "cessaires et les fichiers exemple vont \xEAtre install\xE9 dans le r\xE9pertoire :",
       10, 4, 181, 20, true},
      {"STATIC", 300, "", 4, 44, 192, 21, true},
      {"BUTTON", 102, "Annuler", 133, 72, 50, 14, true},
      {"BUTTON", 103, "QUITTER", 14, 70, 174, 15, false},
      {"EDIT", 104, "", 13, 24, 175, 12, true},
  };
  // Fatal, since the loop below indexes items by the template's own count.
  ASSERT_EQ(t.items.size(), std::size(items));
  for (size_t i = 0; i < t.items.size(); ++i) {
    const DialogItemTemplate& it = t.items[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(it.class_name, items[i].cls);
    EXPECT_EQ(it.id, items[i].id);
    EXPECT_EQ(it.text, items[i].text);
    EXPECT_EQ((Rect{it.x, it.y, it.cx, it.cy}), (Rect{items[i].x, items[i].y, items[i].cx, items[i].cy}));
    EXPECT_EQ((it.style & WS_VISIBLE) != 0, items[i].visible);
  }
  // The low four bits of a button's or static's style hold its kind.
  EXPECT_EQ(t.items[0].style & 0xF, BS_DEFPUSHBUTTON);
  EXPECT_EQ(t.items[1].style & 0xF, SS_CENTER);
  EXPECT_EQ(t.items[2].style & 0xF, SS_CENTER);
}

TEST_F(DialogTest, OpensWithTheHomeDirectoryAndTakesNinetyEightCharacters) {
  install_from_title([&](Hwnd dlg) {
    EXPECT_EQ(window_get_text(dlg), "");
    EXPECT_EQ(static_cast<uint32_t>(window_get_long(dlg, GWL_STYLE)), 0x90840040u);
    EXPECT_EQ(window_class_name(dlg), DIALOG_CLASS);
    EXPECT_EQ(dialog_get_item_text(dlg, 104), home_ + "/velmora");
    EXPECT_FALSE(window_is_visible(dialog_item(dlg, 103)));
    SetupDialog* d = dialog_of(dlg);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->server(), progman->window());
    EXPECT_EQ(d->pending(), 0);
    snapshot(dlg, "setup_dialog.png");
    Hwnd field = dialog_item(dlg, 104);
    window_set_focus(field);
    // Selects the whole text, so that the typing replaces the directory given at the start.
    edit_set_sel(field, 0, kEditToEnd);
    // 121 characters are typed and 98 kept: the slash and 97 letters.
    headless_type("/" + std::string(120, 'a'));
    headless_pump();
    EXPECT_EQ(dialog_get_item_text(dlg, 104), "/" + std::string(97, 'a'));
    headless_key_press(VK_ESCAPE);
  });
  // The text after << is evaluated on failure alone, when there is a box to read.
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
  expect_back_at_the_title();
}

TEST_F(DialogTest, EnterIsInstall) {
  install_from_title([&](Hwnd dlg) {
    // An empty directory stops the installation at once with a box, which shows that Enter reached
    // button 101 without anything being installed.
    dialog_set_item_text(dlg, 104, "");
    // The key as the dialog's loop hands it to the dialog manager.
    Msg enter;
    enter.hwnd = window_get_focus();
    enter.message = WM_KEYDOWN;
    enter.wparam = VK_RETURN;
    EXPECT_TRUE(dialog_is_message(dlg, enter));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Indiquez le r\xE9pertoire d'installation.");
    EXPECT_EQ(boxes[0].caption, "Erreur");
    headless_key_press(VK_ESCAPE);
  });
  expect_back_at_the_title();
}

TEST_F(DialogTest, EscapeCloseAndAnnulerGoBackToTheTitle) {
  const char* ways[] = {"escape", "close", "annuler"};
  for (const char* way : ways) {
    SCOPED_TRACE(way);
    start(640, 480);
    // Opened again after start, so that the server's window belongs to the session just begun.
    progman = xdg_menu_server_open();
    Hwnd server = 0;
    install_from_title([&](Hwnd dlg) {
      // Read here because the dialog object is gone once install_from_title returns.
      server = dialog_of(dlg)->server();
      if (std::string(way) == "escape") headless_key_press(VK_ESCAPE);
      if (std::string(way) == "close") msg_post(dlg, WM_CLOSE, 0, 0);
      if (std::string(way) == "annuler") click(dialog_item(dlg, 102));
    });
    EXPECT_EQ(server, progman->window());
    expect_back_at_the_title();
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(window_is(title->HWindow));
  }
}

TEST_F(DialogTest, AnnulerWhileUnpackingStopsTheToolsFirst) {
  if (!exists(std::string(SETUP_DIST_DIR) + "/velmora1.zip")) GTEST_SKIP() << "no distribution built";
  // Set before the tools are started, because a child takes its environment from the parent at
  // that moment.
  setenv("FAKE_UNZIP_EXIT", "sleep", 1);
  bool installing = false;
  title = open_title();
  title->config = InstallConfig{FAKE_UNZIP_TOOL, {SETUP_DIST_DIR}};
  on_dialog = [&](Hwnd dlg) {
    headless_pump();
    click(dialog_item(dlg, 101));
    installing = dialog_of(dlg)->Installing();
    EXPECT_FALSE(window_is_enabled(dialog_item(dlg, 101)));
    click(dialog_item(dlg, 102));
  };
  click(title->bar->slots[1].button->HWindow);
  unsetenv("FAKE_UNZIP_EXIT");
  EXPECT_TRUE(installing);
  expect_back_at_the_title();
  EXPECT_TRUE(boxes.empty());
  int status;
  errno = 0;
  // With WNOHANG, 0 would mean a child still running and a process id one left unreaped; -1 with
  // ECHILD means there are no children at all.
  EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "both children reaped";
  EXPECT_EQ(errno, ECHILD);
}

TEST_F(DialogTest, QuitterEndsTheInstaller) {
  // The bar is 150 wide and centred, so its left edge is 320 - 75 = 245. The second button starts
  // 50 further on and its centre is 25 more: x = 320, and y = 240 + 60 + 25 = 325.
  Point install{640 / 2 - 75 + 50 + 25, 480 / 2 + 60 + 25};
  // The click waits in the queue until Run, so on_dialog can still be set after it.
  headless_click(install);
  on_dialog = [&](Hwnd dlg) {
    // The button is hidden at this stage and a mouse click could not reach it, so its command is
    // posted directly.
    msg_post(dlg, WM_COMMAND, 103, make_lparam(static_cast<uint16_t>(dialog_item(dlg, 103)), BN_CLICKED));
  };
  app->Run();
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(app->Status, 0);
  EXPECT_EQ(app->MainWindow, nullptr);
}

}  // namespace
