// The installer from its title to QUITTER in a home of its own, with the
// built distribution, the real unpacker and the desktop menu server.
#include <chrono>
#include <thread>

#include "setup/engine/texts.h"
#include "setup/engine/xdg_menu.h"
#include "tests/setup/windows_fixture.h"

using namespace plat;

namespace {

// Each test drives whole installer runs through run_installer, which starts a new session, clicks
// its way to the dialog and pumps messages until the real unpacker is done. It leaves the dialog's
// last status text in status and the boxes shown in boxes. The files on disk stay in home_ between
// two runs of one test, and that is what makes the second run find an installation.
class EndToEndTest : public WindowsTest {
 protected:
  void SetUp() override {
    WindowsTest::SetUp();
    // A skip in SetUp keeps the test body from running, but TearDown still runs.
    if (!exists(std::string(SETUP_DIST_DIR) + "/velmora1.zip")) GTEST_SKIP() << "no distribution built";
  }
  void TearDown() override {
    progman.reset();
    WindowsTest::TearDown();
  }
  InstallConfig config() override { return InstallConfig{VELMORA_UNZIP_TOOL, {SETUP_DIST_DIR}}; }

  // One run of the installer: 201, Installer le logiciel, the unpacker
  // waited for in real time, then QUITTER.
  void run_installer() {
    start(640, 480);
    progman = xdg_menu_server_open();
    // Emptied so that a second run cannot pass on the text left by the first.
    status.clear();
    headless_click(Point{640 / 2 - 75 + 50 + 25, 480 / 2 + 60 + 25});
    on_dialog = [this](Hwnd dlg) {
      headless_pump();
      click(dialog_item(dlg, 101));
      // The unpacker is a real process and needs real time, while the program's timers follow the
      // virtual clock. Each round therefore moves that clock by 100 ms and sleeps 5 ms. The loop
      // ends when the install button is hidden, after three boxes, or after 30 seconds.
      auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
      while (std::chrono::steady_clock::now() < deadline && window_is_visible(dialog_item(dlg, 101)) &&
             boxes.size() < 3) {
        headless_clock_advance(100);
        headless_pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      // Read before the click on QUITTER, which ends the dialog and its controls.
      status = dialog_get_item_text(dlg, 300);
      EXPECT_TRUE(window_is_visible(dialog_item(dlg, 103)));
      click(dialog_item(dlg, 103));
    };
    app->Run();
    EXPECT_EQ(app->MainWindow, nullptr) << "QUITTER ends the installer";
    EXPECT_EQ(app->Status, 0);
  }
  // The desktop's menu files, name and bytes.
  std::map<std::string, std::string> menu_files() {
    std::map<std::string, std::string> files;
    // The keys are relative to their own top directory, so a name found under both would keep the
    // bytes from .config.
    for (const std::string& top : {home_ + "/.local/share", home_ + "/.config"})
      for (const std::string& rel : listing(top))
        if (fs::is_regular_file(top + "/" + rel)) files[rel] = read_file(top + "/" + rel);
    return files;
  }

  std::unique_ptr<XdgMenuServer> progman;
  std::string status;
};

TEST_F(EndToEndTest, InstallsFromTheTitleThenAsksOnceTheSecondTime) {
  run_installer();
  EXPECT_TRUE(boxes.empty()) << boxes[0].text;
  EXPECT_EQ(status, setup_text(TXT_INSTALL_DONE));
  std::string dir = home_ + "/velmora";
  struct stat st;
  // The interpreter and, beside it, the help viewer it starts.
  for (const char* program : {"/zubw", "/zubhelp"}) {
    ASSERT_EQ(stat((dir + program).c_str(), &st), 0) << program;
    EXPECT_EQ(st.st_mode & 0777, 0755u) << program;
  }
  for (const char* f : {"lisezmoi.txt", "zub4d7.hlp", "init.ini", "env/exemples/bonjour.zub"})
    EXPECT_TRUE(exists(dir + "/" + f)) << f;
  std::string init = read_file(dir + "/init.zub");
  EXPECT_NE(init.find("\"" + dir + "\""), std::string::npos) << init;
  EXPECT_EQ(init.find("**INSTALL-PATH**"), std::string::npos);
  std::map<std::string, std::string> menus = menu_files();
  EXPECT_EQ(menus.size(), 5u);
  EXPECT_EQ(menus.count("desktop-directories/velmora-velmora.directory"), 1u);
  EXPECT_EQ(menus.count("menus/applications-merged/velmora-velmora.menu"), 1u);
  EXPECT_NE(menus["applications/velmora-zubw.desktop"].find("Exec=" + dir + "/zubw\n"), std::string::npos);

  // The installed interpreter, started there, loads init.zub and knows its directory.
  write_file(path("where.zub"), "(load \"init.zub\")\n(print *velmora-dir*)\n");
  // Errors are joined to the output, so that a failing check below shows them as well.
  std::string command = "cd '" + dir + "' && ZUB_PLATFORM=headless ./zubw -i" + path("where.zub") + " 2>&1";
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[512];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
  }
  // The newlines on both sides ask for the directory as a line of its own, not as part of a longer
  // path.
  EXPECT_NE(out.find("\n" + dir + "\n"), std::string::npos) << out;

  // The answer for the one question the second run asks. Even with No the run must end as done and
  // leave the menu files the same, byte for byte.
  answers = {IDNO};
  run_installer();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text, setup_text(TXT_REPLACE_FILES));
  EXPECT_EQ(status, setup_text(TXT_INSTALL_DONE));
  EXPECT_EQ(menu_files(), menus);
}

}  // namespace
